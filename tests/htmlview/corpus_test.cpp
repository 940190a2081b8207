// The page corpus (data/pages): each page's element list is a golden file (NAME.elements), and beside it the tree
// libxml2 itself builds of the page (NAME.tree, `xmllint --html --push --debug`), which shows where the parser
// implies or closes elements before the reader sees them. CORVAN_UPDATE_GOLDEN=1 rewrites both.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <algorithm>
#include <vector>
#include <string>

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

TEST(HtmlCorpus, LibxmlTreesMatchTheirGoldenFiles)
{
  for (const fs::path &page : pages()) {
    fs::path golden = page;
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
  // A resolved "&amp;" before letters reaches the reader as a bare "&": it splits like an unknown entity.
  EXPECT_NE(elements("entity.elements").find("80000003 text \"&co\""), std::string::npos);
}

} // namespace
