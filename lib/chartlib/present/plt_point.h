// Point layers: the icon and text of each point feature by its layer and class, printed at its position; the
// same choice without drawing for object information.
#pragma once
#include "chartlib/present/plt_navaid.h"
#include "chartlib/present/plt_present.h"

constexpr SINT PL_POINT_TEXT = 1024;

// The point presentation of one feature.
typedef struct point_layer_data_tag {
  GBITMAPID Icon;  // type or ndx 255: no icon
  char Text[PL_POINT_TEXT];  // empty: no text
  POINT HotSpot;   // the icon point placed on the feature
} POINT_LAYER_DATA;

// The hot-spot table of the point icons in use; set on every call of plr_ProcessPointLayer.
extern const SINT (*Pivot_Table_Point)[2];

ERRORCODE plr_ProcessPointLayer(PLTK_WINDOWINFO *wi, PLT_CONSTDBASE *db, MAPCONTEXT2 *map,
                                RESOURCECONTEXT2 *resources, FEATURECONTEXT2 *feature, UCHAR layerCode,
                                SINT selector, POINT_LAYER_DATA *data, NAVAID_GROUPDATA *navaids,
                                LIGHT_GROUPDATA *lights, UINT32 category);
ERRORCODE plr_GetPointData(PLTK_WINDOWINFO *wi, PLT_CONSTDBASE *db, MAPCONTEXT2 *map, RESOURCECONTEXT2 *resources,
                           FEATURECONTEXT2 *feature, UCHAR layerCode, SINT selector, POINT_LAYER_DATA *data,
                           NAVAID_GROUPDATA *navaids, LIGHT_GROUPDATA *lights, UINT32 category);
ERRORCODE plr_PrintText(PLTK_WINDOWINFO *wi, const char *text, FONTINDEX font, const POINT *at);
