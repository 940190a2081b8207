#include "htmlview/ht_sax.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

#include "htmlview/ht_reader.h"
#include "htmlview/ht_services.h"
#include "htmlview/pb_file.h"

namespace {

constexpr int BLOCK = 512;
// Stands for a character the 8-bit font cannot show.
constexpr char SUBSTITUTE = '?';

struct NameNumber {
  const char *name;
  int number;
};

const NameNumber kElements[] = {
    {"a", HTML_A}, {"b", HTML_B}, {"big", HTML_BIG}, {"br", HTML_BR}, {"center", HTML_CENTER},
    {"font", HTML_FONT}, {"h1", 34}, {"h2", 35}, {"h3", 36}, {"h4", 37}, {"h5", 38}, {"h6", 39},
    {"i", HTML_I}, {"img", HTML_IMG}, {"p", HTML_P}, {"pre", HTML_PRE}, {"small", HTML_SMALL},
    {"strike", HTML_STRIKE}, {"title", HTML_TITLE}, {"u", HTML_U},
};

struct Adapter {
  HT_CONTEXT *context;
  std::string text; // characters collected since the last tag, one byte per character
};

// UTF-8 from the parser back to one byte per character.
void appendLatin1(std::string *out, const xmlChar *s, int len)
{
  for (int i = 0; i < len;) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      out->push_back((char)c);
      ++i;
      continue;
    }
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    unsigned long cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : c & 0x1F;
    int k = 1;
    for (; k <= extra && i + k < len && (s[i + k] & 0xC0) == 0x80; ++k) cp = cp << 6 | (s[i + k] & 0x3F);
    if (extra == 0 || k <= extra) {
      out->push_back(SUBSTITUTE); // a broken sequence
      i += k;
      continue;
    }
    out->push_back(cp <= 0xFF ? (char)cp : SUBSTITUTE);
    i += k;
  }
}

std::string latin1(const xmlChar *s)
{
  std::string out;
  if (s != nullptr) appendLatin1(&out, s, (int)std::strlen((const char *)s));
  return out;
}

bool nameStart(char c) { return std::isalpha((unsigned char)c) != 0; }
bool nameChar(char c) { return std::isalnum((unsigned char)c) != 0 || c == '.' || c == '-' || c == '_'; }

// Hands the collected text on as one piece, with each "&name" left by the parser as an element of its own.
void flush(Adapter *a)
{
  if (a->text.empty()) return;
  const std::string s = std::move(a->text);
  a->text.clear();
  size_t start = 0, i = 0;
  while (i < s.size()) {
    if (s[i] != '&' || i + 1 >= s.size() || !nameStart(s[i + 1])) {
      ++i;
      continue;
    }
    if (i > start) addText(a->context, s.data() + start, (int)(i - start));
    size_t j = i + 1;
    while (j < s.size() && nameChar(s[j])) ++j;
    unparsedEntity(a->context, s.data() + i + 1, (int)(j - i));
    if (j < s.size() && s[j] == ';') ++j;
    start = i = j;
  }
  if (start < s.size()) addText(a->context, s.data() + start, (int)(s.size() - start));
}

