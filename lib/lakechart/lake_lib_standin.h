// Stand-in of the lake-chart library's metric flag until it is written: a test scripts
// a data set (its metric flag) at the root folder it opens, which holds
// a real data set in "Torvalin/".
#pragma once
#include <string>
#include <vector>

#include "lakechart/lake_lib.h"

struct LAKE_STANDIN_DATASET {
  std::string root;  // the root folder given to ClCreateInstance, with its trailing "/"
  bool bMetric = true;
};

void LAKE_STANDIN_vAddDataSet(const LAKE_STANDIN_DATASET &dataSet);
void LAKE_STANDIN_vReset(void);
