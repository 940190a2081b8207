// The chart display's glue to the lake-chart library: the one open lake-chart data set with its heap, image
// and palette, its render into a view, the lake list, object texts, contour-pilot start, the user depth-chart
// folders on the cards and the point-of-sale picture.
#pragma once
#include "corvan/types.h"
#include "nav/nav_view_info.h"

typedef enum {
  CSM_NORMAL = 0,
  CSM_TORVALIN = 1,
  CSM_CHART = 2,
  CSM_TEST = 3,
} U_CHART_GENERIC_CHART_SOURCE_MODE;

// The folder kinds of a card; the value is the row of the folder table.
typedef enum {
  MAPPELIN_BASE = 0,
  MAPPELIN_SAT = 1,
  MAPPELIN_QY = 2,
  MAPPELIN_ZF = 6,
  MAPPELIN_IMG = 10,
  MAPPELIN_BT = 14,
  MAPPELIN_AUX = 18,
  MAPPELIN_CT = 22,
  MAPPELIN_TOPO = 26,
  MAPPELIN_NOAA = 27,
  MAPPELIN_SHADED = 28,
  MAPPELIN_HIST = 29,
  MAPPELIN_WTHR = 30,
  MAPPELIN_TIDE = 31,
  MAPPELIN_SMSK = 32,
  MAPPELIN_UPDT = 33,
  MAPPELIN_NOTMAR = 34,
  MAPPELIN_FRPT = 35,
  MAPPELIN_REGS = 36,
  MAPPELIN_SAT_LAND = 37,
  MAPPELIN_SAT_CONTOUR = 38,
  MAPPELIN_SAT_1991 = 39,
  MAPPELIN_SAT_1992 = 40,
  MAPPELIN_SAT_1999 = 41,
  MAPPELIN_SAT_2000 = 42,
  MAPPELIN_SAT_2020 = 62,
  MAX_MAPPELIN_DIR = 63,
} MAPPELIN_PATH_TYPE;

typedef struct {
  const char *Path_ID;
  const char *Mappelin_Dir;
  S32 PathMask;
} MAPPELIN_PATH_ENTRY;
extern const MAPPELIN_PATH_ENTRY Mappelin_Folders[MAX_MAPPELIN_DIR];

typedef struct {
  U32 u32TotalFolders;
  U32 u32FolderArray[MAX_MAPPELIN_DIR];
} MAPPELIN_FOLDER_INFO;

// Results of the render.
constexpr ERRORCODE CHART_GENERIC_DONE = 0x80000000u;
constexpr ERRORCODE CHART_GENERIC_NOT_DRAWN = 0x8100u;

// Instance.
void U_CHART_GENERIC_vChartCardOpen(S32 nDevice, S32 MappelinIndex, S32 nMapX, S32 nMapY);
void U_CHART_GENERIC_vChartCardClose(void);
BOOLEAN U_CHART_GENERIC_bIsChartCardOpen(void);
void U_CHART_GENERIC_vChartCardOpen_TorvalinDualMMCPath(S32 nDevice, S32 PathIdx, S32 nMapX, S32 nMapY);
// At most 10 characters, "" when the card has none; nullptr for a slot above 1.
char *U_CHART_GENERIC_pcChartCardName(U32 nDevice);
ERRORCODE U_CHART_GENERIC_vRenderChart(NAV_VIEW_INFO *pNVI);
BOOLEAN U_CHART_GENERIC_bAbortCallBack_Torvalin(void *hInstance, void *pData);
double U_CHART_GENERIC_fScaleAdjustment(const NAV_VIEW_INFO *pNVI);
// A lake-chart data set is at the root of the card in the slot (the library knows its card name).
BOOLEAN U_CHART_GENERIC_bIsLakeChartCard(U32 u32Slot);
// The same, as the Bluetooth remote asks it.
BOOLEAN T_CHART_bIsLakeChartCardPresent(U32 u32Slot);

// Folders and paths.
U32 U_CHART_GENERIC_vScanMappelinFolders(S32 nDevice);
BOOLEAN U_CHART_GENERIC_bIsFolderOnCard(U32 u32NumFolders, U32 u32DeviceNumber, S32 Index);
void U_CHART_GENERIC_vGetFolderPathID(S32 idx, char *MappelinFolderName);
void U_CHART_GENERIC_vGetDeviceAndFolderPath(const char *PathString, S32 *Device, S32 *index);
void U_CHART_GENERIC_vGetCurrentPathName(char *ChartPathString);
const MAPPELIN_FOLDER_INFO *U_CHART_GENERIC_pFolderInfo(U32 nDevice);

// Lake list.
S32 U_CHART_GENERIC_nLakeListGetNumberOfRecords(void);
BOOLEAN U_CHART_GENERIC_bLakeListIsRecordValid(S32 nIndex);
BOOLEAN U_CHART_GENERIC_bLakeListIsHiDef(S32 nIndex);
const char *U_CHART_GENERIC_pcLakeListGetName(S32 nIndex);
const char *U_CHART_GENERIC_pcLakeListGetInfo1(S32 nIndex);
const char *U_CHART_GENERIC_pcLakeListGetInfo2(S32 nIndex);
const char *U_CHART_GENERIC_pcLakeListGetHiDefCode(void);
double U_CHART_GENERIC_fLakeListGetLatitude(S32 nIndex);
double U_CHART_GENERIC_fLakeListGetLongitude(S32 nIndex);
S32 U_CHART_GENERIC_fLakeListGetChartScale(S32 nIndex);

// Object texts at a position.
BOOLEAN U_CHART_GENERIC_bEnumChartInfoBegin(double fLatitude, double fLongitude);
const char *U_CHART_GENERIC_pcEnumChartInfoNext(void);
void U_CHART_GENERIC_pcEnumChartInfoEnd(void);

// Contour following.
void *U_CHART_GENERIC_vTRQPilotInit(double fLatitude, double fLongitude, S32 maxTrackPoints, S32 trackPointSpacing,
                                    char *pickText, S32 *pnPickDepth, S32 *pnazimuthFromStart, S32 *pndeeperFlag,
                                    S32 *pnuserPicked);

// Point-of-sale demonstration.
void U_CHART_GENERIC_vSetPOSMode(BOOLEAN bPOSMode);
BOOLEAN U_CHART_GENERIC_bIsPOSMode(void);
