// Stand-in of the post-rotation drawing (labels, symbols, names) and its font images until they are written:
// nothing is drawn and the render goes on as if there were nothing to draw.
#include "lakechart/lake_render.h"

S32 TextImagesInit(CL_INSTANCE *, S32) { return clError_Success; }
void TextImagesRelease(CL_INSTANCE *) {}
S32 PostRotationProcessing(PostRotationContext *, S32, S32, S32, S32, double, S32, S32, S32, S32, S32, S32, S32, S32,
                           ClAbortCallback, void *) {
  return 1;
}
