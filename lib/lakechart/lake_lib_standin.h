// Stand-in of the lake-chart library until it is written: it opens no data set unless a test scripts one
// (a lake list, a palette, an 8-bit picture, object texts) at a root folder.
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
  std::string root;  // the folder given to ClCreateInstance, with its trailing "/"
  std::string cardName;
  std::string hiDefCode;
  bool bMetric = true;
  std::vector<LAKE_STANDIN_LAKE> lakes;
  std::vector<std::string> texts;  // one object text per enumeration step
  ClPalette palette = {};
  double dScaleFactor = 1.0;  // a scale asked for over the closest one the data set has
  S32 nRenderResult = 0;  // 13: the render asks the abort callback and gives up
};

// What the library was last asked (tests read it).
struct LAKE_STANDIN_RECORD {
  ClRenderChartParams lastParams = {};
  double dLastRadius = 0;
  S32 nRenders = 0, nAborts = 0;
  std::string lastPathRoot;
  U32 u32LayerType = 0;
  BOOLEAN bOverlayInProgress = FALSE;
};

void LAKE_STANDIN_vAddDataSet(const LAKE_STANDIN_DATASET &dataSet);
void LAKE_STANDIN_vReset(void);
const LAKE_STANDIN_RECORD &LAKE_STANDIN_rRecord(void);
// The palette index the scripted render writes at (x, y).
U8 LAKE_STANDIN_u8Pixel(S32 x, S32 y);
