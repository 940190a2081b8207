#include "htmlview/ht_reader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "htmlview/ht_sax.h"
#include "htmlview/ht_services.h"
#include "htmlview/ht_url.h"

namespace {

constexpr unsigned long TITLE_OPEN = 1, TITLE_TAKEN = 2, PRE_OPEN = 4;
constexpr unsigned HEADING_ENTRY = 0x200;
constexpr long ATTRIB_COPY_MAX = 256;
const char kMissingTarget[] = "FILE-NOT-FOUND.htm";

// Elements refused by the current parse because the list was full.
int s_refused = 0;

bool isHeading(int element) { return element >= HTML_H1 && element <= HTML_H6; }

void setLevel(HT_CONTEXT *c, unsigned level)
{
  DISPLAY_FORMAT &f = c->current_info.current_format;
  f = (f & ~HT_LEVEL_MASK) | (level & HT_LEVEL_MASK);
}

void setAlignment(HT_CONTEXT *c, DISPLAY_FORMAT alignment)
{
  DISPLAY_FORMAT &f = c->current_info.current_format;
  f = (f & ~HT_ALIGN_MASK) | alignment;
}

// Appends an element; a full list refuses it.
HT_TAGDATA *addElement(HT_CONTEXT *c, DISPLAY_FORMAT kind)
{
  HT_TAGLIST &list = c->tag_list;
  if (list.current_tag < 0 || list.current_tag >= HT_MAX_ELEMENTS) {
    ++s_refused;
    return nullptr;
  }
  HT_TAGDATA *e = &list.tag_data[list.current_tag++];
  e->tag_num = kind;
  std::memset(&e->tag_value, 0, sizeof e->tag_value);
  return e;
}

// Control characters become one space for each run of them; the count written.
long copyCollapsed(char *dst, const char *src, long len)
{
  long n = 0;
  for (long i = 0; i < len; ++i) {
    if ((unsigned char)src[i] < 0x20) {
      if (i == 0 || (unsigned char)src[i - 1] >= 0x20) dst[n++] = ' ';
    } else {
      dst[n++] = src[i];
    }
  }
  return n;
}

long collapsedLength(const char *src, long len)
{
  long n = 0;
  for (long i = 0; i < len; ++i) {
    if ((unsigned char)src[i] >= 0x20 || i == 0 || (unsigned char)src[i - 1] >= 0x20) ++n;
  }
  return n;
}

// Text copy into the text pool: the value, or no text (the length kept) when the pool is full.
HT_VALUE textCopy(HT_CONTEXT *c, const char *text, long len)
{
  HT_TDATA &pool = c->text_data;
  const long n = collapsedLength(text, len);
  if (pool.current_pos + n >= HT_TEXT_POOL) return {nullptr, len};
  char *dst = pool.buff + pool.current_pos;
  copyCollapsed(dst, text, len);
  pool.current_pos += n;
  return {dst, n};
}

// Attribute copy into the attribute pool (NUL-terminated): at most 256 characters; NULL when the pool is full.
HT_VALUE attribCopy(HT_CONTEXT *c, const char *text, long len)
{
  if (text == nullptr) return {nullptr, len};
  if (len > ATTRIB_COPY_MAX) len = ATTRIB_COPY_MAX;
  HT_ADATA &pool = c->attrib_data;
  const long n = collapsedLength(text, len);
  if (pool.current_pos + n + 1 > HT_ATTRIB_POOL) return {nullptr, n};
  char *dst = pool.buff + pool.current_pos;
  copyCollapsed(dst, text, len);
  dst[n] = '\0';
  pool.current_pos += n + 1;
  return {dst, n};
}

HT_VALUE attribCopy(HT_CONTEXT *c, const char *text) { return attribCopy(c, text, text ? (long)std::strlen(text) : 0); }

bool isBreakAt(const HT_CONTEXT *c, int index)
{
  return index >= 0 && ht_isLineBreak(c->tag_list.tag_data[index].tag_num);
}

void addLineBreak(HT_CONTEXT *c) { addElement(c, HT_KIND_LINE_BREAK); }

// Start and end of a paragraph: the list ends with at least two line breaks.
void paragraphBreak(HT_CONTEXT *c)
{
  const int n = c->tag_list.current_tag;
  if (isBreakAt(c, n - 1) && isBreakAt(c, n - 2)) return;
  const bool lastWasBreak = isBreakAt(c, n - 1);
  addLineBreak(c);
  if (!lastWasBreak) addLineBreak(c);
}

// Attribute data with the given values (an array of the unit's memory, released by the next reset).
void addAttributeElement(HT_CONTEXT *c, DISPLAY_FORMAT kind, const HT_VALUE *values, int count, unsigned long mask)
{
  if (c->tag_list.current_tag >= HT_MAX_ELEMENTS) {
    ++s_refused;
    return;
  }
  auto *array = static_cast<HT_VALUE *>(ht_malloc(sizeof(HT_VALUE) * (count > 0 ? count : 1)));
  if (array == nullptr) {
    ht_log("page reader: no memory for the attributes of an element; element dropped");
    return;
  }
  std::memcpy(array, values, sizeof(HT_VALUE) * count);
  HT_TAGDATA *e = addElement(c, kind);
  e->tag_value.attrib_data.attrib_values = array;
  e->tag_value.attrib_data.attributes = mask;
}

// A decimal number at the start of text (blanks before it allowed); false when there is none.
bool readNumber(const char *text, long *out)
{
  if (text == nullptr) return false;
  errno = 0;
  char *end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || errno == ERANGE) return false;
  *out = v;
  return true;
}

