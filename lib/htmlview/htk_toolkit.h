// The page toolkit: a parsed page laid out into positioned display elements and drawn onto a chart-library
// graphics context, in one fixed-width bitmap font.
#pragma once
#include "chartlib/raster/gp_gl.h"
#include "htmlview/ht_reader.h"
#include "htmlview/htk_result.h"

constexpr int HTK_MAX_IMAGES = 100;
constexpr int HTK_MAX_DISPLAY_ELEMENTS = 12000;
constexpr int HTK_MAX_HYPER_LINKS = 600;
constexpr int HTK_MAX_BOOK_MARKS = 50;
constexpr int HTK_MAX_COMMENTS = 100;
constexpr int HTK_MAX_HIGHLIGHTS = 20;
constexpr UINT32 HTK_INITIALIZED = 123456;
constexpr int HTK_DRAW_COPY = 500; // characters of one element drawn, NUL included
constexpr SINT HTK_NO_IMAGE_SIZE = 32;

enum { STANDARD_WRAP = 0, STRICT_WRAP = 1 };
extern int wrap_type;

struct TEXT_ELEMENT_LIMITS {
  const char *text;
  SINT len;
};

struct IMAGE_ELEMENT {
  PIXELDIM image_dimension;
  TEXT_ELEMENT_LIMITS src;
  TEXT_ELEMENT_LIMITS alt;
  BOOL available;
  const UCHAR *image;
};

struct DISPLAY_ELEMENT_LIMITS {
  union {
    const char *text;     // first character, in the reader's text pool
    IMAGE_ELEMENT *image; // for an image
  };
  SINT len;
};

struct DISPLAY_ELEMENT {
  DISPLAY_FORMAT dformat;
  PIXELDIM dimension;
  PIXELPOS origin; // px from the left of the page; py the bottom of its line, counted down from the top
  DISPLAY_ELEMENT_LIMITS limits;
};

struct HYPER_LINK {
  ULONG display_element_index;
  UCHAR *link;
  SINT len;
  SINT no_diselem;
};

struct HTK_COMMENT {
  UCHAR *comment;
  SINT len;
  ULONG display_element_index;
};

struct BOOK_MARK {
  PIXELPOS pos;
  UCHAR *mark;
  SINT len;
};

struct PAGE_DETAILS {
  SINT left_margin, top_margin, right_margin, bottom_margin, linespace;
  PIXELPOS display_origin;
  PIXELDIM winDim;
  SINT max_width, max_height;
  ULONG fgColor, bgColor, hlink_dis_Color, highlight_fgColor, highlight_bgColor;
};

struct HTML_DISPLAY_INFO {
  SINT num_image_elements;
  IMAGE_ELEMENT image_elements[HTK_MAX_IMAGES];
  SINT num_display_elements;
  DISPLAY_ELEMENT display_elements[HTK_MAX_DISPLAY_ELEMENTS];
  SINT num_hyper_links;
  HYPER_LINK hyper_links[HTK_MAX_HYPER_LINKS];
  SINT num_book_marks;
  BOOK_MARK book_marks[HTK_MAX_BOOK_MARKS];
  SINT num_comments;
  HTK_COMMENT comments[HTK_MAX_COMMENTS];
  PAGE_DETAILS page_details;
};

struct HIGHLIGHT_DETAIL {
  SINT index;     // display element
  SINT start_pos; // first character of the hit in it
  SINT num_chars;
};

struct CURRENT_POS {
  SINT up_pos, up_index, down_pos, down_index;
};

struct CURRENT_WORKING_INFO {
  SINT active_hlink_index;
  SINT active_comment_index;
  HIGHLIGHT_DETAIL hdetail[HTK_MAX_HIGHLIGHTS];
  SINT num_fill;
  CURRENT_POS cur_pos;
};

struct HTML_PAGE_INFO {
  HT_CONTEXT htcontext;
  HTML_DISPLAY_INFO displayinfo;
  CURRENT_WORKING_INFO current_info;
  UINT32 initialized;
};

// A font record: rack slot, zoom, and the resulting character cell.
struct HTK_FONT {
  FONTINDEX font;
  ZOOMFACTOR zx, zy;
  UINT32 reserved;
  SINT char_width, char_height;
};