std::string lower(const xmlChar *name)
{
  std::string s = name != nullptr ? (const char *)name : "";
  for (char &c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

void onStart(void *ctx, const xmlChar *name, const xmlChar **attrs)
{
  auto *a = static_cast<Adapter *>(ctx);
  flush(a);
  const int element = ht_elementNumber(lower(name).c_str());
  if (element < 0) return;
  HT_BOOL present[HT_MAX_ATTRIBUTES] = {};
  std::string values[HT_MAX_ATTRIBUTES];
  const char *value[HT_MAX_ATTRIBUTES] = {};
  for (int i = 0; attrs != nullptr && attrs[i] != nullptr; i += 2) {
    const int n = ht_attributeNumber(element, lower(attrs[i]).c_str());
    if (n < 0 || present[n]) continue; // a repeated attribute: the first counts
    present[n] = 1;
    if (attrs[i + 1] != nullptr) {
      values[n] = latin1(attrs[i + 1]);
      value[n] = values[n].c_str();
    }
  }
  beginElement(a->context, element, present, value);
}

void onEnd(void *ctx, const xmlChar *name)
{
  auto *a = static_cast<Adapter *>(ctx);
  flush(a);
  const int element = ht_elementNumber(lower(name).c_str());
  // libxml2 closes every empty element (BR, IMG) at once; a page's BR is one line break, not two.
  if (element >= 0 && element != HTML_BR && element != HTML_IMG) endElement(a->context, element);
}

void onCharacters(void *ctx, const xmlChar *ch, int len) { appendLatin1(&static_cast<Adapter *>(ctx)->text, ch, len); }

void onComment(void *ctx, const xmlChar *value)
{
  auto *a = static_cast<Adapter *>(ctx);
  flush(a);
  const std::string body = latin1(value);
  ht_addComment(a->context, body.data(), (int)body.size());
}

void onEndDocument(void *ctx) { flush(static_cast<Adapter *>(ctx)); }

// Parser messages are not the unit's business: a page is shown as far as it reads.
void quiet(void *, const char *, ...) {}

htmlSAXHandler handler()
{
  htmlSAXHandler sax{};
  sax.startElement = onStart;
  sax.endElement = onEnd;
  sax.characters = onCharacters;
  sax.ignorableWhitespace = onCharacters;
  sax.comment = onComment;
  sax.endDocument = onEndDocument;
  sax.warning = quiet;
  sax.error = quiet;
  return sax;
}

// The parse of one page; feed() takes the file's blocks in order.
class PageParser {
 public:
  explicit PageParser(HT_CONTEXT *context) : adapter_{context, {}}, sax_(handler())
  {
    parser_ = htmlCreatePushParserCtxt(&sax_, &adapter_, nullptr, 0, nullptr, (xmlCharEncoding)ht_saxEncoding());
    if (parser_ != nullptr) htmlCtxtUseOptions(parser_, ht_saxOptions());
  }
  ~PageParser()
  {
    if (parser_ != nullptr) htmlFreeParserCtxt(parser_);
  }
  PageParser(const PageParser &) = delete;
  PageParser &operator=(const PageParser &) = delete;
  bool ok() const { return parser_ != nullptr; }
  void feed(const char *block, int n) { htmlParseChunk(parser_, block, n, 0); }
  void finish()
  {
    htmlParseChunk(parser_, nullptr, 0, 1);
    flush(&adapter_);
  }

 private:
  Adapter adapter_;
  htmlSAXHandler sax_;
  htmlParserCtxtPtr parser_ = nullptr;
};

} // namespace

int ht_elementNumber(const char *name)
{
  for (const NameNumber &e : kElements) {
    if (std::strcmp(e.name, name) == 0) return e.number;
  }
  return -1;
}

int ht_attributeNumber(int element, const char *name)
{
  static const struct {
    int element;
    const char *name;
    int number;
  } kAttributes[] = {
      {HTML_A, "href", HTML_A_HREF},          {HTML_A, "name", HTML_A_NAME},
      {HTML_FONT, "size", HTML_FONT_SIZE},    {HTML_IMG, "align", HTML_IMG_ALIGN},
      {HTML_IMG, "alt", HTML_IMG_ALT},        {HTML_IMG, "height", HTML_IMG_HEIGHT},
      {HTML_IMG, "src", HTML_IMG_SRC},        {HTML_IMG, "width", HTML_IMG_WIDTH},
      {HTML_P, "align", HTML_P_ALIGN},
  };
  for (const auto &a : kAttributes) {
    if (a.element == element && std::strcmp(a.name, name) == 0) return a.number;
  }
  return -1;
}

int ht_saxEncoding() { return XML_CHAR_ENCODING_8859_1; }

int ht_saxOptions()
{
  return HTML_PARSE_NONET | HTML_PARSE_NOIMPLIED | HTML_PARSE_NODEFDTD | HTML_PARSE_IGNORE_ENC | HTML_PARSE_NOERROR |
         HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER;
}

void ht_saxInit() { xmlInitParser(); }

void ht_saxShutdown() {}

bool ht_saxReadFile(const char *localFile, HT_CONTEXT *context, bool *readFailed)
{
  HT_FILE file{};
  if (pb_fileopen(localFile, &file) != 0) {
    ht_log("page reader: fopen %s: %s", localFile, std::strerror(errno));
    return false;
  }
  const HT_MEDIA media = ht_mediaOfFile(localFile);
  unsigned char block[BLOCK];
  if (media == HT_MEDIA_HTML) {
    PageParser parser(context);
    if (parser.ok()) {
      for (int n; (n = fillBuffer(block, BLOCK, &file)) > 0;) parser.feed((const char *)block, n);
      parser.finish();
    } else {
      ht_log("page reader: no parser for %s", localFile);
    }
  } else if (media == HT_MEDIA_TEXT) {
    for (int n; (n = fillBuffer(block, BLOCK, &file)) > 0;) addText(context, (const char *)block, n);
  }
  if (pb_fileclose(&file) != 0) ht_log("page reader: closing %s failed", localFile);
  if (file.error != 0) ht_log("page reader: reading %s failed", localFile);
  *readFailed = file.error != 0;
  return true;
}

void ht_saxReadMemory(const char *bytes, int length, HT_CONTEXT *context)
{
  PageParser parser(context);
  if (!parser.ok()) return;
  for (int at = 0; at < length; at += BLOCK) parser.feed(bytes + at, length - at < BLOCK ? length - at : BLOCK);
  parser.finish();
}
