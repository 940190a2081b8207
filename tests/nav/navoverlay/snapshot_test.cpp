// The cursor waypoint's snapshot: the thumbnail box beside the waypoint in its two placements, and "View
// Snapshot" with its picture shown, copied and closed again.
#include <memory>

#include "draw/icon.h"
#include "draw/icon_data.h"
#include "kernel/memory.h"
#include "nav/snapshot/nav_snapshot.h"
#include "overlay_fixture.h"
#include "view/view_task.h"

namespace {

constexpr MBOX kViewBox = M_SOCKET, kCardBox = M_MSS_CONTROL;

U32 s_au32Page[800 * 480 / 2];
int s_nPagesGiven = 0, s_nPagesBack = 0;
const VIEW_DISPLAY_OPS kOps = {
    .pu32GetPage =
        [] {
          ++s_nPagesGiven;
          return s_au32Page;
        },
    .vFreePage = [](U32 *pu32) { s_nPagesBack += pu32 == s_au32Page ? 1 : 100; },
    .vShow = [](const BITMAP *) {},
};

class SnapshotTest : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    m_pData = std::make_unique<THUMBNAIL_DATA_FILE>();
    // Stored rows: each row's colour tells its place.
    for (U32 r = 0; r < THUMBNAIL_HEIGHT; ++r) {
      for (U32 c = 0; c < THUMBNAIL_WIDTH; ++c) m_pData->ImageData[r * THUMBNAIL_WIDTH + c] = static_cast<COLOR>(r * 256 + c);
    }
    m_entry.snapshot = m_pData.get();
    std::strcpy(m_entry.sName, "SNAP0001");
    NAV_CURSORMENU_vSetSnapshotPreviewForTest(&m_entry, FALSE);
    s_nPagesGiven = s_nPagesBack = 0;
    T_VIEW_vSetDisplayOps(&kOps);
    putU32("TVUE", kViewBox);
    drain(kViewBox);
    drain(kCardBox);
    takeSignal(SEMA_KEYCLICK_GOOD);
    takeSignal(SEMA_KEYCLICK_BAD);
  }
  void TearDown() override {
    T_NAV_vUnRegisterSnapshotPreviewLayer();
    NAV_CURSORMENU_vSetSnapshotPreviewForTest(nullptr, FALSE);
    T_VIEW_vSetDisplayOps(nullptr);
    drain(kViewBox);
    drain(kCardBox);
    OverlayTest::TearDown();
  }
  static std::vector<std::string> drain(MBOX mbox) {
    std::vector<std::string> v;
    while (void *pv = L_MBOX_Receive(mbox)) {
      const auto *pMsg = static_cast<const GENERIC_MESSAGE *>(pv);
      if (pMsg->Cmd == CMD_ID_REGISTER_LAYER) {
        v.push_back("+" + std::to_string(static_cast<const MSG_REGISTER_LAYER *>(pv)->layer));
      } else if (pMsg->Cmd == CMD_ID_UNREGISTER_LAYER) {
        v.push_back("-" + std::to_string(static_cast<const MSG_UNREGISTER_LAYER *>(pv)->layer));
      } else if (pMsg->Cmd == CMD_ID_LOAD_BMP) {
        const auto *p = static_cast<const MSG_LOAD_BITMAP *>(pv);
        v.push_back(std::string("load ") + p->pFileName);
        H_MEMORY_vFree(p->pFileName);
      }
      H_MEMORY_vDumpMail(pv);
    }
    return v;
  }
  // The snapshot taken this many pixels east and north of the centre; a frame with the cursor saves the view.
  void takenAt(S32 dx, S32 dy) {
    m_pData->Header.Image_Waypoint.s32MercatorX = kBoat.x + dx;
    m_pData->Header.Image_Waypoint.s32MercatorY = kBoat.y + dy;
    draw();
    std::fill_n(G_BITMAP_pcolPixels(m_bitmap.p()), 800 * 480, kSea);
  }
  void thumbnail(LAYER_ID eView) {
    WINDOW_SPECIFICATION spec{};
    spec.currentLayer = eView;
    T_NAV_vDrawPreviewThumbnail(m_bitmap.p(), &spec);
  }
  // The box with its corner at (x, y): frames, and the picture with its first stored row at the bottom.
  void expectBox(S32 x, S32 y) const {
    const COLOR outer = gCOLOR_pcolColorTable[128], frame = gCOLOR_pcolColorTable[131];
    EXPECT_EQ(m_bitmap.at(x, y), outer);
    EXPECT_EQ(m_bitmap.at(x + 213, y + 133), outer);
    EXPECT_EQ(m_bitmap.at(x + 1, y + 1), frame);
    EXPECT_EQ(m_bitmap.at(x + 5, y + 5), frame);
    EXPECT_EQ(m_bitmap.at(x + 6, y + 6), outer);
    EXPECT_EQ(m_bitmap.at(x + 7, y + 7), 0);           // first stored row, first pixel
    EXPECT_EQ(m_bitmap.at(x + 7 + 199, y + 7), 199);   // first stored row, last pixel
    EXPECT_EQ(m_bitmap.at(x + 7, y + 7 + 119), 119 * 256);
    EXPECT_NE(m_bitmap.at(x - 1, y), outer);
    EXPECT_NE(m_bitmap.at(x + 214, y + 133), outer);
  }
  static constexpr COLOR kSea = 0xBEFF;
  THUMBNAIL_HEADER_TYPE m_entry{};
  std::unique_ptr<THUMBNAIL_DATA_FILE> m_pData;
};