void beginAnchor(HT_CONTEXT *c, const HT_BOOL *present, const char *const *value)
{
  const char *target;
  unsigned long mask;
  if (present[HTML_A_HREF]) {
    c->current_info.current_format |= HT_HYPERLINK;
    target = value[HTML_A_HREF];
    mask = 0x20;
  } else if (present[HTML_A_NAME]) {
    c->current_info.current_format |= HT_BOOKMARK;
    target = value[HTML_A_NAME];
    mask = 0x100;
  } else {
    return;
  }
  const HT_VALUE v = attribCopy(c, target != nullptr ? target : kMissingTarget);
  addAttributeElement(c, c->current_info.current_format | HT_NOT_DISPLAYABLE, &v, 1, mask);
}

void beginImage(HT_CONTEXT *c, const HT_BOOL *present, const char *const *value)
{
  HT_VALUE values[17];
  int count = 0;
  unsigned long mask = 0;
  for (int i = 0; i < 17; ++i) {
    if (!present[i]) continue;
    mask |= 1ul << i;
    values[count++] = attribCopy(c, value[i]);
  }
  addAttributeElement(c, c->current_info.current_format | HT_IMAGE, values, count, mask);
}

void beginFont(HT_CONTEXT *c, const HT_BOOL *present, const char *const *value)
{
  if (!present[HTML_FONT_SIZE]) return;
  unsigned level = c->current_info.current_format & HT_LEVEL_MASK;
  long n;
  if (readNumber(value[HTML_FONT_SIZE], &n)) level = (unsigned)(n < 1 ? 1 : n > 6 ? 6 : n);
  ht_formatStackPUSH(&c->format_stack, level, HTML_FONT);
  setLevel(c, level);
}

void beginParagraph(HT_CONTEXT *c, const HT_BOOL *present, const char *const *value)
{
  const char *align = present[HTML_P_ALIGN] ? value[HTML_P_ALIGN] : nullptr;
  if (align != nullptr) {
    if (strcasecmp(align, "CENTER") == 0) {
      setAlignment(c, HT_ALIGN_CENTRE);
    } else if (strcasecmp(align, "LEFT") == 0 || strcasecmp(align, "JUSTIFY") == 0) {
      setAlignment(c, HT_ALIGN_LEFT);
    } else if (strcasecmp(align, "RIGHT") == 0) {
      setAlignment(c, HT_ALIGN_RIGHT);
    }
  }
  paragraphBreak(c);
}

// Level after a FONT or heading entry was removed: the one then on top.
void levelFromStack(HT_CONTEXT *c)
{
  unsigned level;
  ht_formatStackPEEK(&c->format_stack, &level);
  setLevel(c, level);
}

