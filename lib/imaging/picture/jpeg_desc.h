// The description handed to every JPEG codec call of the toolkit and of the TPG tile codec.
#pragma once
#include "corvan/types.h"

typedef struct {
  S32 width;   // set by the information calls, compared by the decoders, read by the encoder
  S32 height;
  S32 depth;   // components (bytes a pixel)
  S32 quality;  // encoder, 0-100
  const void *data;  // decoders: the JPEG stream; encoder: the pixel rows
  U32 dataLength;
  void *output;  // decoders: pixel rows; encoder: JPEG bytes
  U32 outputCapacity;
  U32 outputLength;  // bytes written by the encoder
} JpegDesc;
