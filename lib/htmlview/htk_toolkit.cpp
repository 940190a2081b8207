#include "htmlview/htk_toolkit.h"

#include <cstring>

#include "htmlview/ht_services.h"

int wrap_type = STANDARD_WRAP;

namespace {

constexpr int LEVELS = 6, STYLES = 4;
HTK_FONT font_details[LEVELS][STYLES];

constexpr UINT32 IMAGE_MEMORY = 2u * 1024 * 1024;
UCHAR img_buff[IMAGE_MEMORY];
UINT32 img_used = 0;

struct NoImage {
  UCHAR pixels[HTK_NO_IMAGE_SIZE * HTK_NO_IMAGE_SIZE];
  NoImage()
  {
    std::memset(pixels, 0xFF, sizeof pixels);
    for (int i = 0; i < HTK_NO_IMAGE_SIZE; ++i) {
      pixels[i * HTK_NO_IMAGE_SIZE + i] = 0x01;
      pixels[i * HTK_NO_IMAGE_SIZE + HTK_NO_IMAGE_SIZE - 1 - i] = 0x01;
    }
  }
};
const NoImage noImage;

HTK_RESULT setColour(HTML_PAGE_INFO *page, ULONG PAGE_DETAILS::*field, ULONG colour)
{
  if (page == nullptr) return HTK_ERR_NULL;
  page->displayinfo.page_details.*field = colour;
  return HTK_SUCCESS;
}

HTK_RESULT setDetail(PAGE_DETAILS *details, SINT PAGE_DETAILS::*field, SINT pixels)
{
  if (details == nullptr) return HTK_ERR_NULL;
  details->*field = pixels;
  return HTK_SUCCESS;
}

} // namespace

HTK_RESULT htk_initToolKit(int type)
{
  if (type < STANDARD_WRAP || type > STRICT_WRAP) return HTK_ERR_RANGE;
  ht_initHTML();
  const HTK_FONT record = {2, 1, 1, 0, 0, 0};
  for (int level = 0; level < LEVELS; ++level) {
    for (int style = 0; style < STYLES; ++style) {
      const HTK_RESULT r = htk_AddFontInfo(&record, level, style);
      if (r != HTK_SUCCESS) return r;
    }
  }
  wrap_type = type;
  return HTK_SUCCESS;
}

HTK_RESULT htk_shutdownToolKit()
{
  ht_shutdownHTML();
  return HTK_SUCCESS;
}

HTK_RESULT htk_garbageCollect()
{
  ht_garbageCollect();
  return HTK_SUCCESS;
}

HTK_RESULT htk_initHtml_Page_Info(HTML_PAGE_INFO *page)
{
  if (page == nullptr) return HTK_ERR_NULL;
  if (page->initialized == HTK_INITIALIZED) {
    ht_resetHTContext(&page->htcontext);
  } else {
    ht_initHTContext(&page->htcontext);
    page->initialized = HTK_INITIALIZED;
  }
  PAGE_DETAILS &d = page->displayinfo.page_details;
  d.left_margin = 20;
  d.top_margin = 5;
  d.right_margin = 5;
  d.bottom_margin = 5;
  d.linespace = 3;
  d.display_origin = {0, 0};
  htk_initHighlightSearchDetails(page);
  htk_initCurrentSearchPosDetail(page);
  return HTK_SUCCESS;
}

HTK_RESULT htk_initHighlightSearchDetails(HTML_PAGE_INFO *page)
{
  if (page == nullptr) return HTK_ERR_NULL;
  std::memset(page->current_info.hdetail, 0, sizeof page->current_info.hdetail);
  page->current_info.num_fill = 0;
  return HTK_SUCCESS;
}

HTK_RESULT htk_initCurrentSearchPosDetail(HTML_PAGE_INFO *page)
{
  if (page == nullptr) return HTK_ERR_NULL;
  page->current_info.cur_pos = {0, -1, 0, 0};
  return HTK_SUCCESS;
}

HTK_RESULT htk_setLMargin(PAGE_DETAILS *details, SINT pixels) { return setDetail(details, &PAGE_DETAILS::left_margin, pixels); }
HTK_RESULT htk_setRMargin(PAGE_DETAILS *details, SINT pixels) { return setDetail(details, &PAGE_DETAILS::right_margin, pixels); }
HTK_RESULT htk_setTMargin(PAGE_DETAILS *details, SINT pixels) { return setDetail(details, &PAGE_DETAILS::top_margin, pixels); }
HTK_RESULT htk_setBMargin(PAGE_DETAILS *details, SINT pixels) { return setDetail(details, &PAGE_DETAILS::bottom_margin, pixels); }
HTK_RESULT htk_setLineSpace(PAGE_DETAILS *details, SINT pixels) { return setDetail(details, &PAGE_DETAILS::linespace, pixels); }

HTK_RESULT htk_setFgColor(HTML_PAGE_INFO *page, ULONG colour) { return setColour(page, &PAGE_DETAILS::fgColor, colour); }
HTK_RESULT htk_setBgColor(HTML_PAGE_INFO *page, ULONG colour) { return setColour(page, &PAGE_DETAILS::bgColor, colour); }
HTK_RESULT htk_setHyperLinkColor(HTML_PAGE_INFO *page, ULONG colour) { return setColour(page, &PAGE_DETAILS::hlink_dis_Color, colour); }
HTK_RESULT htk_setHighlightFgColor(HTML_PAGE_INFO *page, ULONG colour) { return setColour(page, &PAGE_DETAILS::highlight_fgColor, colour); }
HTK_RESULT htk_setHighlightBgColor(HTML_PAGE_INFO *page, ULONG colour) { return setColour(page, &PAGE_DETAILS::highlight_bgColor, colour); }

