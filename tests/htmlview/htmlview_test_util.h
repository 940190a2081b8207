// Shared by the page viewer's tests: pages written to a scratch folder, parsed, and their element lists as text.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "htmlview/ht_reader.h"
#include "htmlview/ht_services.h"
#include "htmlview/htk_toolkit.h"

// A scratch folder of the test process, removed at exit.
inline const std::string &htScratch()
{
  static char name[] = "/tmp/htmlview_test_XXXXXX"; // outlives the exit handler, unlike a string
  static const std::string dir = [] {
    if (mkdtemp(name) == nullptr) return std::string("/tmp");
    std::atexit([] { std::filesystem::remove_all(name); });
    return std::string(name);
  }();
  return dir;
}

inline std::string htWriteFile(const std::string &name, const std::string &bytes)
{
  const std::string path = htScratch() + "/" + name;
  FILE *f = std::fopen(path.c_str(), "wb");
  if (f != nullptr) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return path;
}

// A context emptied as the page record does it (the context is large: keep it off the stack).
struct ParsedPage {
  std::unique_ptr<HT_CONTEXT> ctx = std::make_unique<HT_CONTEXT>();
  ParsedPage() { ht_initHTContext(ctx.get()); }
  ~ParsedPage() { ht_resetHTContext(ctx.get()); }
  HT_BOOL parse(const std::string &html, const char *name = "page.htm")
  {
    const std::string path = htWriteFile(name, html);
    return ht_parseFile(("file://" + path).c_str(), ctx.get());
  }
  const HT_TAGDATA &at(int i) const { return ctx->tag_list.tag_data[i]; }
  int count() const { return ctx->tag_list.last_tag; }
};

// One line per element: its kind word and what it holds.
inline std::string htElementList(const HT_CONTEXT *c)
{
  std::string out;
  auto quoted = [](const char *s, long n) {
    if (s == nullptr) return std::string("(none, ") + std::to_string(n) + ")";
    std::string q = "\"";
    for (long i = 0; i < n; ++i) {
      const unsigned char ch = (unsigned char)s[i];
      if (ch < 0x20 || ch >= 0x7F || ch == '"' || ch == '\\') {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", ch);
        q += hex;
      } else {
        q += (char)ch;
      }
    }
    return q + "\"";
  };
  for (int i = 0; i < c->tag_list.last_tag; ++i) {
    const HT_TAGDATA &e = c->tag_list.tag_data[i];
    char head[32];
    std::snprintf(head, sizeof head, "%08X", e.tag_num);
    out += head;
    const DISPLAY_FORMAT f = e.tag_num;
    if (f == HT_KIND_LINE_BREAK) {
      out += " break";
    } else if (f == HT_KIND_COMMENT) {
      out += " comment " + quoted(e.tag_value.text_data.value, e.tag_value.text_data.len);
    } else if (f == HT_KIND_TITLE || (f & (HT_NOT_DISPLAYABLE | HT_IMAGE))) {
      const HT_ATTRIB_DATA &a = e.tag_value.attrib_data;
      out += f == HT_KIND_TITLE ? " title" : (f & HT_IMAGE) ? " image" : " anchor";
      char mask[24];
      std::snprintf(mask, sizeof mask, " mask %lX", a.attributes);
      out += mask;
      const int n = f == HT_KIND_TITLE ? 1 : __builtin_popcountl(a.attributes);
      for (int k = 0; k < n && a.attrib_values != nullptr; ++k) {
        out += " " + quoted(a.attrib_values[k].value, a.attrib_values[k].len);
      }
    } else {
      out += " text " + quoted(e.tag_value.text_data.value, e.tag_value.text_data.len);
    }
    out += "\n";
  }
  return out;
}

// A page record over the toolkit with the 9 x 15 font in rack slot 2, as the unit installs it.
struct ToolkitPage {
  std::unique_ptr<HTML_PAGE_INFO> page = std::make_unique<HTML_PAGE_INFO>();
  explicit ToolkitPage(int wrap = STANDARD_WRAP)
  {
    static FONT font;
    static const bool installed = [] {
      fnt_INIT_Daravazos09x15(&font);
      return gr_AddFont(&font, 2) == CL_SUCCESS;
    }();
    EXPECT_TRUE(installed);
    EXPECT_EQ(htk_initToolKit(wrap), HTK_SUCCESS);
    EXPECT_EQ(htk_initHtml_Page_Info(page.get()), HTK_SUCCESS);
  }
  ~ToolkitPage()
  {
    htk_initHtml_Page_Info(page.get()); // releases the reader's value arrays
    htk_initToolKit(STANDARD_WRAP);
  }
  PAGE_DETAILS &details() { return page->displayinfo.page_details; }
  void margins(SINT left, SINT right)
  {
    htk_setLMargin(&details(), left);
    htk_setRMargin(&details(), right);
  }
  HTK_RESULT load(const std::string &html, SINT w = 400, SINT h = 369)
  {
    const std::string path = htWriteFile("layout.htm", html);
    const PIXELDIM dim{w, h};
    return htk_loadPage(&dim, path.c_str(), page.get());
  }
  SINT count() const { return page->displayinfo.num_display_elements; }
  const DISPLAY_ELEMENT &el(int i) const { return page->displayinfo.display_elements[i]; }
  std::string text(int i) const
  {
    const DISPLAY_ELEMENT &e = el(i);
    return e.limits.text != nullptr ? std::string(e.limits.text, (size_t)e.limits.len) : std::string();
  }
};
