// Lights and navigation aids: the group records of one navaid position, the icon choosers for lights and other
// aids, and the light sectors drawn when a group is complete.
#pragma once
#include "chartlib/present/plt_present.h"

constexpr SINT PL_GROUP_MEMBERS = 30;
constexpr SINT PL_LIST_VALUES = 15;  // values read of each list attribute
constexpr ERRORCODE PL_ERR_GROUP_FULL = 0x8122u;
constexpr UINT32 PL_NO_ICON = 0x0101FFFFu;  // table 255, icon 255

typedef struct light_data_tag {
  ULONG ulColour[PL_LIST_VALUES];
  ULONG ulCatlit[PL_LIST_VALUES];
  ULONG ulLitvis[PL_LIST_VALUES];
  DOUBLE fValnmr;
} LIGHT_DATA;

typedef struct sector_data_tag {
  DOUBLE fSectr1, fSectr2;  // degrees; -1.0 none
  BOOL bIsSectorPresent;
} SECTOR_DATA;

typedef struct light_groupdata_tag {
  LIGHT_DATA sLightData[PL_GROUP_MEMBERS];
  SECTOR_DATA sSectorData[PL_GROUP_MEMBERS];
  SINT iIndex;  // last light added; -1 empty
} LIGHT_GROUPDATA;

typedef struct navaid_data_tag {
  ULONG ulColour[PL_LIST_VALUES];
  ULONG ulCatras, ulTopshp, ulMarsys, ulBoyshp, ulBcnshp, ulCatcam;  // 255 none
  SINT iNoInList;  // colours
} NAVAID_DATA;

typedef struct navaid_groupdata_tag {
  UCHAR ucObjtype[PL_GROUP_MEMBERS];  // 255 none
  NAVAID_DATA sNavaidData[PL_GROUP_MEMBERS];
  BOOL bIsFloating;
  SINT iIndex;
} NAVAID_GROUPDATA;

// Icons travel packed: table id in the low byte, icon number in the next, then the two zoom factors.
inline UINT32 pl_PackIcon(BMAPTYPE table, BMAPTABLENDX icon) { return 0x01010000u | (UINT32)icon << 8 | table; }
inline GBITMAPID pl_UnpackIcon(UINT32 packed)
{
  return GBITMAPID{(BMAPTYPE)(packed & 0xFF), (BMAPTABLENDX)((packed >> 8) & 0xFF), (ZOOMFACTOR)((packed >> 16) & 0xFF),
                   (ZOOMFACTOR)(packed >> 24)};
}
// The hot spot of an icon from its table's hot-spot table; (0, 0) for no icon.
POINT pl_IconHotSpot(GBITMAPID icon);
// Whether the icon is one of an installed table's.
bool pl_IconInstalled(GBITMAPID icon);

void pl_ClearLightGroupData(LIGHT_GROUPDATA *lights);
ERRORCODE pl_ClearNavaidGroupData(NAVAID_GROUPDATA *navaids);
ERRORCODE pl_DrawNavaids(MAPCONTEXT2 *map, FEATURECONTEXT2 *feature, GR_CONTEXT *gc, GBITMAPID *icon, POINT *hot,
                         SINT x, SINT y, DOUBLE rotation, char *text, PL_TOGGLE lightSectorsOn,
                         PL_PRESENTATION presentation, NAVAID_GROUPDATA *navaids, LIGHT_GROUPDATA *lights,
                         SINT selector);
UINT32 pl_ProcessLightBitmaps(MAPCONTEXT2 *map, UCHAR parentClass, const LIGHT_DATA *light, POINT *hot,
                              PL_PRESENTATION presentation, SINT mode);
UINT32 pl_ProcessNavaidBitmaps(MAPCONTEXT2 *map, UCHAR objectClass, const NAVAID_DATA *navaid, POINT *hot,
                               PL_PRESENTATION presentation);
ERRORCODE plr_DrawOrientedBeam(GR_CONTEXT *gc, SINT x, SINT y, GL_COLOUR colour, SINT length, SINT offset,
                               const DOUBLE *angle, BOOL pattern, PTTRNTABLENDX patternIndex);
