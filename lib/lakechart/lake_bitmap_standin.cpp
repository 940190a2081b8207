// Stand-in of the library bitmaps until the bitmap loader is written: an image starts empty and gives its
// pixels back to the library heap.
#include <cstring>

#include "lakechart/cl_heap.h"
#include "lakechart/lake_instance.h"

void BmInit(ClIndexedBitmap *pBitmap) {
  if (pBitmap != nullptr) std::memset(pBitmap, 0, sizeof *pBitmap);
}

void BmDestroy(ClIndexedBitmap *pBitmap) {
  if (pBitmap == nullptr) return;
  if (pBitmap->pPixels != nullptr) cl_free(pBitmap->pPixels);
  std::memset(pBitmap, 0, sizeof *pBitmap);
}