// Set-up.
HTK_RESULT htk_initToolKit(int type);
HTK_RESULT htk_shutdownToolKit();
HTK_RESULT htk_garbageCollect();
HTK_RESULT htk_initHtml_Page_Info(HTML_PAGE_INFO *page);
HTK_RESULT htk_initHighlightSearchDetails(HTML_PAGE_INFO *page);
HTK_RESULT htk_initCurrentSearchPosDetail(HTML_PAGE_INFO *page);
HTK_RESULT htk_setLMargin(PAGE_DETAILS *details, SINT pixels);
HTK_RESULT htk_setRMargin(PAGE_DETAILS *details, SINT pixels);
HTK_RESULT htk_setTMargin(PAGE_DETAILS *details, SINT pixels);
HTK_RESULT htk_setBMargin(PAGE_DETAILS *details, SINT pixels);
HTK_RESULT htk_setLineSpace(PAGE_DETAILS *details, SINT pixels);
HTK_RESULT htk_setFgColor(HTML_PAGE_INFO *page, ULONG colour);
HTK_RESULT htk_setBgColor(HTML_PAGE_INFO *page, ULONG colour);
HTK_RESULT htk_setHyperLinkColor(HTML_PAGE_INFO *page, ULONG colour);
HTK_RESULT htk_setHighlightFgColor(HTML_PAGE_INFO *page, ULONG colour);
HTK_RESULT htk_setHighlightBgColor(HTML_PAGE_INFO *page, ULONG colour);
HTK_RESULT htk_getCurrentPos(const HTML_PAGE_INFO *page, PIXELPOS *pos);
HTK_RESULT htk_getDimension(const HTML_PAGE_INFO *page, PIXELDIM *dim);
// A new copy of the title (release with ht_free), or NULL.
char *htk_getTitle(HTML_PAGE_INFO *page);

// Fonts (level 0-5, style 0 plain, 1 bold, 2 italic, 3 bold italic).
HTK_RESULT htk_getFont(HTK_FONT *record, int level, int style);
HTK_RESULT htk_AddFontInfo(const HTK_FONT *record, int level, int style);
// The record of a format's level and style.
const HTK_FONT &htk_fontOf(DISPLAY_FORMAT format);
HTK_RESULT htk_getFontWidth(DISPLAY_FORMAT format, SINT *width, SINT *height);
HTK_RESULT htk_getNormalTextDim(DISPLAY_FORMAT format, const HT_CONTEXT *context, PIXELDIM *dim);

// Images: every picture shows the 32 x 32 placeholder.
HTK_RESULT htk_loadImage(const HT_CONTEXT *context, IMAGE_ELEMENT *image);
const UCHAR *htk_getNoImage();
UCHAR *htk_getImageMemory(SINT width, SINT height);
void htk_resetImageBuffer();

// Layout and drawing.
HTK_RESULT htk_loadPage(const PIXELDIM *dim, const char *file, HTML_PAGE_INFO *page);
HTK_RESULT htk_drawPage(HTML_PAGE_INFO *page, GR_CONTEXT *gc, const PIXELPOS *origin, const PIXELPOS *limit,
                        BOOL highlight);
HTK_RESULT htk_drawTextOnGc(HTML_PAGE_INFO *page, SINT index, GR_CONTEXT *gc, BOOL highlight);

// Hyperlinks, comments and search on a laid-out page.
constexpr int HTK_LINK_TARGET = 512;
struct HYPER_LINK_INFO {
  UCHAR hyper_link[HTK_LINK_TARGET];
  PIXELPOS pos; // x of the link's first element - 3, top of its line part (page coordinates)
};
enum { HTML_START = 0, HTML_UP = 1, HTML_DOWN = 2, HTML_END = 3 };

HTK_RESULT htk_activateHyperLink(HTML_PAGE_INFO *page, int direction, HYPER_LINK_INFO *out);
HTK_RESULT htk_deactivateHyperLink(HTML_PAGE_INFO *page);
// point in window coordinates, y upward; target needs HTK_LINK_TARGET bytes.
HTK_RESULT htk_getHyperLinkAtPos(HTML_PAGE_INFO *page, const PIXELPOS *point, UCHAR *target);
HTK_RESULT htk_getCommentPos(HTML_PAGE_INFO *page, int direction, const char *text, PIXELPOS *out);
HTK_RESULT htk_searchString(HTML_PAGE_INFO *page, int direction, const char *text, PIXELPOS *out);