void addPreformatted(HT_CONTEXT *c, const char *text, int length)
{
  bool first = true;
  int lineStart = 0;
  std::string line;
  for (int i = 0; i < length; ++i) {
    if (text[i] != '\n') continue;
    line.clear();
    for (int k = lineStart; k < i; ++k) {
      if ((unsigned char)text[k] >= 0x20) line += text[k];
    }
    if (!(first && line.empty())) {
      if (HT_TAGDATA *e = addElement(c, HT_KIND_PRE_LINE)) e->tag_value.text_data = textCopy(c, line.data(), (long)line.size());
    }
    addLineBreak(c);
    first = false;
    lineStart = i + 1;
  }
}

} // namespace

// ---- Set-up ----

void ht_initHTML() { ht_saxInit(); }

void ht_shutdownHTML() { ht_saxShutdown(); }

void ht_garbageCollect() {}

void ht_initHTContext(HT_CONTEXT *context)
{
  if (context == nullptr) return;
  for (HT_TAGDATA &e : context->tag_list.tag_data) {
    e.tag_num = 0;
    e.tag_value.text_data.value = nullptr;
  }
  context->text_data.current_pos = 0;
  context->attrib_data.current_pos = 0;
  context->tag_list.last_tag = 0;
  context->tag_list.current_tag = 0;
}

void ht_resetHTContext(HT_CONTEXT *context)
{
  if (context == nullptr) return;
  const int n = context->tag_list.last_tag < 0 ? 0 : context->tag_list.last_tag > HT_MAX_ELEMENTS ? HT_MAX_ELEMENTS : context->tag_list.last_tag;
  for (int i = 0; i < n; ++i) {
    HT_TAGDATA &e = context->tag_list.tag_data[i];
    // Value arrays belong to images, anchors and the title; texts and comments point into the pools.
    const bool ownsArray = !ht_isComment(e.tag_num) && (e.tag_num & (HT_NOT_DISPLAYABLE | HT_IMAGE)) != 0;
    if (ownsArray) ht_free(e.tag_value.attrib_data.attrib_values);
    e.tag_num = 0;
    e.tag_value.text_data.value = nullptr;
  }
  context->text_data.current_pos = 0;
  context->attrib_data.current_pos = 0;
  context->tag_list.last_tag = 0;
  context->tag_list.current_tag = 0;
}

HT_BOOL ht_parseFile(const char *url, HT_CONTEXT *context)
{
  if (context == nullptr) return 0;
  char expanded[1024];
  context->current_info.current_format = HT_ALIGN_LEFT | 3;
  context->current_info.tag_bits = 0;
  ht_initFormatStack(&context->format_stack);
  if (url == nullptr || !ht_urlExpand(url, expanded, sizeof expanded)) {
    ht_log("page reader: cannot expand the URL \"%.200s\"", url != nullptr ? url : "(none)");
    return 0;
  }
  if (std::strlen(url) >= HT_URL_SIZE) {
    ht_log("page reader: URL of %zu characters refused (at most %d)", std::strlen(url), HT_URL_SIZE - 1);
    return 0;
  }
  std::memcpy(context->url, url, std::strlen(url) + 1);
  s_refused = 0;
  char local[1024];
  bool readFailed = false;
  if (ht_urlToLocal(expanded, local, sizeof local)) {
    ht_saxReadFile(local, context, &readFailed);
  } else {
    ht_log("page reader: \"%.200s\" is not a page file of the unit", expanded);
  }
  if (s_refused > 0) {
    ht_log("page reader: %.200s holds more than %d elements; %d refused", expanded, HT_MAX_ELEMENTS, s_refused);
  }
  context->tag_list.last_tag = context->tag_list.current_tag;
  context->tag_list.current_tag = 0;
  // Last: the unit's handler may throw, and the context is complete by now.
  if (readFailed && ht_services().pfReadFailed != nullptr) ht_services().pfReadFailed(local);
  return 1;
}

// ---- Callbacks ----

