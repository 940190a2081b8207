// The TPG library's JPEG tile codec: one JPEG-coded tile decoded from memory (optionally at a DCT scale) and tiles
// encoded into memory. 1 or 0.
#pragma once
#include "imaging/picture/jpeg_glue.h"

int TJpegGetInfo(JpegDesc *desc);
int TJpegDecompress(JpegDesc *desc);
int TJpegDecompressScale(JpegDesc *desc, S32 scaleNum, S32 scaleDenom);
// Encodes height rows of width x depth bytes (depth 3: RGB, else grey); outputLength holds the bytes written.
// 0 for a zero size or when the output buffer is too small.
int TJpegCompress(JpegDesc *desc);

void tpg_jpeg_mem_src(j_decompress_ptr cinfo, jpeg_glue::MemSource *src, const void *data, size_t length);

// The memory destination: the library's destination manager, the buffer, its capacity and the bytes written.
struct TpgMemDest {
  jpeg_destination_mgr pub;
  JOCTET *buffer;
  size_t capacity;
  size_t written;
};
void tpg_jpeg_to_mem_dest(j_compress_ptr cinfo, TpgMemDest *dest, void *buffer, size_t capacity);
