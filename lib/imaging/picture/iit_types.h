// The picture toolkit's shared types and status codes, used by its readers, its pixel kernels and their callers.
#pragma once
#include "corvan/types.h"

// A pixel image: rows top first, stride width x depth bytes. Depth 2: one RGB565 word a pixel (red in bits 11-15);
// depth 3: bytes red, green, blue. Other depths are carried but drawn by no kernel.
typedef struct {
  void *data;
  S32 width;
  S32 height;
  S32 depth;  // bytes a pixel
  U32 imageSize;
} ItlImage;

typedef struct {
  S32 left;
  S32 top;
  S32 width;
  S32 height;
} ItlRect;

// A picture file's size and bytes a pixel.
typedef struct {
  S32 width;
  S32 height;
  S32 depth;
} ImageInfo;

// Results of the toolkit's operations: 0 or one of these.
enum iitError : S32 {
  eIitError_none = 0,
  eIitError_noMemory = -1,
  eIitError_open = -2,
  eIitError_type = -3,
  eIitError_notOpen = -6,
  eIitError_param = -8,
  eIitError_version = -9,
  eIitError_decode = -11,
  eIitError_key = -14,
  eIitError_buffer = -17,
  eIitError_noPixels = -18,
  eIitError_jpeg = -20,
  eIitError_read = -26,
};
