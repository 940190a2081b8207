// Stand-in of the point layer drawer until it is built: nothing is drawn, and the layer answers that it was not
// drawn.
#include "chartlib/present/plt_present.h"

namespace {
constexpr ERRORCODE kNotDrawn = 0x81FEu;
}  // namespace

ERRORCODE pltr_DrawPointLayer(PLTK_WINDOWINFO *, PLT_CONSTDBASE *, MAPCONTEXT2 *, RESOURCECONTEXT2 *, LAYERCONTEXT2 *)
{
  return kNotDrawn;
}
