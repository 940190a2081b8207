// The background render of the sample chart from a generated card: the finished image against its golden
// picture, the reuse of a suitable image, the cache emptied on a change of chart view, spot soundings, and a
// render abandoned by a closed chart file or by the view task keeping the chart library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "chart/chart_cache.h"
#include "chart/chart_images.h"
#include "chart/setup/chart_setup.h"
#include "chart/setup/chart_sources.h"
#include "chart/task/chart_render.h"
#include "chart/task/chart_task.h"
#include "chart/view/chart_task_state.h"
#include "chart_fixture.h"
#include "chartlib/reader/ch2_layer.h"
#include "chart_writer.h"
#include "golden.h"
#include "draw/color.h"
#include "kernel/mbox.h"
#include "kernel/sema.h"
#include "lakechart/draw/lake_colors.h"
#include "kernel_test_util.h"
#include "layered_chart.h"
#include "chart/task/chart_layer_callbacks.h"
#include "corvan/types.h"
#include "nav/render/nav_track_draw.h"
#include "nav/overlay/nav_view_predicates.h"
#include "nav/nav_task_internal.h"
#include "port/port_writer.h"
#include "view/buffers.h"
#include "platform/clock.h"
#include "run_apart.h"
#include "sample_chart_fixture.h"
#include "settings/database.h"
#include "util/convert.h"
#include "test_paths.h"

TEST_RUN_APART(ChartRenderTest);

namespace {

using namespace chart_fixture;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

class ChartRenderTest : public SampleChartTest {};

TEST_F(ChartRenderTest, SampleChartImage) {
  loadSampleChart();
  ASSERT_TRUE(render());
  CHART_IMAGE *p = T_CHART_pNewestChartImage();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->bRenderComplete);
  EXPECT_EQ(p->nChartScale, m_nScale) << "findable";
  EXPECT_EQ(p->Chart_Type, CHART_TYPE_MAIN);
  EXPECT_TRUE(p->bChartView);
  EXPECT_GT(p->nPixelsPerMMM, 0);
  EXPECT_FALSE(T_CHART_bRendering());
  EXPECT_EQ(NAV_TRACK_DRAW_u32TakeSavedTrackPasses(), 1u);
  EXPECT_TRUE(T_CHART_bTakeBitmapUpdateAvailable(CHART_PANE_MAIN));
  EXPECT_TRUE(T_CHART_bTakeBitmapUpdateAvailable(CHART_PANE_LEFT));
  EXPECT_FALSE(T_CHART_bTakeBitmapUpdateAvailable(CHART_PANE_SAT_WEATHER));
  EXPECT_EQ(L_SEMA_GetWaitingTaskID(SEMA_VIEW_UPDATE), -5);
  EXPECT_TRUE(ch2_IsLayerOn(&p->MapContext, 140));
  EXPECT_TRUE(T_CHART_pRenderWindowInfo()->pltGroupOn[0]);
  vExpectGoldenPixels(G_BITMAP_pcolPixels(p->pBitmap), CHART_IMAGE_WIDTH, CHART_IMAGE_HEIGHT,
                      p->pBitmap->__u32PixelWidthOfBuffer, "render_sample_chart");
  // Without spot soundings their layer is off.
  setBool("SCSS", FALSE);
  T_CHART_vInvalidateChartImages();
  ASSERT_TRUE(render());
  EXPECT_FALSE(ch2_IsLayerOn(&T_CHART_pNewestChartImage()->MapContext, 140));
  EXPECT_FALSE(T_CHART_pRenderWindowInfo()->pltGroupOn[0]) << "spot soundings' group flag";
}

