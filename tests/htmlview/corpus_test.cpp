// The page corpus (data/pages): each page's element list is a golden file (NAME.elements); beside it libxml2's own
// view of the page: the SAX events its HTML push parser delivers with the reader's settings (NAME.events), which
// show how it splits texts and entities, and the tree xmllint builds of it (NAME.tree, `xmllint --html --push
// --debug`; xmllint's --sax does not use the HTML parser), which shows where it implies or closes elements before
// the reader sees them. CORVAN_UPDATE_GOLDEN=1 rewrites all three.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <algorithm>
#include <vector>
#include <string>

#include <libxml/HTMLparser.h>

#include "htmlview/ht_sax.h"
#include "htmlview_test_util.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;

std::string pagesDir() { return std::string(CORVAN_TEST_DATA) + "/pages"; }

bool updating()
{
  const char *u = std::getenv("CORVAN_UPDATE_GOLDEN");
  return u != nullptr && *u == '1';
}

std::string readFile(const fs::path &p)
{
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void expectGoldenText(const fs::path &path, const std::string &actual)
{
  if (updating()) {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  ASSERT_TRUE(fs::exists(path)) << path;
  EXPECT_EQ(actual, readFile(path)) << path;
}

std::string xmllintTree(const fs::path &page)
{
  const std::string cmd = "cd '" + page.parent_path().string() + "' && xmllint --html --push --debug --nowarning '" +
                          page.filename().string() + "' 2>/dev/null";
  std::string out;
  if (FILE *p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// libxml2's SAX events of a page, one a line, its texts as they come.
std::string saxEvents(const fs::path &page)
{
  struct Log {
    static std::string text(const xmlChar *s, int n)
    {
      std::string q = "\"";
      for (int i = 0; i < n; ++i) {
        if (s[i] == '\n') {
          q += "\\n";
        } else if (s[i] == '"' || s[i] == '\\') {
          q += std::string("\\") + (char)s[i];
        } else {
          q += (char)s[i];
        }
      }
      return q + "\"";
    }
    static std::string &out(void *ctx) { return *static_cast<std::string *>(ctx); }
  };
  htmlSAXHandler sax{};
  sax.startElement = [](void *ctx, const xmlChar *name, const xmlChar **attrs) {
    std::string &o = Log::out(ctx);
    o += std::string("start ") + (const char *)name;
    for (int i = 0; attrs != nullptr && attrs[i] != nullptr; i += 2) {
      o += std::string(" ") + (const char *)attrs[i];
      if (attrs[i + 1] != nullptr) o += "=" + Log::text(attrs[i + 1], (int)xmlStrlen(attrs[i + 1]));
    }
    o += "\n";
  };
  sax.endElement = [](void *ctx, const xmlChar *name) { Log::out(ctx) += std::string("end ") + (const char *)name + "\n"; };
  sax.characters = [](void *ctx, const xmlChar *ch, int n) { Log::out(ctx) += "characters " + Log::text(ch, n) + "\n"; };
  sax.ignorableWhitespace = [](void *ctx, const xmlChar *ch, int n) {
    Log::out(ctx) += "whitespace " + Log::text(ch, n) + "\n";
  };
  sax.comment = [](void *ctx, const xmlChar *v) { Log::out(ctx) += "comment " + Log::text(v, (int)xmlStrlen(v)) + "\n"; };
  std::string log;
  htmlParserCtxtPtr p = htmlCreatePushParserCtxt(&sax, &log, nullptr, 0, nullptr, (xmlCharEncoding)ht_saxEncoding());
  if (p == nullptr) return "no parser\n";
  htmlCtxtUseOptions(p, ht_saxOptions());
  const std::string bytes = readFile(page);
  for (size_t at = 0; at < bytes.size(); at += 512) {
    htmlParseChunk(p, bytes.data() + at, (int)std::min<size_t>(512, bytes.size() - at), 0);
  }
  htmlParseChunk(p, nullptr, 0, 1);
  htmlFreeParserCtxt(p);
  return log;
}

std::vector<fs::path> pages()
{
  std::vector<fs::path> v;
  for (const auto &e : fs::directory_iterator(pagesDir())) {
    if (e.path().extension() == ".htm") v.push_back(e.path());
  }
  std::sort(v.begin(), v.end());
  return v;
}

TEST(HtmlCorpus, ElementListsMatchTheirGoldenFiles)
{
  const auto list = pages();
  ASSERT_GE(list.size(), 12u);
  for (const fs::path &page : list) {
    ParsedPage parsed;
    ASSERT_TRUE(ht_parseFile(("file://" + fs::absolute(page).string()).c_str(), parsed.ctx.get())) << page;
    fs::path golden = page;
    expectGoldenText(golden.replace_extension(".elements"), htElementList(parsed.ctx.get()));
  }
}

TEST(HtmlCorpus, LibxmlEventsAndTreesMatchTheirGoldenFiles)
{
  for (const fs::path &page : pages()) {
    fs::path golden = page;
    expectGoldenText(golden.replace_extension(".events"), saxEvents(page));
    expectGoldenText(golden.replace_extension(".tree"), xmllintTree(page));
  }
}

// What libxml2 does to the pages before the reader sees them, stated where it changes the list.
TEST(HtmlCorpus, ParserRepairsStatedInTheLists)
{
  auto elements = [](const char *name) { return readFile(fs::path(pagesDir()) / name); };
  // Bare text at the top is put into an implied paragraph: two breaks before it.
  EXPECT_EQ(elements("bare_text.elements").rfind("00600000 break\n00600000 break\n80000003 text \"bare text \"", 0), 0u);
  // A heading inside a paragraph closes the paragraph first: the paragraph's breaks come before the heading's.
  EXPECT_NE(elements("heading_in_p.elements").find("80000003 text \"para \"\n00600000 break\n00600000 break\n"
                                                   "00600000 break\n80000004 text \"head\""),
            std::string::npos);
  // A new paragraph closes an open italic (and a table cell a bold): the texts after them are plain.
  EXPECT_NE(elements("malformed.elements").find("90000003 text \"italic \"\n00600000 break\n00600000 break\n"
                                                "80000003 text \"next para \""),
            std::string::npos);
  EXPECT_NE(elements("malformed.elements").find("A0000003 text \"one\"\n80000003 text \"two\""), std::string::npos);
  // A resolved "&amp;" before letters reaches the reader as a bare "&": it splits like an unknown entity.
  EXPECT_NE(elements("entity.elements").find("80000003 text \"&co\""), std::string::npos);
}

} // namespace
