// The picture toolkit's entry points: a picture file (JPEG, JPEG 2000 or TPG, by its extension) drawn, scaled,
// into a rectangle of the caller's image. One static instance; the caller serialises every call.
#pragma once
#include "imaging/picture/iit_cache.h"
#include "imaging/picture/iit_types.h"

enum : S32 { IIT_TYPE_NONE = 0, IIT_TYPE_JPEG = 1, IIT_TYPE_JP2 = 2, IIT_TYPE_TPG = 3 };
// The type named by the text after the path's last '.', in any case; IIT_TYPE_NONE without one.
S32 TypeFromExtension(const char *path);

// Starts the toolkit with the caller's load buffer and cacheCount tile caches (tileCounts[n] tiles of tileSizes[n]
// pixels a side in cacheMemory[n]): 0, -1 for a null load buffer (the toolkit is then stopped), or the caches'
// code.
S32 iitInitToolkit(void *loadBuffer, S32 bufferSize, S32 cacheCount, const S32 *tileSizes, const S32 *tileCounts,
                   void *const *cacheMemory);
// Forgets the load buffer and releases the caches; their memory stays the caller's.
void iitShutdown(void);
// Draws srcRect of the picture into dstRect of dst, scaled to fit; the rectangles are not changed. 0, -3 for a
// path of no known type, else the reader's code.
S32 iitReadImage(const char *path, ItlImage *dst, const ItlRect *srcRect, const ItlRect *dstRect);
// 0 with the picture's width, height and bytes a pixel (info untouched otherwise); -3 no known type, -2 / -11
// unreadable as the type's reader says.
S32 iitGetImageInfo(const char *path, ImageInfo *info);
// A new image of width x height x depth (record and pixels from the toolkit's allocator) holding srcRect of the
// picture scaled into it; NULL when the read fails or nothing can be allocated. The caller frees both blocks.
ItlImage *iitGetImage(const char *path, const ItlRect *srcRect, S32 width, S32 height, S32 depth);
// Closes whatever file an abandoned read left open.
void iitForceFileClose(void);
// Accepts 1.0 to 2.0 and returns the previous threshold; anything else changes nothing and returns -1.0.
float iitSetResamplingThreshold(float threshold);
// Returns the previous method.
S32 iitSetInterpolationMethod(S32 method);
