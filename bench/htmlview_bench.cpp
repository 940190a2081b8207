// The page viewer: parse and layout of a page of 2,000 elements holding 600 hyperlinks, and one draw of it into a
// 400 x 369 context.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "htmlview/htk_toolkit.h"

namespace {

struct Page {
  std::string path;
  std::unique_ptr<HTML_PAGE_INFO> page = std::make_unique<HTML_PAGE_INFO>();
  FONT font{};
  UINT16 palette[256]{};

  Page()
  {
    char dir[] = "/tmp/htmlview_bench_XXXXXX";
    path = std::string(mkdtemp(dir)) + "/page.pbp";
    // 600 links with the space after each (1,800 elements) and 200 line breaks: 2,000 elements.
    std::string html = "<html><body>";
    for (int i = 0; i < 600; ++i) {
      html += "<a href=a>link</a> ";
      if (i % 3 == 2) html += "<br>";
    }
    html += "</body></html>";
    if (FILE *f = std::fopen(path.c_str(), "wb")) {
      std::fwrite(html.data(), 1, html.size(), f);
      std::fclose(f);
    }
    fnt_INIT_Daravazos09x15(&font);
    gr_AddFont(&font, 2);
    for (int i = 0; i < 256; ++i) palette[i] = (UINT16)(i * 0x0101);
    gr_SetColorPalette(palette);
    htk_initToolKit(STANDARD_WRAP);
    htk_initHtml_Page_Info(page.get());
  }
  ~Page()
  {
    htk_initHtml_Page_Info(page.get());
    std::remove(path.c_str());
    rmdir(path.substr(0, path.rfind('/')).c_str());
  }
  HTK_RESULT load()
  {
    htk_initHtml_Page_Info(page.get());
    htk_setFgColor(page.get(), 1);
    htk_setBgColor(page.get(), 255);
    htk_setHyperLinkColor(page.get(), 3);
    const PIXELDIM dim{400, 369};
    return htk_loadPage(&dim, path.c_str(), page.get());
  }
};

void BM_ParseAndLayout(benchmark::State &state)
{
  Page p;
  for (auto _ : state) {
    if (p.load() != HTK_SUCCESS) state.SkipWithError("layout failed");
    benchmark::DoNotOptimize(p.page->displayinfo.num_display_elements);
  }
  state.counters["elements"] = p.page->htcontext.tag_list.last_tag;
  state.counters["links"] = p.page->displayinfo.num_hyper_links;
}
BENCHMARK(BM_ParseAndLayout)->Unit(benchmark::kMicrosecond);

void BM_Draw(benchmark::State &state)
{
  Page p;
  p.load();
  std::vector<SINT> words((size_t)200 * 369);
  GR_CONTEXT gc{};
  gr_InitGC(&gc, 400, 369, words.data());
  const PIXELPOS origin{0, 0};
  for (auto _ : state) {
    if (htk_drawPage(p.page.get(), &gc, &origin, nullptr, 1) != HTK_SUCCESS) state.SkipWithError("draw failed");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Draw)->Unit(benchmark::kMicrosecond);

} // namespace