// Spot soundings follow 'SCSS' whatever the detail level switched on: layer 140 and the window's group-0 flag,
// both off when the key is missing.
// The sample-chart command's card around the simulator's start: its map gets the best scale asked for, and the
// chart task draws it there neither over-zoomed nor in the 512-pixel square of a map's largest scale power, one
// step in over-zoomed at twice the size.
TEST_F(ChartRenderTest, SampleCardOfTheCommandIsDrawnWholeAtItsBestScale) {
  const std::string sFile = mountCard(0) + "DARAVAZO/CHARTS/CORVAN.NV2";
  const std::string sCommand =
      TEST_buildPath(CORVAN_SAMPLE_CHART_COMMAND_IN_BUILD) + " '" + sFile + "' -117220 6532084 17 > /dev/null";
  ASSERT_EQ(std::system(sCommand.c_str()), 0) << sCommand;
  setBool("CSD0", TRUE);
  TEST_vRunAsTask<CHARTTASK>([] { T_CHART_vReloadCharts(0, FALSE); });
  ASSERT_EQ(T_CHART_nNumCharts(), 1);
  const S32 *pnBest = T_CHART_pnBestChartScales(T_CHART_nChartIdAt(0));
  ASSERT_NE(pnBest, nullptr);
  EXPECT_EQ(pnBest[0], 17);
  setS32("ILAT", 6532084);
  setS32("ILON", -117220);
  setFloat("IHDG", 0.0f);
  for (S32 nScale : {17, 16}) {
    SCOPED_TRACE(nScale);
    ASSERT_TRUE(render(nScale));
    const CHART_IMAGE *p = T_CHART_pNewestChartImage();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->bRenderComplete);
    EXPECT_EQ(p->MapContext.sChartView.iScaling, nScale - 17) << "negative: over-zoomed";
    EXPECT_EQ(p->MapContext.sMapZoom.slGCSizeX, static_cast<SLONG>(CHART_IMAGE_WIDTH) << (14 + nScale - 17));
    EXPECT_EQ(p->MapContext.sMapZoom.slGCSizeY, static_cast<SLONG>(CHART_IMAGE_HEIGHT) << (14 + nScale - 17));
  }
}

TEST_F(ChartRenderTest, SpotSoundingsFollowTheirKey) {
  loadSampleChart();
  struct Case {
    U32 u32Detail;
    int nSoundings;  // -1 missing
    bool bOn;
  } const cases[] = {{3, 1, true}, {3, 0, false}, {3, -1, false}, {2, 1, true}, {2, 0, false}, {0, 1, true}};
  for (const Case &c : cases) {
    set("SCDL", c.u32Detail);
    if (c.nSoundings < 0) {
      H_DATABASE_vDeleteEntry(FCID("SCSS"));
    } else {
      setBool("SCSS", static_cast<BOOLEAN>(c.nSoundings));
    }
    T_CHART_vInvalidateChartImages();
    ASSERT_TRUE(render());
    ASSERT_TRUE(T_CHART_pNewestChartImage()->bRenderComplete);
    EXPECT_EQ(ch2_IsLayerOn(&T_CHART_pNewestChartImage()->MapContext, 140) != 0, c.bOn)
        << "detail " << c.u32Detail << ", soundings " << c.nSoundings;
    EXPECT_EQ(T_CHART_pRenderWindowInfo()->pltGroupOn[0] != 0, c.bOn)
        << "detail " << c.u32Detail << ", soundings " << c.nSoundings;
  }
}

