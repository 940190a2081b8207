// The HTML reader: one page file turned into a flat list of elements (texts with their format, line breaks,
// images, anchors, comments, the title) inside a fixed-size parse context, read back through a cursor.
#pragma once
#include <cstdint>

typedef uint32_t DISPLAY_FORMAT;
typedef int32_t HT_BOOL; // FALSE 0, TRUE 1

// DISPLAY_FORMAT bits: the font level (1-6) in the low byte, then the kinds and styles.
constexpr DISPLAY_FORMAT HT_LEVEL_MASK = 0xFFu;
constexpr DISPLAY_FORMAT HT_COMMENT = 0x40000u;
constexpr DISPLAY_FORMAT HT_STRIKE = 0x80000u;
constexpr DISPLAY_FORMAT HT_PREFORMATTED = 0x100000u;
constexpr DISPLAY_FORMAT HT_NOT_DISPLAYABLE = 0x200000u;
constexpr DISPLAY_FORMAT HT_LINE_BREAK = 0x400000u;
constexpr DISPLAY_FORMAT HT_IMAGE = 0x800000u;
constexpr DISPLAY_FORMAT HT_BOOKMARK = 0x1000000u;
constexpr DISPLAY_FORMAT HT_HYPERLINK = 0x2000000u;
constexpr DISPLAY_FORMAT HT_TITLE = 0x4000000u;
constexpr DISPLAY_FORMAT HT_UNDERLINE = 0x8000000u;
constexpr DISPLAY_FORMAT HT_ITALIC = 0x10000000u;
constexpr DISPLAY_FORMAT HT_BOLD = 0x20000000u;
constexpr DISPLAY_FORMAT HT_ALIGN_MASK = 0xC0000000u;
constexpr DISPLAY_FORMAT HT_ALIGN_LEFT = 0x80000000u;
constexpr DISPLAY_FORMAT HT_ALIGN_CENTRE = 0xC0000000u;
constexpr DISPLAY_FORMAT HT_ALIGN_RIGHT = 0x40000000u;
constexpr DISPLAY_FORMAT HT_ALIGN_JUSTIFY = 0u;
// Whole kind words of the markers.
constexpr DISPLAY_FORMAT HT_KIND_LINE_BREAK = 0x600000u;
constexpr DISPLAY_FORMAT HT_KIND_COMMENT = 0x240000u;
constexpr DISPLAY_FORMAT HT_KIND_TITLE = 0x4200000u;
// Lines of a preformatted block: their own fixed level word, kept left and unwrapped.
constexpr DISPLAY_FORMAT HT_KIND_PRE_LINE = 0x5Du | HT_PREFORMATTED | HT_ALIGN_LEFT;

// Element numbers of the markup the reader knows.
enum HT_ELEMENT_NUMBER {
  HTML_A = 0, HTML_B = 6, HTML_BIG = 10, HTML_BR = 13, HTML_CENTER = 16, HTML_FONT = 30, HTML_H1 = 34,
  HTML_H6 = 39, HTML_I = 43, HTML_IMG = 45, HTML_P = 64, HTML_PRE = 66, HTML_SMALL = 72, HTML_STRIKE = 74,
  HTML_TITLE = 86, HTML_U = 89,
};
// Attribute numbers: of A, FONT, IMG and P.
enum HT_ATTRIBUTE_NUMBER {
  HTML_A_HREF = 5, HTML_A_NAME = 8, HTML_FONT_SIZE = 6, HTML_IMG_ALIGN = 0, HTML_IMG_ALT = 1, HTML_IMG_HEIGHT = 5,
  HTML_IMG_SRC = 11, HTML_IMG_WIDTH = 16, HTML_P_ALIGN = 0,
};
constexpr int HT_MAX_ATTRIBUTES = 32; // room of the present/value arrays handed to beginElement

constexpr int HT_URL_SIZE = 256;
constexpr long HT_TEXT_POOL = 12000;
constexpr long HT_ATTRIB_POOL = 3000;
constexpr int HT_MAX_ELEMENTS = 2000;
constexpr int HT_FORMAT_STACK = 75;

struct HT_VALUE {
  char *value;
  long len;
};

struct HT_ATTRIB_DATA {
  HT_VALUE *attrib_values; // one per attribute present, in attribute-number order
  unsigned long attributes; // bit i: attribute i present
};

union HT_TAGVALUE {
  HT_VALUE text_data;
  HT_ATTRIB_DATA attrib_data;
};

struct HT_TAGDATA {
  DISPLAY_FORMAT tag_num; // 0: empty slot
  HT_TAGVALUE tag_value;
};

struct HT_TDATA {
  char buff[HT_TEXT_POOL];
  long current_pos;
};

struct HT_ADATA {
  char buff[HT_ATTRIB_POOL];
  long current_pos;
};

struct HT_TAGLIST {
  HT_TAGDATA tag_data[HT_MAX_ELEMENTS];
  int last_tag;
  int current_tag;
};

struct FORMAT_STACK {
  unsigned stack[HT_FORMAT_STACK];
  int top;
  int size;
};

