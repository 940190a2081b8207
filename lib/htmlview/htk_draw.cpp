// Drawing: the window of a laid-out page onto a chart-library graphics context (y upward).
#include <algorithm>
#include <cstring>

#include "htmlview/htk_toolkit.h"

namespace {

// Placeholder colours: the placeholder's own two pixel values, as palette entries.
constexpr GL_COLOUR NO_IMAGE_BACK = 0xFF;
constexpr GL_COLOUR NO_IMAGE_CROSS = 0x01;

#define HTK_TRY(call)                                                                                                  \
  do {                                                                                                                 \
    const ERRORCODE e_ = (call);                                                                                       \
    if (CL_IsError(e_)) return e_;                                                                                     \
  } while (0)

// One run of text at (x, y) with its lines, width pixels wide.
ERRORCODE drawRun(GR_CONTEXT *gc, const PAGE_DETAILS &d, const HTK_FONT &font, DISPLAY_FORMAT f, SINT x, SINT y,
                  const char *text, SINT len, SINT width, GL_COLOUR colour)
{
  char copy[HTK_DRAW_COPY];
  const SINT n = text != nullptr ? std::clamp<SINT>(len, 0, HTK_DRAW_COPY - 1) : 0;
  if (n > 0) std::memcpy(copy, text, (size_t)n);
  copy[n] = '\0';
  HTK_TRY(gr_SetGMode(gc, 0));
  HTK_TRY(gr_SetFontZoom(gc, font.zx, font.zy));
  HTK_TRY(gr_SetFontType(gc, font.font));
  HTK_TRY(gr_SetTranspAttr(gc, 1, d.bgColor));
  HTK_TRY(gr_SetColor(gc, colour));
  HTK_TRY(gr_SetAbsPenPos(gc, x, y));
  HTK_TRY(gr_PrintString(gc, (const UCHAR *)copy));
  if (ht_isUnderLine(f) || ht_isHyperLink(f)) HTK_TRY(gr_SmartDrawLine(gc, 1, x, y - 2, x + width, y - 2));
  if (ht_isStrikeThrough(f)) {
    const SINT mid = y + font.char_height / 2;
    HTK_TRY(gr_SmartDrawLine(gc, 1, x, mid, x + width, mid));
  }
  HTK_TRY(gr_SetTranspAttr(gc, 0, d.bgColor));
  return CL_SUCCESS;
}

// The placeholder as a cross over the picture's box.
ERRORCODE drawImage(GR_CONTEXT *gc, const DISPLAY_ELEMENT &e, SINT x, SINT y)
{
  const SINT w = e.dimension.pw, h = e.dimension.ph;
  if (w <= 0 || h <= 0) return CL_SUCCESS;
  HTK_TRY(gr_SetGMode(gc, 0));
  HTK_TRY(gr_SetColor(gc, NO_IMAGE_BACK));
  HTK_TRY(gr_DrawRectangle(gc, x, y, w, h));
  HTK_TRY(gr_SetColor(gc, NO_IMAGE_CROSS));
  HTK_TRY(gr_SmartDrawLine(gc, 1, x, y + h - 1, x + w - 1, y));
  HTK_TRY(gr_SmartDrawLine(gc, 1, x, y, x + w - 1, y + h - 1));
  return CL_SUCCESS;
}

} // namespace