// The image is findable (it has its scale) from the first layer that is neither an area layer nor the
// coastline on, and complete only at the end: the view task, parking the render at each checkpoint, looks at it.
TEST_F(ChartRenderTest, ImageFindableFromItsFirstNonAreaLayer) {
  loadSampleChart();
  const LayeredChart chart = SampleChart();
  size_t nLeading = 0;  // layers drawn before the image may be found
  while (nLeading < chart.layers.size() &&
         (ch2_GetLayerTypeFromLayerCode(chart.layers[nLeading].code) == 2 || chart.layers[nLeading].code == 61)) {
    ++nLeading;
  }
  ASSERT_GT(nLeading, 1u);
  ASSERT_LT(nLeading, chart.layers.size());
  struct Park {
    U16 u16Layer;  // 1 for the first layer of the file
    bool bFindable, bComplete;
  };
  std::vector<Park> parks;
  L_SEMA_SetPending(SEMA_CHART_AWAKE);
  L_SEMA_Signal(SEMA_CHART_SLEEP);
  BOOLEAN b = FALSE;
  TEST_vRunAsTask<CHARTTASK>([&] { b = T_CHART_bBackgroundRender(m_nScale, CHART_TYPE_MAIN, TRUE); },
                             [&](const std::function<bool()> &done) {
                               for (;;) {
                                 TEST_vWaitFor([&] {
                                   return done() || L_SEMA_GetWaitingTaskID(SEMA_CHART_AWAKE) == CHARTTASK;
                                 });
                                 if (done()) break;
                                 const CHART_IMAGE *p = T_CHART_pRenderImage();
                                 parks.push_back({p->MapContext.usCurrentLayerNumber, p->nChartScale == m_nScale,
                                                  p->bRenderComplete != FALSE});
                                 // Parked again at the next checkpoint: wait until it has taken that request.
                                 L_SEMA_Signal(SEMA_CHART_SLEEP);
                                 L_SEMA_Signal(SEMA_CHART_AWAKE);
                                 TEST_vWaitFor([&] {
                                   return done() || L_SEMA_GetWaitingTaskID(SEMA_CHART_SLEEP) != -5;
                                 });
                               }
                             });
  L_SEMA_SetPending(SEMA_CHART_SLEEP);
  ASSERT_TRUE(b);
  ASSERT_TRUE(T_CHART_pNewestChartImage()->bRenderComplete);
  int nBefore = 0, nAfter = 0;
  for (const Park &k : parks) {
    EXPECT_FALSE(k.bComplete) << "layer " << k.u16Layer;
    EXPECT_EQ(k.bFindable, k.u16Layer > nLeading) << "layer " << k.u16Layer;
    (k.u16Layer > nLeading ? nAfter : nBefore)++;
  }
  EXPECT_GT(nBefore, 0);
  EXPECT_GT(nAfter, 0);
}

// A chosen chart without a resource context: nothing is drawn, the taken image goes back to the free list.
TEST_F(ChartRenderTest, ChartWithoutResourceContextGivesItsImageBack) {
  loadSampleChart();
  CHART_RENDER_vSetResourceLookupForTest([](RESOURCECONTEXT2 **ppResources, SINT) -> BOOLEAN {
    *ppResources = nullptr;
    return FALSE;
  });
  L_SEMA_SetPending(SEMA_VIEW_UPDATE);
  CaptureStdout();
  render();
  const std::string sLog = GetCapturedStdout();
  EXPECT_NE(sLog.find("no resource context"), std::string::npos) << sLog;
  EXPECT_EQ(imagesInUse(), 0);
  EXPECT_FALSE(T_CHART_bRendering());
  EXPECT_EQ(NAV_TRACK_DRAW_u32TakeSavedTrackPasses(), 0u);
  EXPECT_FALSE(T_CHART_bTakeBitmapUpdateAvailable(CHART_PANE_MAIN));
  EXPECT_NE(L_SEMA_GetWaitingTaskID(SEMA_VIEW_UPDATE), -5);
  CHART_RENDER_vSetResourceLookupForTest(nullptr);
  ASSERT_TRUE(render());
  EXPECT_EQ(imagesInUse(), 1);
  EXPECT_TRUE(T_CHART_pNewestChartImage()->bRenderComplete);
}