TEST_F(SnapshotTest, ThumbnailBelowTheWaypointOrRightOfItInView36) {
  const S32 h = static_cast<S32>(G_ICON_u32GetWidth(&Waypointcursor_icon)) / 2;
  takenAt(100, 50);  // one pixel a metre: the waypoint at (500, 290)
  thumbnail(CHART_VIEW_PRIORITY);
  expectBox(500 - 107, 290 - h - 134);
  EXPECT_EQ(m_bitmap.at(500, 290 - h), gCOLOR_pcolColorTable[131]);  // the leader up to the waypoint
  vExpectGolden(m_bitmap.p(), "snapshot_thumbnail_view28");
  takenAt(100, 50);
  thumbnail(CHART_PLUS_ZF_VIEW_PRIORITY);
  expectBox(500 + h, 290 - 67);
  EXPECT_EQ(m_bitmap.at(500 + h - 1, 290), gCOLOR_pcolColorTable[131]);
  vExpectGolden(m_bitmap.p(), "snapshot_thumbnail_view36");
}

TEST_F(SnapshotTest, ThumbnailNearTheRightEdgeStaysOnTheBitmap) {
  const S32 h = static_cast<S32>(G_ICON_u32GetWidth(&Waypointcursor_icon)) / 2;
  takenAt(390, 100);  // at x 790
  thumbnail(CHART_VIEW_PRIORITY);
  expectBox(800 - 214, 340 - h - 134);
}

TEST_F(SnapshotTest, NoThumbnailWithoutAnEntry) {
  takenAt(0, 0);
  NAV_CURSORMENU_vSetSnapshotPreviewForTest(nullptr, FALSE);
  thumbnail(CHART_VIEW_PRIORITY);
  EXPECT_TRUE(m_bitmap.points(kSea).size() == 800u * 480u);
}

TEST_F(SnapshotTest, ViewSnapshotShowsThePictureUntilClosed) {
  putU32("TMMC", kCardBox);
  T_NAV_vViewSnapshot();
  EXPECT_TRUE(takeSignal(SEMA_KEYCLICK_GOOD));
  EXPECT_TRUE(NAV_SNAPSHOT_bPreviewShown());
  EXPECT_EQ(drain(kCardBox), std::vector<std::string>{"load SNAP0001.PNG"});
  EXPECT_EQ(drain(kViewBox), std::vector<std::string>{"+298"});
  // The picture (as the card task leaves it) is copied whole, with the preview border.
  constexpr COLOR colPicture = 0x1234;
  std::fill_n(reinterpret_cast<COLOR *>(s_au32Page), 800 * 480, colPicture);
  TestBitmap target(800, 480, kSea);
  T_NAV_vRenderViewSnapshot(target.p(), nullptr);
  EXPECT_EQ(target.at(400, 240), colPicture);
  EXPECT_EQ(target.at(0, 0), gCOLOR_pcolColorTable[36]);  // the border
  EXPECT_EQ(target.points(kSea).size(), 0u);
  // Closing gives the page back once and frees the header; a second close does nothing.
  T_NAV_vUnRegisterSnapshotPreviewLayer();
  T_NAV_vUnRegisterSnapshotPreviewLayer();
  EXPECT_FALSE(NAV_SNAPSHOT_bPreviewShown());
  EXPECT_EQ(drain(kViewBox), std::vector<std::string>{"-298"});
  EXPECT_EQ(s_nPagesGiven, 1);
  EXPECT_EQ(s_nPagesBack, 1);
}

TEST_F(SnapshotTest, ViewSnapshotRefusedForAWrongSizeThumbnailOrNoCard) {
  putU32("TMMC", kCardBox);
  m_entry.bWrongSizeThumbnail = TRUE;
  T_NAV_vViewSnapshot();
  EXPECT_TRUE(takeSignal(SEMA_KEYCLICK_BAD));
  EXPECT_FALSE(takeSignal(SEMA_KEYCLICK_GOOD));
  EXPECT_FALSE(NAV_SNAPSHOT_bPreviewShown());
  // Without a card task nothing is asked for, and no page is kept.
  m_entry.bWrongSizeThumbnail = FALSE;
  H_DATABASE_vDeleteEntry(FCID("TMMC"));
  T_NAV_vViewSnapshot();
  EXPECT_TRUE(takeSignal(SEMA_KEYCLICK_BAD));
  EXPECT_FALSE(NAV_SNAPSHOT_bPreviewShown());
  EXPECT_EQ(s_nPagesGiven, s_nPagesBack);
  NAV_CURSORMENU_vSetSnapshotPreviewForTest(nullptr, FALSE);
  T_NAV_vViewSnapshot();
  EXPECT_TRUE(takeSignal(SEMA_KEYCLICK_BAD));
}

}  // namespace
