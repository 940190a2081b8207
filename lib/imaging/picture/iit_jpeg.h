// The toolkit's JPEG wrapper (whole pictures from files and memory, full size or at a DCT scale) and its JPEG
// reader. Wrappers return 1 or 0; the reader 0 or an iitError.
#pragma once
#include <cstdio>

#include "imaging/picture/iit_types.h"
#include "imaging/picture/jpeg_glue.h"

// The reader's open file (NULL when none).
extern FILE *gJpgFileStream;

int JpegGetFileInfo(const char *path, JpegDesc *desc);
int JpegFileDecompress(const char *path, JpegDesc *desc);
int JpegFileDecompressScale(const char *path, JpegDesc *desc, S32 scaleNum, S32 scaleDenom);
int JpegMemGetInfo(JpegDesc *desc);
int JpegMemDecompress(JpegDesc *desc);
int JpegMemDecompressScale(JpegDesc *desc, S32 scaleNum, S32 scaleDenom);

void iit_jpeg_mem_src(j_decompress_ptr cinfo, jpeg_glue::MemSource *src, const void *data, size_t length);

// -2 when the header cannot be read, else 0 with width, height and components.
S32 ReadJPGInfo(const char *path, JpegDesc *desc);
// Decodes the whole picture into the load buffer and draws its source rectangle into the destination rectangle
// of dst: 0 (also when nothing is left to draw), -20 unreadable header, -17 load buffer too small, -11 the
// picture cannot be decoded or drawn (grey pictures, sides of 8,192 pixels or more).
S32 ReadJPGImage(const char *path, ItlImage *dst, const ItlRect *srcRect, const ItlRect *dstRect);
void CloseJPGFile(void);
