// What the toolkit's JPEG wrapper and the TPG tile codec share over libjpeg: an error manager that returns a
// fatal error to the calling wrapper instead of ending the process, the memory source whose exhaustion supplies an
// end-of-image marker, and one decoding routine with the checks each wrapper asks for.
#pragma once
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "imaging/picture/jpeg_desc.h"

namespace jpeg_glue {

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  const char *pcWhat;  // for the log line
};
// The library's error table with a fatal error returning to the jump buffer (after a log line) and silent warnings.
jpeg_error_mgr *install(ErrorManager *pErr, const char *pcWhat);

// A memory source: the library's source manager, the data, the two bytes of the end marker and the length.
struct MemSource {
  jpeg_source_mgr pub;
  const JOCTET *data;
  JOCTET eoi[2];
  size_t length;
};
void attachMemSource(j_decompress_ptr cinfo, MemSource *pSrc, const void *pvData, size_t szLength);
// The source's callbacks (named by each codec after its own prefix).
void srcInit(j_decompress_ptr cinfo);
boolean srcFill(j_decompress_ptr cinfo);
void srcSkip(j_decompress_ptr cinfo, long n);
void srcTerm(j_decompress_ptr cinfo);

// How a decoder compares the stream with its description before decoding.
enum class Check {
  kAll,        // width, height and components equal, capacity for width x height x components
  kDepth,      // components equal only
  kFullSize,   // components equal and capacity for the full-size picture of the stream
  kScaled,     // components equal; only the picture as scaled must fit the capacity
};
enum class Settings {
  kToolkit,  // fast integer DCT, fancy upsampling, block smoothing
  kTile,     // fast integer DCT, no block smoothing, no dithering
};
struct Decode {
  FILE *file;           // or the memory stream of the description
  const char *pcWhat;   // for the log lines
  Check check;
  Settings settings;
  int scaleNum;         // 0: full size
  int scaleDenom;
  unsigned *pOutWidth = nullptr;  // when given: the size of the picture as written
  unsigned *pOutHeight = nullptr;
};
// Reads the header into the description (width, height, components); 1 when the header is complete.
int readInfo(FILE *file, JpegDesc *pDesc, const char *pcWhat);
// Decodes into desc.output: 1, or 0 when anything does not match, the scaled picture does not fit the capacity
// or the stream is corrupt; no row is written past the capacity.
int decode(const Decode &job, JpegDesc *pDesc);

}  // namespace jpeg_glue
