// Stand-in of the lake-chart library's lake list and object texts until they are written: a test scripts
// a data set (a lake list, object texts) at the root folder it opens, which holds
// a real data set in "Torvalin/".
#pragma once
#include <string>
#include <vector>

#include "lakechart/lake_lib.h"

struct LAKE_STANDIN_LAKE {
  std::string name, county, type;
  double dAcres = 0, dWidth = 0, dHeight = 0, dLatitude = 0, dLongitude = 0;
  bool bHiDef = false;
};

struct LAKE_STANDIN_DATASET {
  std::string root;  // the root folder given to ClCreateInstance, with its trailing "/"
  std::string hiDefCode;
  bool bMetric = true;
  std::vector<LAKE_STANDIN_LAKE> lakes;
  std::vector<std::string> texts;  // one object text per enumeration step
};

// What the library was last asked (tests read it).
struct LAKE_STANDIN_RECORD {
  double dLastRadius = 0;
};

void LAKE_STANDIN_vAddDataSet(const LAKE_STANDIN_DATASET &dataSet);
void LAKE_STANDIN_vReset(void);
const LAKE_STANDIN_RECORD &LAKE_STANDIN_rRecord(void);