HTK_RESULT htk_getCurrentPos(const HTML_PAGE_INFO *page, PIXELPOS *pos)
{
  if (page == nullptr || pos == nullptr) return HTK_ERR_NULL;
  *pos = page->displayinfo.page_details.display_origin;
  return HTK_SUCCESS;
}

HTK_RESULT htk_getDimension(const HTML_PAGE_INFO *page, PIXELDIM *dim)
{
  if (page == nullptr || dim == nullptr) return HTK_ERR_NULL;
  *dim = page->displayinfo.page_details.winDim;
  return HTK_SUCCESS;
}

char *htk_getTitle(HTML_PAGE_INFO *page)
{
  if (page == nullptr) return nullptr;
  const HT_TAGLIST &list = page->htcontext.tag_list;
  for (int i = 0; i < list.last_tag && i < HT_MAX_ELEMENTS; ++i) {
    const HT_TAGDATA &e = list.tag_data[i];
    if (e.tag_num != HT_KIND_TITLE || e.tag_value.attrib_data.attrib_values == nullptr) continue;
    const HT_VALUE &v = e.tag_value.attrib_data.attrib_values[0];
    if (v.value == nullptr) return nullptr;
    auto *copy = static_cast<char *>(ht_malloc((size_t)v.len + 1));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, v.value, (size_t)v.len);
    copy[v.len] = '\0';
    return copy;
  }
  return nullptr;
}

HTK_RESULT htk_getFont(HTK_FONT *record, int level, int style)
{
  if (record == nullptr) return HTK_ERR_NULL;
  if (level < 0 || level >= LEVELS || style < 0 || style >= STYLES) return HTK_ERR_RANGE;
  const HTK_FONT &f = font_details[level][style];
  record->font = f.font;
  record->zx = f.zx;
  record->zy = f.zy;
  record->reserved = f.reserved;
  return HTK_SUCCESS;
}

HTK_RESULT htk_AddFontInfo(const HTK_FONT *record, int level, int style)
{
  if (record == nullptr) return HTK_ERR_NULL;
  if (level < 0 || level >= LEVELS || style < 0 || style >= STYLES) return HTK_ERR_RANGE;
  HTK_FONT &f = font_details[level][style];
  f.font = record->font;
  f.zx = record->zx;
  f.zy = record->zy;
  f.reserved = record->reserved;
  f.char_width = gr_GetFontWidth(record->font) * record->zx;
  f.char_height = gr_GetFontHeight(record->font) * record->zy;
  return HTK_SUCCESS;
}

// The record of a format's level and style.
const HTK_FONT &htk_fontOf(DISPLAY_FORMAT format)
{
  const int style = (ht_isFontBold(format) ? 1 : 0) | (ht_isFontItalic(format) ? 2 : 0);
  return font_details[ht_getFontLevel(format) - 1][style];
}

HTK_RESULT htk_getFontWidth(DISPLAY_FORMAT format, SINT *width, SINT *height)
{
  if (width == nullptr || height == nullptr) return HTK_ERR_NULL;
  const HTK_FONT &f = htk_fontOf(format);
  *width = f.char_width;
  *height = f.char_height;
  return HTK_SUCCESS;
}

HTK_RESULT htk_getNormalTextDim(DISPLAY_FORMAT format, const HT_CONTEXT *context, PIXELDIM *dim)
{
  if (context == nullptr || dim == nullptr) return HTK_ERR_NULL;
  SINT w, h;
  htk_getFontWidth(format, &w, &h);
  dim->pw = (SINT)ht_getCurrentElementTextLen(context) * w;
  dim->ph = h;
  return HTK_SUCCESS;
}

HTK_RESULT htk_loadImage(const HT_CONTEXT *context, IMAGE_ELEMENT *image)
{
  if (context == nullptr || image == nullptr) return HTK_ERR_NULL;
  image->src = {ht_getCurrentImageSrcTxt(context), (SINT)ht_getCurrentImageSrcTxtLen(context)};
  image->alt = {ht_getCurrentImageAltTxt(context), (SINT)ht_getCurrentImageAltTxtLen(context)};
  image->image = noImage.pixels;
  image->available = 0;
  image->image_dimension = {HTK_NO_IMAGE_SIZE, HTK_NO_IMAGE_SIZE};
  return HTK_SUCCESS;
}

const UCHAR *htk_getNoImage() { return noImage.pixels; }

UCHAR *htk_getImageMemory(SINT width, SINT height)
{
  if (width < 0 || height < 0) return nullptr;
  const unsigned long long want = (unsigned long long)width * (unsigned long long)height;
  if (img_used + want > IMAGE_MEMORY - 1) return nullptr;
  UCHAR *p = img_buff + img_used;
  img_used += (UINT32)want;
  return p;
}

void htk_resetImageBuffer() { img_used = 0; }
