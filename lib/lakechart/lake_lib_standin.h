// Stand-in of the lake-chart library's render, lake list and object texts until they are written: a test scripts
// a data set (a lake list, a palette, object texts, the render's answer) at the root folder it opens, which holds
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
  ClPalette palette = {};          // what a render gives the instance
  S32 nRenderResult = 0;           // 13: the render asks the abort callback and gives up
};

// What the library was last asked (tests read it).
struct LAKE_STANDIN_RECORD {
  ClRenderChartParams lastParams = {};
  double dLastRadius = 0;
  S32 nRenders = 0, nAborts = 0;
  U32 u32LayerType = 0;
  BOOLEAN bOverlayInProgress = FALSE;
};

void LAKE_STANDIN_vAddDataSet(const LAKE_STANDIN_DATASET &dataSet);
void LAKE_STANDIN_vReset(void);
const LAKE_STANDIN_RECORD &LAKE_STANDIN_rRecord(void);
// The palette index the scripted render writes at (x, y).
U8 LAKE_STANDIN_u8Pixel(S32 x, S32 y);
