// The reader's rules, from real markup through libxml2 and, where the parser would change the input first, through
// the reader's calls directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "htmlview/ht_sax.h"
#include "htmlview/ht_services.h"
#include "htmlview_test_util.h"

namespace {

struct ReaderCase {
  const char *name;
  const char *html;
  const char *elements; // htElementList of the parse
};

// Format words: left 0x80000000 | level, centre 0xC0000000.
const ReaderCase kCases[] = {
    {"justify in any case is left", "<p align=JuStIfY>x</p>",
     "00600000 break\n00600000 break\n80000003 text \"x\"\n00600000 break\n00600000 break\n"},
    {"Center is centred", "<p align=Center>x</p>y",
     "00600000 break\n00600000 break\nC0000003 text \"x\"\n00600000 break\n00600000 break\n80000003 text \"y\"\n"},
    {"heading holding A, then the level below", "<h2>A</h2>b",
     "00600000 break\n80000005 text \"A\"\n00600000 break\n80000003 text \"b\"\n"},
    {"FONT SIZE 9 is 6", "<font size=9>x</font>y", "80000006 text \"x\"\n80000003 text \"y\"\n"},
    {"SIZE without a number pushes the current level", "<font size=5><font size=big>a</font>b</font>c",
     "80000005 text \"a\"\n80000005 text \"b\"\n80000003 text \"c\"\n"},
    {"HREF without a value", "<a href>x</a>",
     "82200003 anchor mask 20 \"FILE-NOT-FOUND.htm\"\n82000003 text \"x\"\n"},
    {"bookmark", "<a name=top>x</a>", "81200003 anchor mask 100 \"top\"\n81000003 text \"x\"\n"},
    {"comment body", "a<!-- note -->b", "80000003 text \"a\"\n00240000 comment \" note \"\n80000003 text \"b\"\n"},
    {"unknown entity is its own element without the semicolon", "a &zz; b",
     "80000003 text \"a \"\n80000003 text \"&zz\"\n80000003 text \" b\"\n"},
    {"unknown entity right after a tag", "<b>&zz;</b>", "A0000003 text \"&zz\"\n"},
    {"resolved &amp; before letters splits the same way", "x&amp;co y",
     "80000003 text \"x\"\n80000003 text \"&co\"\n80000003 text \" y\"\n"},
    {"known entities are characters of the 8-bit set", "caf&eacute; &euro;5",
     "80000003 text \"caf\\xE9 ?5\"\n"},
    {"page bytes stay one to one whatever the page says of its encoding",
     "<meta http-equiv=Content-Type content=\"text/html; charset=utf-8\"><meta charset=utf-8>caf\xE9 \xC3\xA9",
     "80000003 text \"caf\\xE9 \\xC3\\xA9\"\n"},
    {"second title adds nothing", "<title>One</title><title>Two</title>x",
     "04200000 title mask 0 \"One\"\n80000003 text \"x\"\n"},
    {"PRE line without a line feed is not stored", "<pre>l1\nl2</pre>",
     "8010005D text \"l1\"\n00600000 break\n"},
    {"PRE: an empty first line gives only its break, control characters are left out", "<pre>\na\tb\n\nc\n</pre>",
     "00600000 break\n8010005D text \"ab\"\n00600000 break\n8010005D text \"\"\n00600000 break\n8010005D text \"c\"\n00600000 break\n"},
    {"styles and their ends", "<b><i><u><strike>s</strike></u></i></b>t", "B8080003 text \"s\"\n80000003 text \"t\"\n"},
    {"BIG and SMALL", "<big><big><big><big>x</big></big></big></big><small><small><small>y</small></small></small>",
     "80000006 text \"x\"\n80000001 text \"y\"\n"},
    {"CENTER and BR", "<center>c</center><br>",
     "00600000 break\nC0000003 text \"c\"\n00600000 break\n00600000 break\n"},
    {"image attributes in number order", "<img width=40 src=\"p.png\" alt='a' border=1 align=left>",
     "80800003 image mask 10803 \"left\" \"a\" \"p.png\" \"40\"\n"},
    {"tags in capitals", "<B>x</B><A HREF=\"t.htm\">y</A>",
     "A0000003 text \"x\"\n82200003 anchor mask 20 \"t.htm\"\n82000003 text \"y\"\n"},
    {"unknown markup gives its text only", "<table><tr><td>a</td><td>b</td></tr></table>",
     "80000003 text \"a\"\n80000003 text \"b\"\n"},
};

TEST(HtmlReader, Rules)
{
  for (const ReaderCase &c : kCases) {
    ParsedPage page;
    // Inside a body: bare top-level text would be wrapped in an implied paragraph (see the page corpus).
    ASSERT_TRUE(page.parse(std::string("<body>") + c.html)) << c.name;
    EXPECT_EQ(htElementList(page.ctx.get()), c.elements) << c.name;
  }
}

// Fresh context, as ht_parseFile sets it up, for the calls made directly.
struct Direct : ParsedPage {
  Direct()
  {
    ctx->current_info.current_format = HT_ALIGN_LEFT | 3;
    ctx->current_info.tag_bits = 0;
    ht_initFormatStack(&ctx->format_stack);
  }
  ~Direct() { ctx->tag_list.last_tag = std::max(ctx->tag_list.last_tag, ctx->tag_list.current_tag); } // all released
  std::string list()
  {
    ctx->tag_list.last_tag = ctx->tag_list.current_tag;
    return htElementList(ctx.get());
  }
};

TEST(HtmlReader, TextCopyAndSingleControlCharacter)
{
  Direct d;
  addText(d.ctx.get(), "a\x01\x02" "b", 4);
  addText(d.ctx.get(), "\x01", 1); // alone: ignored
  addText(d.ctx.get(), "", 0);
  addText(d.ctx.get(), nullptr, 3);
  addText(d.ctx.get(), "\x01\x01", 2); // two are a space
  EXPECT_EQ(d.list(), "80000003 text \"a b\"\n80000003 text \" \"\n");
}

TEST(HtmlReader, CommentFromUnparsedElement)
{
  Direct d;
  const char text[] = "!-- note -->";
  unparsedBeginElement(d.ctx.get(), text, (int)std::strlen(text));
  unparsedBeginElement(d.ctx.get(), "!DOCTYPE html", 13);
  EXPECT_EQ(d.list(), "00240000 comment \" note \"\n");
}

TEST(HtmlReader, FullPoolsKeepLengthsAndDropComments)
{
  Direct d;
  const std::string big(5000, 'x');
  addText(d.ctx.get(), big.data(), 5000);
  addText(d.ctx.get(), big.data(), 5000);
  addText(d.ctx.get(), big.data(), 5000); // 15,000 would pass the pool
  const HT_TAGDATA &third = d.at(2);
  EXPECT_EQ(third.tag_value.text_data.value, nullptr);
  EXPECT_EQ(third.tag_value.text_data.len, 5000);
  EXPECT_EQ(d.ctx->text_data.current_pos, 10000);

  const std::string body(250, 'c');
  for (int i = 0; i < 12; ++i) ht_addComment(d.ctx.get(), body.data(), 250); // 11 fit
  EXPECT_EQ(d.ctx->tag_list.current_tag, 3 + 11);
  const int rest = (int)(HT_ATTRIB_POOL - d.ctx->attrib_data.current_pos) - 1;
  ht_addComment(d.ctx.get(), body.data(), rest); // fills the pool
  ht_addComment(d.ctx.get(), "c", 1);            // dropped
  EXPECT_EQ(d.ctx->tag_list.current_tag, 3 + 12);
  EXPECT_EQ(d.ctx->attrib_data.current_pos, HT_ATTRIB_POOL);
  // A later anchor's target is NULL: the layout refuses such a link.
  HT_BOOL present[HT_MAX_ATTRIBUTES] = {};
  const char *value[HT_MAX_ATTRIBUTES] = {};
  present[HTML_A_HREF] = 1;
  value[HTML_A_HREF] = "far.htm";
  beginElement(d.ctx.get(), HTML_A, present, value);
  d.ctx->tag_list.current_tag--;
  EXPECT_EQ(ht_getCurrentElementHLink(d.ctx.get()), nullptr);
  d.ctx->tag_list.current_tag++;
}

TEST(HtmlReader, ThreeThousandElementsKeepTwoThousand)
{
  ParsedPage page;
  page.ctx->attrib_data.current_pos = 0;
  std::string html;
  for (int i = 0; i < 3000; ++i) html += "<br>";
  ASSERT_TRUE(page.parse(html));
  EXPECT_EQ(page.count(), HT_MAX_ELEMENTS);
  EXPECT_EQ(page.ctx->attrib_data.current_pos, 0); // the field behind the list is untouched
  EXPECT_EQ(page.at(HT_MAX_ELEMENTS - 1).tag_num, HT_KIND_LINE_BREAK);
}

TEST(HtmlReader, FormatStack)
{
  FORMAT_STACK s;
  ht_initFormatStack(&s);
  unsigned out = 0;
  ASSERT_TRUE(ht_formatStackPUSH(&s, 5, HTML_H1 + 1));
  ASSERT_TRUE(ht_formatStackPUSH(&s, 2, HTML_FONT));
  // Popping the heading takes the heading entry and moves the FONT entry down.
  ASSERT_TRUE(ht_formatStackPOP(&s, &out, HTML_H1 + 1));
  EXPECT_EQ(out, 2u);
  EXPECT_EQ(s.top, 2);
  ht_formatStackPEEK(&s, &out);
  EXPECT_EQ(out, 2u);
  ASSERT_TRUE(ht_formatStackPOP(&s, &out, HTML_H1)); // no heading entry: nothing removed
  EXPECT_EQ(s.top, 2);
  ASSERT_TRUE(ht_formatStackPOP(&s, &out, HTML_FONT));
  ASSERT_TRUE(ht_formatStackPOP(&s, &out, HTML_FONT));
  EXPECT_FALSE(ht_formatStackPOP(&s, &out, HTML_FONT));
  ht_formatStackPEEK(&s, &out);
  EXPECT_EQ(out, 3u); // empty
  ht_initFormatStack(&s);
  for (int i = 1; i < HT_FORMAT_STACK; ++i) ASSERT_TRUE(ht_formatStackPUSH(&s, 4, HTML_FONT));
  EXPECT_FALSE(ht_formatStackPUSH(&s, 6, HTML_FONT)); // refused
  EXPECT_EQ(s.top, HT_FORMAT_STACK);
}

TEST(HtmlReader, CursorAccessorsAndImageSizes)
{
  ParsedPage page;
  ASSERT_TRUE(page.parse("<img height=20 alt=x src=a.png><img width=abc><img width=7 height=-3><img>"));
  HT_CONTEXT *c = page.ctx.get();
  EXPECT_STREQ((const char *)ht_getCurrentURL(c), ("file://" + htScratch() + "/page.htm").c_str());
  int w, h;
  ASSERT_TRUE(ht_gotoFirstElement(c));
  ht_getCurrentImageDim(c, &w, &h);
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(20, 20)); // one known size serves for both
  EXPECT_STREQ(ht_getCurrentImageSrcTxt(c), "a.png");
  EXPECT_EQ(ht_getCurrentImageAltTxtLen(c), 1);
  ASSERT_TRUE(ht_gotoNextElement(c));
  ht_getCurrentImageDim(c, &w, &h);
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(-1, -1));
  EXPECT_EQ(ht_getCurrentImageSrcTxt(c), nullptr);
  EXPECT_EQ(ht_getCurrentImageSrcTxtLen(c), -1);
  ASSERT_TRUE(ht_gotoNextElement(c));
  ht_getCurrentImageDim(c, &w, &h);
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(7, 7)); // a negative size is unreadable
  ASSERT_TRUE(ht_gotoLastElement(c));
  EXPECT_EQ(ht_getCurrentElementIndex(c), 3);
  EXPECT_FALSE(ht_gotoNextElement(c));
  ASSERT_TRUE(ht_gotoPrevElement(c));
  EXPECT_EQ(ht_getCurrentElementIndex(c), 2);
}