struct CURRENT_INFO {
  DISPLAY_FORMAT current_format;
  unsigned long tag_bits; // bit 0 inside TITLE, bit 1 a title was taken, bit 2 inside PRE
};

struct HT_CONTEXT {
  unsigned char url[HT_URL_SIZE];
  HT_TDATA text_data;
  HT_TAGLIST tag_list;
  HT_ADATA attrib_data;
  FORMAT_STACK format_stack;
  CURRENT_INFO current_info;
};

// Set-up.
void ht_initHTML();
void ht_shutdownHTML();
void ht_garbageCollect();
void ht_initHTContext(HT_CONTEXT *context);
void ht_resetHTContext(HT_CONTEXT *context);
// Reads the page of a "file:" URL into the emptied context. FALSE when the URL cannot be expanded or is too long.
HT_BOOL ht_parseFile(const char *url, HT_CONTEXT *context);

// What the parser calls, in document order.
void beginElement(HT_CONTEXT *context, int element, const HT_BOOL *present, const char *const *value);
void endElement(HT_CONTEXT *context, int element);
void addText(HT_CONTEXT *context, const char *text, int length);
void unparsedBeginElement(HT_CONTEXT *context, const char *text, int length); // "!--" body "--" ...
void unparsedEndElement(HT_CONTEXT *context, const char *text, int length);
void unparsedEntity(HT_CONTEXT *context, const char *name, int length); // length: the name's and the "&"
// A comment body, as the comment rule of unparsedBeginElement stores it.
void ht_addComment(HT_CONTEXT *context, const char *body, int length);

// Cursor.
HT_BOOL ht_gotoFirstElement(HT_CONTEXT *context);
HT_BOOL ht_gotoNextElement(HT_CONTEXT *context);
HT_BOOL ht_gotoPrevElement(HT_CONTEXT *context);
HT_BOOL ht_gotoLastElement(HT_CONTEXT *context);
int ht_getCurrentElementIndex(const HT_CONTEXT *context);
DISPLAY_FORMAT ht_getCurrentElement(const HT_CONTEXT *context);

// Accessors of the current element.
char *ht_getCurrentElementText(const HT_CONTEXT *context);
long ht_getCurrentElementTextLen(const HT_CONTEXT *context);
char *ht_getCurrentElementHLink(const HT_CONTEXT *context);
long ht_getCurrentElementHLinkLen(const HT_CONTEXT *context);
char *ht_getCurrentElementBMark(const HT_CONTEXT *context);
long ht_getCurrentElementBmarkLen(const HT_CONTEXT *context);
char *ht_getCurrentImageSrcTxt(const HT_CONTEXT *context);
long ht_getCurrentImageSrcTxtLen(const HT_CONTEXT *context);
char *ht_getCurrentImageAltTxt(const HT_CONTEXT *context);
long ht_getCurrentImageAltTxtLen(const HT_CONTEXT *context);
void ht_getCurrentImageDim(const HT_CONTEXT *context, int *width, int *height);
const unsigned char *ht_getCurrentURL(const HT_CONTEXT *context);

// Format tests.
inline HT_BOOL ht_isDisplayableElement(DISPLAY_FORMAT f) { return f != 0 && !(f & HT_NOT_DISPLAYABLE); }
inline HT_BOOL ht_isPreFormattedText(DISPLAY_FORMAT f) { return (f & HT_PREFORMATTED) != 0; }
inline HT_BOOL ht_isImageElement(DISPLAY_FORMAT f) { return (f & HT_IMAGE) != 0; }
inline HT_BOOL ht_isLineBreak(DISPLAY_FORMAT f) { return (f & HT_LINE_BREAK) != 0; }
inline HT_BOOL ht_isFontBold(DISPLAY_FORMAT f) { return (f & HT_BOLD) != 0; }
inline HT_BOOL ht_isFontItalic(DISPLAY_FORMAT f) { return (f & HT_ITALIC) != 0; }
inline HT_BOOL ht_isUnderLine(DISPLAY_FORMAT f) { return (f & HT_UNDERLINE) != 0; }
inline HT_BOOL ht_isStrikeThrough(DISPLAY_FORMAT f) { return (f & HT_STRIKE) != 0; }
inline HT_BOOL ht_isHyperLink(DISPLAY_FORMAT f) { return (f & HT_HYPERLINK) != 0; }
inline HT_BOOL ht_isComment(DISPLAY_FORMAT f) { return (f & HT_COMMENT) != 0; }
inline DISPLAY_FORMAT ht_getFontAlignment(DISPLAY_FORMAT f) { return f & HT_ALIGN_MASK; }
inline int ht_getFontLevel(DISPLAY_FORMAT f)
{
  const int level = (int)(f & HT_LEVEL_MASK);
  return level == 0 ? 1 : level > 6 ? 6 : level;
}

// Format stack: entries hold a level, with 0x200 for one pushed by a heading.
void ht_initFormatStack(FORMAT_STACK *stack);
HT_BOOL ht_formatStackPUSH(FORMAT_STACK *stack, unsigned level, int element);
void ht_formatStackPEEK(const FORMAT_STACK *stack, unsigned *out);
HT_BOOL ht_formatStackPOP(FORMAT_STACK *stack, unsigned *out, int element);
