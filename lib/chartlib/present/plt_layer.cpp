// Pass set-up, layer and group switching and the dispatch of one chart layer to its drawer.
#include <cstring>

#include "chartlib/present/plt_present.h"

namespace {

// The module's two flags, read by the seabed area rules.
BOOL s_bCreekBedsOn = 1;
BOOL s_bNatureOfSeabedOn = 0;

constexpr UCHAR kGroupLayerId = 52;     // "Group"
constexpr UCHAR kMetadataLayerId = 76;  // "Metadata"

}  // namespace

void pl_CreekBedsOn(BOOL on) { s_bCreekBedsOn = on; }
BOOL pl_AreCreekBedsOn(void) { return s_bCreekBedsOn; }
void pl_NatureOfSeabedOn(BOOL on) { s_bNatureOfSeabedOn = on; }
BOOL pl_IsNatureOfSeabedOn(void) { return s_bNatureOfSeabedOn; }

void pl_SetDryingLinesOn(PLTK_WINDOWINFO *wi) { wi->pltGroupOn[4] = 1; }

ERRORCODE pltr_InitWL(PLTK_WINDOWINFO *wi, GR_CONTEXT *gc, GP_ROTCONTEXT *rot, POINT *centerRel, POINT *centerPixel)
{
  std::memset(wi, 0, sizeof *wi);
  wi->ptrGC = gc;
  wi->ptrRotContext = rot;
  wi->ptrCenterRel = centerRel;
  wi->ptrCenterPixel = centerPixel;
  return CL_SUCCESS;
}

ERRORCODE plt_SetLayerOnOff(PLTK_WINDOWINFO *wi, MAPCONTEXT2 *map, SINT mode, const UCHAR *const *groupLists,
                            const UCHAR *const *layerLists)
{
  if (groupLists == nullptr || mode == 2 || layerLists == nullptr) {
    pl_CreekBedsOn(1);
    pl_NatureOfSeabedOn(0);
    for (BOOL &on : wi->pltGroupOn) on = 1;
    return ch2_SetAllLayersOn(map);
  }
  for (BOOL &on : wi->pltGroupOn) on = 0;
  for (const UCHAR *const *list = groupLists; *list != nullptr; list++) {
    for (const UCHAR *g = *list; *g != PL_GROUP_LIST_END; g++) {
      if (*g < PL_GROUPS) wi->pltGroupOn[*g] = 1;
    }
  }
  ERRORCODE res = ch2_SetAllLayersOff(map);
  if (CL_IsError(res)) {
    return res;
  }
  for (const UCHAR *const *list = layerLists; *list != nullptr; list++) {
    for (const UCHAR *code = *list; *code != PL_LAYER_LIST_END; code++) {
      res = ch2_SetLayerOn(map, *code);
      if (CL_IsError(res)) {
        return res;
      }
    }
  }
  return res;
}

ERRORCODE pltr_DrawLayer(PLTK_WINDOWINFO *wi, MAPCONTEXT2 *map, RESOURCECONTEXT2 *resources, PLT_CONSTDBASE *db,
                         SINT selector, PL_DRAW_FLAGS *flags)
{
  flags->bRequiredRedraw = 0;
  LAYERCONTEXT2 layer;
  std::memset(&layer, 0, sizeof layer);
  const ERRORCODE res = ch2_GetLayer(map, &layer, selector);
  if (CL_IsError(res)) {
    return res;
  }
  if (CL_IsWarning(res)) {
    flags->bRequiredRedraw = 1;
    return CH2_WARN_END_OF_LAYERS;
  }
  const UCHAR code = layer.sLayerInformation.ucLayerCode;
  const UCHAR id = code & 0xFC, type = code & 3;
  if (id == kGroupLayerId || id == kMetadataLayerId || !ch2_IsLayerOn(map, code)) {
    flags->ucLayerType = type;
    return CL_SUCCESS;
  }
  if (wi->LayerCodeCallback != nullptr) {
    wi->LayerCodeCallback(wi, code);
  }
  if (type != flags->ucLayerType) {
    flags->ucLayerType = type;
    flags->bRequiredRedraw = 1;
  }
  switch (type) {
    case CH2_LAYER_POINT:
      return pltr_DrawPointLayer(wi, db, map, resources, &layer);
    case CH2_LAYER_LINE:
      return pltr_DrawLineLayer(wi, db, map, &layer);
    case CH2_LAYER_AREA:
      return pltr_DrawAreaLayer(wi, db, map, &layer, &flags->bDrgAreaFound);
    default:
      return CL_SUCCESS;
  }
}