void beginElement(HT_CONTEXT *context, int element, const HT_BOOL *present, const char *const *value)
{
  if (context == nullptr || present == nullptr || value == nullptr) return;
  DISPLAY_FORMAT &f = context->current_info.current_format;
  switch (element) {
  case HTML_A: beginAnchor(context, present, value); break;
  case HTML_B: f |= HT_BOLD; break;
  case HTML_I: f |= HT_ITALIC; break;
  case HTML_U: f |= HT_UNDERLINE; break;
  case HTML_STRIKE: f |= HT_STRIKE; break;
  case HTML_BIG:
    if ((f & HT_LEVEL_MASK) < 6) setLevel(context, (f & HT_LEVEL_MASK) + 1);
    break;
  case HTML_SMALL:
    if ((f & HT_LEVEL_MASK) > 1) setLevel(context, (f & HT_LEVEL_MASK) - 1);
    break;
  case HTML_BR: addLineBreak(context); break;
  case HTML_CENTER:
    addLineBreak(context);
    setAlignment(context, HT_ALIGN_CENTRE);
    break;
  case HTML_FONT: beginFont(context, present, value); break;
  case HTML_IMG: beginImage(context, present, value); break;
  case HTML_P: beginParagraph(context, present, value); break;
  case HTML_PRE:
    context->current_info.tag_bits |= PRE_OPEN;
    f |= HT_PREFORMATTED;
    break;
  case HTML_TITLE: context->current_info.tag_bits |= TITLE_OPEN; break;
  default:
    if (isHeading(element)) {
      addLineBreak(context);
      setLevel(context, (unsigned)(40 - element));
      ht_formatStackPUSH(&context->format_stack, (unsigned)(40 - element), element);
    }
    break;
  }
}

void endElement(HT_CONTEXT *context, int element)
{
  if (context == nullptr) return;
  DISPLAY_FORMAT &f = context->current_info.current_format;
  unsigned ignored;
  switch (element) {
  case HTML_A: f &= ~(HT_BOOKMARK | HT_HYPERLINK); break;
  case HTML_B: f &= ~HT_BOLD; break;
  case HTML_I: f &= ~HT_ITALIC; break;
  case HTML_U: f &= ~HT_UNDERLINE; break;
  case HTML_STRIKE: f &= ~HT_STRIKE; break;
  case HTML_BIG: setLevel(context, (f & HT_LEVEL_MASK) - 1); break;
  case HTML_SMALL: setLevel(context, (f & HT_LEVEL_MASK) + 1); break;
  case HTML_BR: addLineBreak(context); break;
  case HTML_CENTER:
    addLineBreak(context);
    setAlignment(context, HT_ALIGN_LEFT);
    break;
  case HTML_FONT:
    ht_formatStackPOP(&context->format_stack, &ignored, HTML_FONT);
    levelFromStack(context);
    break;
  case HTML_P:
    setAlignment(context, HT_ALIGN_LEFT);
    paragraphBreak(context);
    break;
  case HTML_PRE:
    context->current_info.tag_bits &= ~PRE_OPEN;
    f &= ~HT_PREFORMATTED;
    break;
  case HTML_TITLE: context->current_info.tag_bits &= ~TITLE_OPEN; break;
  default:
    if (isHeading(element)) {
      addLineBreak(context);
      ht_formatStackPOP(&context->format_stack, &ignored, element);
      levelFromStack(context);
    }
    break;
  }
}

void addText(HT_CONTEXT *context, const char *text, int length)
{
  if (context == nullptr) return;
  unsigned long &bits = context->current_info.tag_bits;
  if (bits & TITLE_OPEN) {
    if (bits & TITLE_TAKEN) return;
    const HT_VALUE v = text != nullptr ? attribCopy(context, text, length) : HT_VALUE{nullptr, length};
    addAttributeElement(context, HT_KIND_TITLE, &v, 1, 0);
    bits |= TITLE_TAKEN;
    return;
  }
  if (text == nullptr || length < 1) return;
  if (bits & PRE_OPEN) {
    addPreformatted(context, text, length);
    return;
  }
  if (length == 1 && (unsigned char)text[0] < 0x20) return;
  if (HT_TAGDATA *e = addElement(context, context->current_info.current_format)) {
    e->tag_value.text_data = textCopy(context, text, length);
  }
}