TEST(HtmlReader, PagesThatGiveNoElements)
{
  ParsedPage page;
  EXPECT_TRUE(page.parse("<b>not read</b>", "picture.jpg"));
  EXPECT_EQ(page.count(), 0);
  EXPECT_TRUE(ht_parseFile(("file://" + htScratch() + "/missing.pbp").c_str(), page.ctx.get()));
  EXPECT_EQ(page.count(), 0);
  EXPECT_FALSE(ht_parseFile("relative.pbp", page.ctx.get()));
  EXPECT_FALSE(ht_parseFile(("file:///" + std::string(300, 'a') + ".pbp").c_str(), page.ctx.get()));
}

TEST(HtmlReader, PlainTextPage)
{
  ParsedPage page;
  ASSERT_TRUE(page.parse("one <b>\ntwo", "note.txt"));
  EXPECT_EQ(htElementList(page.ctx.get()), "80000003 text \"one <b> two\"\n");
}

} // namespace

namespace {

// libxml2 hands long texts over in pieces (and across the 512-byte blocks): the reader still gets one text.
TEST(HtmlReader, LongTextAcrossBlocksIsOneElement)
{
  ParsedPage page;
  const std::string words = std::string(1500, 'x') + " " + std::string(1500, 'y');
  ASSERT_TRUE(page.parse("<body>" + words + "<br></body>"));
  ASSERT_EQ(page.count(), 2);
  EXPECT_EQ(std::string(page.at(0).tag_value.text_data.value, (size_t)page.at(0).tag_value.text_data.len), words);
}

} // namespace