// A panoramic-photo sibling of the chart has its layers drawn over the chart's; a services-guide sibling too,
// but only at full detail. Each sibling here is a land area over deep water.
TEST_F(ChartRenderTest, SiblingLayersDrawnOverTheChart) {
  setBool("SCLG", FALSE);
  loadSampleChart();
  // The land area covers image columns 620..780 and rows 420..580 of the view.
  ASSERT_TRUE(render());
  const NAV_VIEW_INFO nvi = *T_CHART_pRenderNVI();
  auto mapPixel = [&](S32 col, S32 row) {
    const long long x = nvi.ptOffsetCenterMM.x + (static_cast<long long>(col) - 512) * (1 << 20) / nvi.nPixelsPerMMM;
    const long long y = nvi.ptOffsetCenterMM.y + (384 - static_cast<long long>(row)) * (1 << 20) / nvi.nPixelsPerMMM;
    return std::pair<int32_t, int32_t>{static_cast<int32_t>((x - kLayeredLeft) / kLayeredMetresPerPixel),
                                       static_cast<int32_t>((y - kLayeredBottom) / kLayeredMetresPerPixel)};
  };
  ChartFeature land;
  land.kind = ChartFeature::kArea;
  land.cls = 74;  // land area
  land.parts = {{mapPixel(620, 580), mapPixel(780, 580), mapPixel(780, 420), mapPixel(620, 420)}};
  LayeredChart sibling;
  sibling.layers = {ChartLayer{62, 0, 0, 0, {land}}};
  // What share of the middle of the area has one colour, the one at its centre; and that colour.
  auto middle = [](const CHART_IMAGE *p) {
    const COLOR *px = G_BITMAP_pcolPixels(p->pBitmap);
    const COLOR c = px[500 * 1024 + 700];
    int n = 0, nSame = 0;
    for (S32 r = 440; r < 560; ++r) {
      for (S32 col = 640; col < 760; ++col, ++n) nSame += px[r * 1024 + col] == c;
    }
    return std::pair<COLOR, double>{c, static_cast<double>(nSame) / n};
  };
  const std::string sDir = mountCard(0) + "DARAVAZO/CHARTS/";
  struct Case {
    const char *pcFile;
    U32 u32Detail;
    bool bDrawn;
  } const cases[] = {{"SEA.PP", 3, true}, {"SEA.PP", 2, true}, {"SEA.PSG", 3, true}, {"SEA.PSG", 2, false}};
  for (const Case &c : cases) {
    set("SCDL", c.u32Detail);
    std::filesystem::remove(sDir + "SEA.PP");
    std::filesystem::remove(sDir + "SEA.PSG");
    loadSampleChart();
    T_CHART_vInvalidateChartImages();
    ASSERT_TRUE(render());
    const auto [colChart, dChart] = middle(T_CHART_pNewestChartImage());
    ASSERT_TRUE(WriteFile(sDir + c.pcFile, WriteLayeredChart(sibling)));
    loadSampleChart();
    T_CHART_vInvalidateChartImages();
    ASSERT_TRUE(render());
    ASSERT_TRUE(T_CHART_pNewestChartImage()->bRenderComplete);
    const auto [colDrawn, dDrawn] = middle(T_CHART_pNewestChartImage());
      EXPECT_GT(dDrawn, 0.95) << c.pcFile << " at detail " << c.u32Detail;
    EXPECT_EQ(colDrawn != colChart, c.bDrawn) << c.pcFile << " at detail " << c.u32Detail;
  }
}

// Photos over land: the bitmap is not cleared first, and what no chart area filled gets chart colour 15 (here no
// photo file exists, so the chain goes straight on to the fill).
TEST_F(ChartRenderTest, LandPhotoStyleFillsWhatTheChartLeftUnfilled) {
  loadSampleChart();
  T_CHART_vSetOverlayStyleForTest(SUMMIT_OVERLAY_LAND);
  setBool("IPEN", TRUE);
  set("SPOT", 60);
  const COLOR colUnfilled = 0x0BAD;
  gCOLOR_pcolColorTable[148 + 15] = colUnfilled;
  ASSERT_TRUE(render());
  CHART_IMAGE *p = T_CHART_pNewestChartImage();
  ASSERT_TRUE(p->bRenderComplete);
  const COLOR *px = G_BITMAP_pcolPixels(p->pBitmap);
  EXPECT_EQ(px[5 * 1024 + 512], colUnfilled) << "above the map's top edge";
  EXPECT_NE(px[600 * 1024 + 20], colUnfilled) << "inside a depth area";
}