void ht_addComment(HT_CONTEXT *context, const char *body, int length)
{
  if (context == nullptr || body == nullptr || length < 0) return;
  if (context->tag_list.current_tag >= HT_MAX_ELEMENTS) {
    ++s_refused;
    return;
  }
  const HT_VALUE v = attribCopy(context, body, length);
  if (v.value == nullptr) return; // no room in the attribute pool: the comment is dropped
  if (HT_TAGDATA *e = addElement(context, HT_KIND_COMMENT)) e->tag_value.text_data = v;
}

void unparsedBeginElement(HT_CONTEXT *context, const char *text, int length)
{
  if (context == nullptr || text == nullptr || length < 6 || std::strncmp(text, "!--", 3) != 0) return;
  ht_addComment(context, text + 3, length - 6);
}

void unparsedEndElement(HT_CONTEXT *, const char *, int) {}

void unparsedEntity(HT_CONTEXT *context, const char *name, int length)
{
  if (context == nullptr || name == nullptr || length < 1) return;
  std::string text = "&";
  text.append(name, (size_t)length - 1);
  if (HT_TAGDATA *e = addElement(context, context->current_info.current_format)) {
    e->tag_value.text_data = textCopy(context, text.data(), (long)text.size());
  }
}

// ---- Cursor and accessors ----

namespace {

const HT_TAGDATA *current(const HT_CONTEXT *c)
{
  if (c == nullptr) return nullptr;
  const int i = c->tag_list.current_tag;
  return i >= 0 && i < HT_MAX_ELEMENTS ? &c->tag_list.tag_data[i] : nullptr;
}

// Value k of the current element's attribute data, when mask bit is set.
const HT_VALUE *attribute(const HT_CONTEXT *c, int bit)
{
  const HT_TAGDATA *e = current(c);
  if (e == nullptr || !ht_isImageElement(e->tag_num) || e->tag_value.attrib_data.attrib_values == nullptr) return nullptr;
  const unsigned long mask = e->tag_value.attrib_data.attributes;
  if (!(mask & (1ul << bit))) return nullptr;
  const int place = __builtin_popcountl(mask & ((1ul << bit) - 1));
  return &e->tag_value.attrib_data.attrib_values[place];
}

// The one value of an anchor whose mask holds bit.
const HT_VALUE *anchorValue(const HT_CONTEXT *c, unsigned long bit)
{
  const HT_TAGDATA *e = current(c);
  // Only anchors hold attribute data here; a text's length shares the mask's place.
  const bool anchor = e != nullptr && (e->tag_num & HT_NOT_DISPLAYABLE) && !ht_isComment(e->tag_num) &&
                      !ht_isLineBreak(e->tag_num) && e->tag_num != HT_KIND_TITLE;
  if (!anchor || !(e->tag_value.attrib_data.attributes & bit)) return nullptr;
  return e->tag_value.attrib_data.attrib_values;
}

char *valueOf(const HT_VALUE *v) { return v != nullptr ? v->value : nullptr; }
long lengthOf(const HT_VALUE *v, long absent) { return v != nullptr ? v->len : absent; }

int readDimension(const HT_CONTEXT *c, int bit)
{
  const HT_VALUE *v = attribute(c, bit);
  if (v == nullptr || v->value == nullptr || v->len <= 0) return -1;
  char copy[54];
  const long n = v->len < 53 ? v->len : 53;
  std::memcpy(copy, v->value, (size_t)n);
  copy[n] = '\0';
  long value;
  // A picture's size comes from the page: negative sizes are unreadable, huge ones held at a sane bound.
  if (!readNumber(copy, &value) || value < 0) return -1;
  return value > 16384 ? 16384 : (int)value;
}

} // namespace

HT_BOOL ht_gotoFirstElement(HT_CONTEXT *context)
{
  if (context == nullptr) return 0;
  context->tag_list.current_tag = 0;
  return 1;
}

HT_BOOL ht_gotoNextElement(HT_CONTEXT *context)
{
  if (context == nullptr || context->tag_list.current_tag + 1 >= context->tag_list.last_tag) return 0;
  ++context->tag_list.current_tag;
  return 1;
}

