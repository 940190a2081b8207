// Stand-in of the point, line and area layer drawers until they are built: nothing is drawn, and the layer
// answers that it was not drawn.
#include "chartlib/present/plt_present.h"

namespace {
constexpr ERRORCODE kNotDrawn = 0x81FEu;
}  // namespace

ERRORCODE pltr_DrawPointLayer(PLTK_WINDOWINFO *, PLT_CONSTDBASE *, MAPCONTEXT2 *, RESOURCECONTEXT2 *, LAYERCONTEXT2 *)
{
  return kNotDrawn;
}

ERRORCODE pltr_DrawLineLayer(PLTK_WINDOWINFO *, PLT_CONSTDBASE *, MAPCONTEXT2 *, LAYERCONTEXT2 *) { return kNotDrawn; }

ERRORCODE pltr_DrawAreaLayer(PLTK_WINDOWINFO *, PLT_CONSTDBASE *, MAPCONTEXT2 *, LAYERCONTEXT2 *, BOOL *)
{
  return kNotDrawn;
}