namespace {

std::vector<std::string> g_lines;

// What a page file did wrong reaches the unit's log through the services the caller installs.
TEST(HtmlReader, FaultsOfAPageAreLogged)
{
  static const HT_SERVICES services = {
      .pfMalloc = std::malloc,
      .pfFree = std::free,
      .pfFeof = std::feof,
      .pfFclose = std::fclose,
      .pfLog = [](const char *line) { g_lines.emplace_back(line); },
      .pfReadFailed = nullptr,
  };
  ht_setServices(&services);
  g_lines.clear();
  {
    ParsedPage page;
    page.ctx->tag_list.last_tag = 0;
    EXPECT_TRUE(ht_parseFile(("file://" + htScratch() + "/gone.pbp").c_str(), page.ctx.get()));
    std::string many = "<body>";
    for (int i = 0; i < 2100; ++i) many += "<br>";
    EXPECT_TRUE(page.parse(many));
    EXPECT_FALSE(ht_parseFile(("file:///" + std::string(300, 'a')).c_str(), page.ctx.get()));
  }
  ht_setServices(nullptr);
  ASSERT_EQ(g_lines.size(), 3u);
  EXPECT_EQ(g_lines[0], "page reader: fopen " + htScratch() + "/gone.pbp: No such file or directory");
  EXPECT_EQ(g_lines[1], "page reader: file://" + htScratch() + "/page.htm holds more than 2000 elements; 100 refused");
  EXPECT_EQ(g_lines[2], "page reader: URL of 308 characters refused (at most 255)");
}

// A read that fails (here: a folder in place of the page) is logged and handed to the unit after the file is closed,
// with the element list complete, so the handler may throw past the reader.
TEST(HtmlReader, FailedReadReachesTheUnitsHandler)
{
  struct Failed {};
  static const HT_SERVICES services = {
      .pfMalloc = std::malloc,
      .pfFree = std::free,
      .pfFeof = std::feof,
      .pfFclose = std::fclose,
      .pfLog = [](const char *line) { g_lines.emplace_back(line); },
      .pfReadFailed = [](const char *file) { g_lines.emplace_back(std::string("failed ") + file); throw Failed{}; },
  };
  const std::string dir = htScratch() + "/folder.pbp";
  std::filesystem::create_directories(dir);
  ht_setServices(&services);
  g_lines.clear();
  {
    ParsedPage page;
    EXPECT_THROW(ht_parseFile(("file://" + dir).c_str(), page.ctx.get()), Failed);
    EXPECT_EQ(page.count(), 0);
  }
  ht_setServices(nullptr);
  EXPECT_EQ(g_lines, (std::vector<std::string>{"page reader: reading " + dir + " failed", "failed " + dir}));
}

} // namespace
