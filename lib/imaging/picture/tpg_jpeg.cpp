#include "imaging/picture/tpg_jpeg.h"

#include <cstring>

using namespace jpeg_glue;

namespace {

void destInit(j_compress_ptr) {}

// The buffer is all there is: no room can be made. The library cannot suspend the pass that writes the picture
// and ends it through the error manager, so the call fails with 0.
boolean destFull(j_compress_ptr) { return FALSE; }

void destTerm(j_compress_ptr cinfo) {
  auto *d = reinterpret_cast<TpgMemDest *>(cinfo->dest);
  d->written = d->capacity - d->pub.free_in_buffer;
}

}  // namespace

void tpg_jpeg_mem_src(j_decompress_ptr cinfo, MemSource *src, const void *data, size_t length) {
  attachMemSource(cinfo, src, data, length);
}

void tpg_jpeg_to_mem_dest(j_compress_ptr cinfo, TpgMemDest *dest, void *buffer, size_t capacity) {
  dest->pub.init_destination = destInit;
  dest->pub.empty_output_buffer = destFull;
  dest->pub.term_destination = destTerm;
  dest->buffer = static_cast<JOCTET *>(buffer);
  dest->capacity = buffer ? capacity : 0;
  dest->written = 0;
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = dest->capacity;
  cinfo->dest = &dest->pub;
}

int TJpegGetInfo(JpegDesc *desc) { return readInfo(nullptr, desc, "JPEG tile"); }

int TJpegDecompress(JpegDesc *desc) {
  return decode({nullptr, "JPEG tile", Check::kAll, Settings::kTile, 0, 0}, desc);
}

int TJpegDecompressScale(JpegDesc *desc, S32 scaleNum, S32 scaleDenom) {
  return decode({nullptr, "JPEG tile", Check::kFullSize, Settings::kTile, scaleNum, scaleDenom}, desc);
}

int TJpegCompress(JpegDesc *desc) {
  desc->outputLength = 0;
  // The library writes a byte before it asks for room: an empty buffer would be written past at once.
  if (desc->width <= 0 || desc->height <= 0 || desc->depth <= 0 || !desc->data || !desc->output ||
      desc->outputCapacity == 0) {
    return 0;
  }
  const size_t szRow = static_cast<size_t>(desc->width) * (desc->depth == 3 ? 3 : 1);
  jpeg_compress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  ErrorManager err;
  TpgMemDest dest;
  cinfo.err = install(&err, "JPEG tile encoder");
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return 0;
  }
  jpeg_create_compress(&cinfo);
  tpg_jpeg_to_mem_dest(&cinfo, &dest, desc->output, desc->outputCapacity);
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  cinfo.optimize_coding = TRUE;
  cinfo.image_width = static_cast<JDIMENSION>(desc->width);
  cinfo.image_height = static_cast<JDIMENSION>(desc->height);
  cinfo.input_components = desc->depth == 3 ? 3 : 1;
  cinfo.in_color_space = desc->depth == 3 ? JCS_RGB : JCS_GRAYSCALE;
  cinfo.dct_method = JDCT_FLOAT;
  cinfo.data_precision = 8;
  jpeg_default_colorspace(&cinfo);
  jpeg_set_quality(&cinfo, desc->quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const auto *pIn = static_cast<const JSAMPLE *>(desc->data);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPLE *>(pIn + szRow * cinfo.next_scanline);
    // A suspension taking no row would otherwise repeat for ever.
    if (jpeg_write_scanlines(&cinfo, &row, 1) != 1) {
      jpeg_destroy_compress(&cinfo);
      return 0;
    }
  }
  jpeg_finish_compress(&cinfo);
  desc->outputLength = static_cast<U32>(dest.written);
  jpeg_destroy_compress(&cinfo);
  return 1;
}