// Scale 7 or below never renders; an image as good as a new one is kept; a turn of more than 5 degrees is not.
TEST_F(ChartRenderTest, WhatIsRendered) {
  loadSampleChart();
  EXPECT_FALSE(render(7));
  EXPECT_EQ(imagesInUse(), 0);
  set("SCOR", 1);  // heading up
  ASSERT_TRUE(render());
  CHART_IMAGE *pFirst = T_CHART_pNewestChartImage();
  ASSERT_EQ(imagesInUse(), 1);
  setFloat("IHDG", 4.0f);
  ASSERT_TRUE(render());
  EXPECT_EQ(imagesInUse(), 1) << "within 5 degrees and as suitable: nothing rendered";
  EXPECT_EQ(T_CHART_pNewestChartImage(), pFirst);
  setFloat("IHDG", 9.0f);
  ASSERT_TRUE(render());
  EXPECT_EQ(imagesInUse(), 2);
  bool bTurned = false;
  for (CHART_IMAGE *p = T_CHART_pNewestChartImage(); p != nullptr; p = p->pOlder) {
    bTurned = bTurned || (p->nChartRotation == 9 && p->bRenderComplete);
  }
  EXPECT_TRUE(bTurned);
  // Into the two-chart view: every image dropped first.
  set("CVEW", CHART_PLUS_CHART_VIEW_PRIORITY);
  ASSERT_TRUE(render());
  EXPECT_EQ(imagesInUse(), 1);
  // Not a chart view: nothing.
  set("CVEW", 3);
  EXPECT_FALSE(render());
}

// The pop-up pane renders around the centre its drawing keeps, without saved tracks; the weather pane waits for
// its view.
TEST_F(ChartRenderTest, PopupAndWeatherPanes) {
  loadSampleChart();
  const POINT popup = {kLayeredLeft + 300 * kLayeredMetresPerPixel, kLayeredBottom + 200 * kLayeredMetresPerPixel};
  T_CHART_vSetPopupCentre(&popup);
  set("CVEW", 3);  // no chart view: the pop-up needs none
  BOOLEAN b = FALSE;
  TEST_vRunAsTask<CHARTTASK>([&] { b = T_CHART_bBackgroundRender(m_nScale, CHART_TYPE_POPUP, TRUE); });
  ASSERT_TRUE(b);
  CHART_IMAGE *p = T_CHART_pNewestChartImage();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->bRenderComplete);
  EXPECT_EQ(p->Chart_Type, CHART_TYPE_POPUP);
  EXPECT_EQ(NAV_TRACK_DRAW_u32TakeSavedTrackPasses(), 0u);
  TEST_vRunAsTask<CHARTTASK>([&] { b = T_CHART_bBackgroundRender(m_nScale, CHART_TYPE_WEATHER, FALSE); });
  EXPECT_FALSE(b);
}

// The chart file closed while the render is parked: the render ends without a complete image and the task
// goes on; the next render completes.
TEST_F(ChartRenderTest, ChartClosedMidRenderAbandonsTheImage) {
  loadSampleChart();
  L_SEMA_SetPending(SEMA_CHART_AWAKE);
  L_SEMA_Signal(SEMA_CHART_SLEEP);
  BOOLEAN b = FALSE;
  TEST_vRunAsTask<CHARTTASK>([&] { b = T_CHART_bBackgroundRender(m_nScale, CHART_TYPE_MAIN, TRUE); },
                             [](const std::function<bool()> &done) {
                               TEST_vWaitFor([] { return L_SEMA_GetWaitingTaskID(SEMA_CHART_AWAKE) == CHARTTASK; });
                               U_CHART_CACHE_vCloseAllChartFiles();
                               L_SEMA_Signal(SEMA_CHART_AWAKE);
                               TEST_vWaitFor(done);
                             });
  EXPECT_TRUE(b);
  ASSERT_NE(T_CHART_pNewestChartImage(), nullptr);
  EXPECT_FALSE(T_CHART_pNewestChartImage()->bRenderComplete);
  EXPECT_FALSE(T_CHART_bRendering());
}