HT_BOOL ht_gotoPrevElement(HT_CONTEXT *context)
{
  if (context == nullptr || context->tag_list.current_tag <= 0) return 0;
  --context->tag_list.current_tag;
  return 1;
}

HT_BOOL ht_gotoLastElement(HT_CONTEXT *context)
{
  if (context == nullptr) return 0;
  context->tag_list.current_tag = context->tag_list.last_tag - 1;
  return 1;
}

int ht_getCurrentElementIndex(const HT_CONTEXT *context)
{
  if (context == nullptr) return -1;
  const int i = context->tag_list.current_tag;
  return i >= 0 && i < context->tag_list.last_tag ? i : -1;
}

DISPLAY_FORMAT ht_getCurrentElement(const HT_CONTEXT *context)
{
  const HT_TAGDATA *e = current(context);
  return e != nullptr ? e->tag_num : 0;
}

char *ht_getCurrentElementText(const HT_CONTEXT *context)
{
  const HT_TAGDATA *e = current(context);
  return e != nullptr ? e->tag_value.text_data.value : nullptr;
}

long ht_getCurrentElementTextLen(const HT_CONTEXT *context)
{
  const HT_TAGDATA *e = current(context);
  return e != nullptr ? e->tag_value.text_data.len : 0;
}

char *ht_getCurrentElementHLink(const HT_CONTEXT *context) { return valueOf(anchorValue(context, 0x20)); }
long ht_getCurrentElementHLinkLen(const HT_CONTEXT *context) { return lengthOf(anchorValue(context, 0x20), 0); }
char *ht_getCurrentElementBMark(const HT_CONTEXT *context) { return valueOf(anchorValue(context, 0x100)); }
long ht_getCurrentElementBmarkLen(const HT_CONTEXT *context) { return lengthOf(anchorValue(context, 0x100), 0); }
char *ht_getCurrentImageSrcTxt(const HT_CONTEXT *context) { return valueOf(attribute(context, HTML_IMG_SRC)); }
long ht_getCurrentImageSrcTxtLen(const HT_CONTEXT *context) { return lengthOf(attribute(context, HTML_IMG_SRC), -1); }
char *ht_getCurrentImageAltTxt(const HT_CONTEXT *context) { return valueOf(attribute(context, HTML_IMG_ALT)); }
long ht_getCurrentImageAltTxtLen(const HT_CONTEXT *context) { return lengthOf(attribute(context, HTML_IMG_ALT), -1); }

void ht_getCurrentImageDim(const HT_CONTEXT *context, int *width, int *height)
{
  int w = readDimension(context, HTML_IMG_WIDTH), h = readDimension(context, HTML_IMG_HEIGHT);
  if (w < 0) w = h;
  if (h < 0) h = w;
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
}

const unsigned char *ht_getCurrentURL(const HT_CONTEXT *context) { return context != nullptr ? context->url : nullptr; }

// ---- Format stack ----

void ht_initFormatStack(FORMAT_STACK *stack)
{
  stack->stack[0] = 3;
  stack->top = 1;
  stack->size = 0;
}

HT_BOOL ht_formatStackPUSH(FORMAT_STACK *stack, unsigned level, int element)
{
  if (stack->top >= HT_FORMAT_STACK) return 0;
  stack->stack[stack->top++] = (level & 0xFF) | (isHeading(element) ? HEADING_ENTRY : 0);
  return 1;
}

void ht_formatStackPEEK(const FORMAT_STACK *stack, unsigned *out)
{
  *out = stack->top > 0 ? stack->stack[stack->top - 1] & 0xFF : 3;
}

HT_BOOL ht_formatStackPOP(FORMAT_STACK *stack, unsigned *out, int element)
{
  if (stack->top <= 0) return 0;
  *out = stack->stack[stack->top - 1] & 0xFF;
  const unsigned kind = isHeading(element) ? HEADING_ENTRY : 0;
  for (int i = stack->top - 1; i >= 0; --i) {
    if ((stack->stack[i] & HEADING_ENTRY) == kind) {
      std::memmove(&stack->stack[i], &stack->stack[i + 1], sizeof(unsigned) * (size_t)(stack->top - 1 - i));
      --stack->top;
      break;
    }
  }
  return 1;
}
