#include "imaging/picture/jpeg_glue.h"

#include <cstring>

#include "imaging/picture/iit_state.h"

namespace jpeg_glue {

namespace {

[[noreturn]] void errorExit(j_common_ptr cinfo) {
  auto *pErr = reinterpret_cast<ErrorManager *>(cinfo->err);
  char acMessage[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, acMessage);
  iit_vLog("%s: JPEG stream refused: %s", pErr->pcWhat, acMessage);
  std::longjmp(pErr->jump, 1);
}

void silent(j_common_ptr, int) {}
void noOutput(j_common_ptr) {}

}  // namespace

jpeg_error_mgr *install(ErrorManager *pErr, const char *pcWhat) {
  jpeg_error_mgr *p = jpeg_std_error(&pErr->pub);
  p->error_exit = errorExit;
  p->emit_message = silent;
  p->output_message = noOutput;
  pErr->pcWhat = pcWhat;
  return p;
}

void srcInit(j_decompress_ptr) {}
void srcTerm(j_decompress_ptr) {}

boolean srcFill(j_decompress_ptr cinfo) {
  // The stream is exhausted: an end marker, as often as asked, ends a truncated stream as if it were complete.
  auto *pSrc = reinterpret_cast<MemSource *>(cinfo->src);
  pSrc->eoi[0] = 0xFF;
  pSrc->eoi[1] = JPEG_EOI;
  pSrc->pub.next_input_byte = pSrc->eoi;
  pSrc->pub.bytes_in_buffer = 2;
  return TRUE;
}

void srcSkip(j_decompress_ptr cinfo, long n) {
  if (n <= 0) return;
  jpeg_source_mgr *p = cinfo->src;
  if (static_cast<size_t>(n) > p->bytes_in_buffer) {
    p->next_input_byte += p->bytes_in_buffer;
    p->bytes_in_buffer = 0;  // the next read gets the end marker
    return;
  }
  p->next_input_byte += n;
  p->bytes_in_buffer -= static_cast<size_t>(n);
}

void attachMemSource(j_decompress_ptr cinfo, MemSource *pSrc, const void *pvData, size_t szLength) {
  pSrc->pub.init_source = srcInit;
  pSrc->pub.fill_input_buffer = srcFill;
  pSrc->pub.skip_input_data = srcSkip;
  pSrc->pub.resync_to_restart = jpeg_resync_to_restart;
  pSrc->pub.term_source = srcTerm;
  pSrc->data = static_cast<const JOCTET *>(pvData);
  pSrc->length = pvData ? szLength : 0;
  pSrc->pub.next_input_byte = pSrc->data;
  pSrc->pub.bytes_in_buffer = pSrc->length;
  cinfo->src = &pSrc->pub;
}

int readInfo(FILE *file, JpegDesc *pDesc, const char *pcWhat) {
  jpeg_decompress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  ErrorManager err;
  MemSource src;
  cinfo.err = install(&err, pcWhat);
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return 0;
  }
  jpeg_create_decompress(&cinfo);
  if (file) {
    jpeg_stdio_src(&cinfo, file);
  } else {
    attachMemSource(&cinfo, &src, pDesc->data, pDesc->dataLength);
  }
  const int r = jpeg_read_header(&cinfo, TRUE);
  pDesc->width = static_cast<S32>(cinfo.image_width);
  pDesc->height = static_cast<S32>(cinfo.image_height);
  pDesc->depth = cinfo.num_components;
  jpeg_destroy_decompress(&cinfo);
  return r == JPEG_HEADER_OK ? 1 : 0;
}

int decode(const Decode &job, JpegDesc *pDesc) {
  if (!pDesc->output || (job.scaleNum != 0 && (job.scaleNum < 1 || job.scaleDenom < 1))) return 0;
  jpeg_decompress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  ErrorManager err;
  MemSource src;
  cinfo.err = install(&err, job.pcWhat);
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return 0;
  }
  jpeg_create_decompress(&cinfo);
  if (job.file) {
    jpeg_stdio_src(&cinfo, job.file);
  } else {
    attachMemSource(&cinfo, &src, pDesc->data, pDesc->dataLength);
  }
  jpeg_read_header(&cinfo, TRUE);
  const unsigned long long ullFull =
      static_cast<unsigned long long>(cinfo.image_width) * cinfo.image_height * cinfo.num_components;
  bool bMatch = cinfo.num_components == pDesc->depth;
  if (job.check == Check::kAll) {
    bMatch = bMatch && static_cast<S32>(cinfo.image_width) == pDesc->width &&
             static_cast<S32>(cinfo.image_height) == pDesc->height;
  }
  if (job.check != Check::kDepth && job.check != Check::kScaled) bMatch = bMatch && ullFull <= pDesc->outputCapacity;
  if (!bMatch) {
    jpeg_destroy_decompress(&cinfo);
    return 0;
  }
  cinfo.dct_method = JDCT_IFAST;
  if (job.settings == Settings::kToolkit) {
    cinfo.do_fancy_upsampling = TRUE;
    cinfo.do_block_smoothing = TRUE;
  } else {
    cinfo.do_block_smoothing = FALSE;
    cinfo.dither_mode = JDITHER_NONE;
  }
  if (job.scaleNum != 0) {
    cinfo.scale_num = static_cast<unsigned>(job.scaleNum);
    cinfo.scale_denom = static_cast<unsigned>(job.scaleDenom);
  }
  jpeg_start_decompress(&cinfo);
  // The picture as it will be written, whatever the scale: never a row past the caller's buffer.
  const size_t szRow = static_cast<size_t>(cinfo.output_width) * static_cast<size_t>(cinfo.output_components);
  if (static_cast<unsigned long long>(szRow) * cinfo.output_height > pDesc->outputCapacity) {
    iit_vLog("%s: %u x %u JPEG picture does not fit %u bytes", job.pcWhat, cinfo.output_width,
             cinfo.output_height, pDesc->outputCapacity);
    jpeg_destroy_decompress(&cinfo);
    return 0;
  }
  if (job.pOutWidth) *job.pOutWidth = cinfo.output_width;
  if (job.pOutHeight) *job.pOutHeight = cinfo.output_height;
  auto *pOut = static_cast<JSAMPLE *>(pDesc->output);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pOut + szRow * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return 1;
}

}  // namespace jpeg_glue