// A reload asked for by mail inside a render would free what the render is reading: the render stops, and the
// reload runs once it has returned.
TEST_F(ChartRenderTest, ReloadAskedDuringARenderWaitsForItsEnd) {
  loadSampleChart();
  L_MBOX_DefineSema(M_CHART, SEMA_MBOX_CHART);
  H_DATABASE_bRegisterForDataWithConditions(FCID("SCNP"), M_CHART, TRUE, FALSE, FALSE);
  L_SEMA_SetPending(SEMA_CHART_AWAKE);
  L_SEMA_Signal(SEMA_CHART_SLEEP);
  CaptureStdout();
  TEST_vRunAsTask<CHARTTASK>([&] { T_CHART_bBackgroundRender(m_nScale, CHART_TYPE_MAIN, TRUE); },
                             [](const std::function<bool()> &done) {
                               TEST_vWaitFor([] { return L_SEMA_GetWaitingTaskID(SEMA_CHART_AWAKE) == CHARTTASK; });
                               H_DATABASE_bUpdateEverythingU32(FCID("SCNP"), 7, P_NORMAL, D_UNKNOWN, nullptr,
                                                               DB_NO_TIMEOUT);
                               L_SEMA_Signal(SEMA_CHART_AWAKE);
                               TEST_vWaitFor(done);
                             });
  const std::string sDuring = GetCapturedStdout();
  EXPECT_NE(sDuring.find("chart reload held back until the render has stopped"), std::string::npos) << sDuring;
  EXPECT_EQ(sDuring.find("T_CHART_READB"), std::string::npos) << "no reload inside the render";
  ASSERT_NE(T_CHART_pNewestChartImage(), nullptr);
  EXPECT_FALSE(T_CHART_pNewestChartImage()->bRenderComplete);
  CaptureStdout();
  TEST_vRunAsTask<CHARTTASK>([] { CHART_TASK_vHandleEvent(0); });
  const std::string sAfter = GetCapturedStdout();
  EXPECT_NE(sAfter.find("T_CHART_READB"), std::string::npos) << sAfter;
  EXPECT_TRUE(T_CHART_bChartsAreLoaded());
}

// The view task keeps the chart library past 5,000 ticks: the render is abandoned; a later tick renders.
TEST_F(ChartRenderTest, LibraryKeptTooLongAbandonsTheRender) {
  SKIP_WITHOUT_TEST_CLOCK();
  loadSampleChart();
  L_SEMA_SetPending(SEMA_CHART_AWAKE);
  L_SEMA_Signal(SEMA_CHART_SLEEP);
  TEST_vRunAsTask<CHARTTASK>([&] { T_CHART_bBackgroundRender(m_nScale, CHART_TYPE_MAIN, TRUE); },
                             [](const std::function<bool()> &done) {
                               TEST_vWaitFor([] { return L_SEMA_GetWaitingTaskID(SEMA_CHART_AWAKE) == CHARTTASK; });
                               PLATFORM_CLOCK_vAdvanceTestClockMs(CHART_SLEEP_TICKS);
                               TEST_vWaitFor(done);
                             });
  ASSERT_NE(T_CHART_pNewestChartImage(), nullptr);
  EXPECT_FALSE(T_CHART_pNewestChartImage()->bRenderComplete);
  ASSERT_TRUE(render());
  EXPECT_TRUE(T_CHART_pNewestChartImage()->bRenderComplete);
}