HTK_RESULT htk_drawTextOnGc(HTML_PAGE_INFO *page, SINT index, GR_CONTEXT *gc, BOOL highlight)
{
  if (page == nullptr || gc == nullptr) return HTK_ERR_NULL;
  const HTML_DISPLAY_INFO &info = page->displayinfo;
  if (index < 0 || index >= info.num_display_elements) return HTK_ERR_RANGE;
  const DISPLAY_ELEMENT &e = info.display_elements[index];
  const PAGE_DETAILS &d = info.page_details;
  const HTK_FONT &font = htk_fontOf(e.dformat);
  const SINT x = e.origin.px - d.display_origin.px;
  const SINT y = d.winDim.ph + d.display_origin.py - e.origin.py;
  const GL_COLOUR normal = ht_isHyperLink(e.dformat) ? d.hlink_dis_Color : d.fgColor;
  const CURRENT_WORKING_INFO &cw = page->current_info;
  if (highlight) {
    const SINT fill = std::clamp<SINT>(cw.num_fill, 0, HTK_MAX_HIGHLIGHTS);
    for (SINT k = 0; k < fill; ++k) {
      const HIGHLIGHT_DETAIL &hd = cw.hdetail[k];
      if (hd.index != index) continue;
      const SINT c = font.char_width, len = e.limits.len;
      const SINT start = std::clamp<SINT>(hd.start_pos, 0, len), count = std::clamp<SINT>(hd.num_chars, 0, len - start);
      const char *t = e.limits.text;
      HTK_TRY(drawRun(gc, d, font, e.dformat, x, y, t, start, start * c, normal));
      HTK_TRY(gr_SetColor(gc, d.highlight_bgColor));
      HTK_TRY(gr_DrawRectangle(gc, x + start * c, y, count * c, font.char_height));
      HTK_TRY(drawRun(gc, d, font, e.dformat, x + start * c, y, t != nullptr ? t + start : nullptr, count, count * c,
                      d.highlight_fgColor));
      const SINT after = start + count;
      return drawRun(gc, d, font, e.dformat, x + after * c, y, t != nullptr ? t + after : nullptr, len - after,
                     (len - after) * c, normal);
    }
    const SINT active = cw.active_hlink_index;
    if (active >= 0 && active < info.num_hyper_links) {
      const HYPER_LINK &link = info.hyper_links[active];
      if ((ULONG)index >= link.display_element_index &&
          (ULONG)index < link.display_element_index + (ULONG)std::max<SINT>(link.no_diselem, 0)) {
        HTK_TRY(gr_SetGMode(gc, 0));
        HTK_TRY(gr_SetColor(gc, d.highlight_bgColor));
        HTK_TRY(gr_DrawRectangle(gc, x - 1, y - 4, e.dimension.pw + 2, e.dimension.ph + 5));
        return drawRun(gc, d, font, e.dformat, x, y, e.limits.text, e.limits.len, e.dimension.pw, d.highlight_fgColor);
      }
    }
  }
  return drawRun(gc, d, font, e.dformat, x, y, e.limits.text, e.limits.len, e.dimension.pw, normal);
}

HTK_RESULT htk_drawPage(HTML_PAGE_INFO *page, GR_CONTEXT *gc, const PIXELPOS *origin, const PIXELPOS *limit,
                        BOOL highlight)
{
  if (page == nullptr || gc == nullptr || origin == nullptr) return HTK_ERR_NULL;
  if (origin->px < 0 || origin->py < 0) return HTK_ERR_RANGE;
  PAGE_DETAILS &d = page->displayinfo.page_details;
  d.display_origin = *origin;
  HTK_TRY(gr_SetGMode(gc, 0));
  HTK_TRY(gr_SetColor(gc, d.bgColor));
  HTK_TRY(gr_DrawRectangle(gc, 0, 0, gc->pixdim.pw, gc->pixdim.ph));
  const PIXELPOS hi = limit != nullptr ? *limit : PIXELPOS{origin->px + d.winDim.pw, origin->py + d.winDim.ph};
  const HTML_DISPLAY_INFO &info = page->displayinfo;
  for (SINT i = 0; i < info.num_display_elements; ++i) {
    const DISPLAY_ELEMENT &e = info.display_elements[i];
    const bool touches = e.origin.px <= hi.px && e.origin.px + e.dimension.pw >= origin->px &&
                         e.origin.py - e.dimension.ph <= hi.py && e.origin.py >= origin->py;
    if (!touches) continue;
    if (ht_isImageElement(e.dformat)) {
      HTK_TRY(drawImage(gc, e, e.origin.px - origin->px, d.winDim.ph + origin->py - e.origin.py));
    } else {
      const HTK_RESULT r = htk_drawTextOnGc(page, i, gc, highlight);
      if (!htk_isDone(r)) return r;
    }
  }
  return HTK_SUCCESS;
}