// A user depth chart with an overlay: the overlay and the base rendered in passes of their own, then blended;
// a blended image that no longer suits has both marked invalid and rendered again.
TEST_F(ChartRenderTest, UserDepthChartOverlayIsBlended) {
  loadSampleChart();
  const std::string sCard = mountCard(1);
  for (S32 nRow : {static_cast<S32>(MAPPELIN_QY), static_cast<S32>(MAPPELIN_QY) + 1}) {
    lakeCard(1, "LAKES", nRow);
  }
  // Drawn as a contour layer: the overlay's water and land would be left to the base (the vector chart's view lies
  // outside the sample lake, so both passes draw the library's background).
  T_CHART_vSetMappelinSatellite(FALSE, 2);
  ASSERT_EQ(T_CHART_u32ScanMappelinFolders(1), 2u);
  set("CALT", 40);
  T_CHART_vSetMappelinAlpha(FALSE, 102);
  T_CHART_vBaseLayerSwitch(MAPPELIN_QY + 1, nullptr, FALSE);
  T_CHART_vOverlaySwitch(MAPPELIN_QY + 1, MAPPELIN_QY + 1, nullptr, nullptr, FALSE);
  CHART_MAPPELIN_PANE pane;
  T_CHART_vGetMappelinPane(FALSE, &pane);
  ASSERT_NE(pane.sOverlay_MappelinPath[0], 0);
  set("SCOR", 1);
  ASSERT_TRUE(render());
  // The pass that renders the overlay says so to the lake-chart library, the base pass takes it back: the base
  // pass was the later one.
  EXPECT_FALSE(g_bRenderingOverlay);
  EXPECT_EQ(g_eLayerType, 2u);
  ASSERT_EQ(imagesInUse(), 3);
  CHART_IMAGE *pBlend = T_CHART_pNewestChartImage();
  CHART_IMAGE *pOverlay = nullptr, *pBase = nullptr;
  for (CHART_IMAGE *p = pBlend; p != nullptr; p = p->pOlder) {
    if (std::strncmp(p->PathID, pane.sOverlay_MappelinPath, 8) == 0) pOverlay = p;
    if (std::strncmp(p->PathID, pane.sBase_MappelinPath, 8) == 0) pBase = p;
  }
  ASSERT_NE(pOverlay, nullptr);
  ASSERT_NE(pBase, nullptr);
  EXPECT_EQ(pOverlay->MappelinTransparency, 102);
  EXPECT_EQ(pBase->MappelinTransparency, 0);
  EXPECT_EQ(pBlend->PathID[std::strlen(pBlend->PathID) - 1], 'O');
  EXPECT_TRUE(pBlend->bRenderComplete);
  const COLOR *pb = G_BITMAP_pcolPixels(pBase->pBitmap), *po = G_BITMAP_pcolPixels(pOverlay->pBitmap);
  const COLOR *pt = G_BITMAP_pcolPixels(pBlend->pBitmap);
  for (S32 y = 0; y < 768; ++y) {
    for (S32 x = 0; x < 1024; ++x) {
      const size_t in = static_cast<size_t>(y) * 1024 + x, out = static_cast<size_t>(767 - y) * 1024 + x;
      ASSERT_EQ(pt[out], po[in] == 0xF81F ? pb[in] : T_CHART_colBlendPhoto(po[in], pb[in], 102)) << x << "," << y;
    }
  }
  // Turned further than 5 degrees: the blended image no longer suits.
  setFloat("IHDG", 20.0f);
  CaptureStdout();
  ASSERT_TRUE(render());
  const std::string sLog = GetCapturedStdout();
  EXPECT_NE(sLog.find("QY Not suitable Invalidate all images"), std::string::npos) << sLog;
  EXPECT_FALSE(g_bRenderingOverlay) << "the base last again";
  EXPECT_EQ(std::strncmp(pOverlay->PathID, "INVALID", 8), 0);
  EXPECT_EQ(std::strncmp(pBase->PathID, "INVALID", 8), 0);
  EXPECT_EQ(T_CHART_pNewestChartImage()->nChartRotation, 20);
  EXPECT_EQ(T_CHART_pNewestChartImage()->PathID[std::strlen(T_CHART_pNewestChartImage()->PathID) - 1], 'O');
}

// Port-services symbols over an image: tide and current stations up to scale 18, ports up to 15.
TEST_F(ChartRenderTest, PortServicesSymbolsByScale) {
  constexpr S32 kLeft = -9830000, kBottom = 5390000, kSize = 60000;
  const POINT centre = {kLeft + kSize / 2, kBottom + kSize / 2};
  PortTableSpec port;
  port.sites = {{"Harbour", SiteFlags(kQualPort), centre.x - 2000, centre.y, 0, 0, 0, {}, -1},
                {"Tide", SiteFlags(kQualTide), centre.x, centre.y, 0, 0, 0, {}, -1},
                {"Current", SiteFlags(kQualCurrent), centre.x + 2000, centre.y, 0, 0, 0, {}, -1}};
  ChartSpec chart = OneMapChart(kLeft, kBottom, kLeft + kSize, kBottom + kSize);
  chart.portDirectory = true;
  chart.portTables = {0};
  const uint32_t base = static_cast<uint32_t>(BuildChart(chart).size());
  chart.portTables = {base};
  std::vector<uint8_t> image = BuildChart(chart);
  const std::vector<uint8_t> table = PortTable(port, base);
  image.insert(image.end(), table.begin(), table.end());
  const std::string sDir = mountCard(0) + "DARAVAZO/CHARTS/";
  std::filesystem::create_directories(sDir);
  ASSERT_TRUE(WriteFile(sDir + "SEA.NV2", image));
  setBool("CSD0", TRUE);
  TEST_vRunAsTask<CHARTTASK>([] { T_CHART_vReloadCharts(0, FALSE); });
  ASSERT_GT(T_CHART_nNumCharts(), 0);
  NAV_u32InstallChartIcons();  // the navigation task installs the symbols at its start
  std::vector<COLOR> pixels(1024 * 768);
  BITMAP bitmap;
  G_BUFFERS_pCreateBitmap(1024, 768, &bitmap, reinterpret_cast<U32 *>(pixels.data()));
  struct Case {
    S32 nScale;
    bool bPort, bStations;
  } const cases[] = {{15, true, true}, {16, false, true}, {18, false, true}, {19, false, false}};
  for (const Case &c : cases) {
    std::fill(pixels.begin(), pixels.end(), 0x1234);
    NAV_VIEW_INFO nvi{};
    nvi.pBitmap = &bitmap;
    gr_InitGC(&nvi.GrContext, 1024, 768, reinterpret_cast<VSCREENPTR>(pixels.data()));
    gr_SetBitmapZoom(&nvi.GrContext, 1, 1);  // as the render prepares its context
    gr_SetTranspAttr(&nvi.GrContext, 0, 15);
    gr_ResetRotationContext(&nvi.RotContext);
    nvi.CenterOffset = {512, 384};
    nvi.ptCenterMM = nvi.ptOffsetCenterMM = centre;
    nvi.nChartScale = c.nScale;
    nvi.nPixelsPerMMM = 1 << (32 - c.nScale);
    ERRORCODE e = 0;
    TEST_vRunAsTask<CHARTTASK>([&] { e = T_CHART_eRenderBluePageInfo(&nvi); });
    EXPECT_EQ(e, CHART_RENDER_COMPLETE);
    // Pixels changed around where each site lands (its symbol is printed up and left of it).
    auto drawnNear = [&](S32 dxMM) {
      const S32 x = 512 + static_cast<S32>((static_cast<long long>(dxMM) * nvi.nPixelsPerMMM + (1 << 19)) >> 20);
      int n = 0;
      for (S32 r = 384 - 14; r < 384 + 14; ++r) {
        for (S32 col = std::max(0, x - 14); col < std::min(1024, x + 14); ++col) n += pixels[r * 1024 + col] != 0x1234;
      }
      return n > 0;
    };
    EXPECT_EQ(drawnNear(-2000), c.bPort) << "port at scale " << c.nScale;
    EXPECT_EQ(drawnNear(0), c.bStations) << "tide station at scale " << c.nScale;
    EXPECT_EQ(drawnNear(2000), c.bStations) << "current station at scale " << c.nScale;
  }
}

}  // namespace
