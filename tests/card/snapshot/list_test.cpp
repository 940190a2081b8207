// The thumbnail list: its order, the queries, the loads of a thumbnail or recording header, and deletions.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "card/mmc_thumbnails.h"
#include "card/sonar/sonar_format.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "navdata/records/nav_records.h"
#include "run_apart.h"
#include "snapshot_fixture.h"
#include "util/filename.h"
#include "view/view.h"

TEST_RUN_APART(ThumbnailListTest);

namespace {

class ThumbnailListTest : public SnapshotTest {
 protected:
  // A thumbnail file: dated when bValid, pixels i * u32Step.
  static void putThumbnail(const std::string &sRel, bool bValid, U32 u32Time, S32 x = 0, S32 y = 0,
                           size_t szBytes = 48032, U32 u32Step = 3) {
    std::vector<U8> v(48032, 0);
    v[1] = bValid ? 1 : 0;
    v[6] = 0x04, v[7] = 0xD2;
    for (int i = 0; i < 4; ++i) {
      v[8 + i] = static_cast<U8>(u32Time >> (24 - 8 * i));
      v[12 + i] = static_cast<U8>(static_cast<U32>(x) >> (24 - 8 * i));
      v[16 + i] = static_cast<U8>(static_cast<U32>(y) >> (24 - 8 * i));
    }
    const std::string sName = std::filesystem::path(sRel).stem().string() + ".PNG";
    std::memcpy(&v[20], sName.c_str(), std::min<size_t>(sName.size(), 11));
    for (U32 i = 0; i < THUMBNAIL_PIXELS; ++i) {
      v[32 + 2 * i] = static_cast<U8>((i * u32Step) >> 8);
      v[33 + 2 * i] = static_cast<U8>(i * u32Step);
    }
    v.resize(szBytes);
    writeBytes(card(sRel), v);
  }
  static void putRecording(const std::string &sRel, bool bValid, U32 u32Time, size_t szBytes = 64) {
    SONAR_RECORD_THUMB_HEADER h{};
    h.bWaypointValid = bValid ? TRUE : FALSE;
    h.RecordingStartWaypoint.u32Time = u32Time;
    h.u32NumberOfPings = 77;
    std::vector<U8> v(64);
    SONAR_FORMAT_vPackHeader(&h, v.data());
    v.resize(szBytes);
    writeBytes(card(sRel), v);
  }
  // The list from first to last, as names relative to the card.
  static std::vector<std::string> order() {
    std::vector<std::string> v;
    char acPath[THUMBNAIL_NAME_SIZE];
    U32 u32Position = 0;
    THUMBNAIL_TYPE e = T_MMC_eFindFirstThumbNail(acPath, &u32Position);
    const std::string sRoot = mount();
    while (e != THUMBNAIL_NONE) {
      EXPECT_EQ(u32Position, v.size() + 1);
      v.push_back(std::string(acPath).substr(sRoot.size()));
      const std::string sCurrent = acPath;
      e = T_MMC_eFindNextThumbNail(sCurrent.c_str(), acPath, &u32Position);
    }
    return v;
  }
  static std::string mount() {
    char *pc = U_FILE_psCreateDeviceName("mmc", 0);
    std::string s = pc;
    H_MEMORY_vFree(pc);
    return s;
  }
  static void deleteMessage(const std::string &sName) {
    auto *pMsg = static_cast<MSG_DELETE_IMAGE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_DELETE_IMAGE)));
    pMsg->header.Cmd = CMD_ID_DELETE_IMAGE;
    std::snprintf(pMsg->FileName, sizeof pMsg->FileName, "%s", sName.c_str());
    T_MMC_vHandleMessage(pMsg);
  }
};

TEST_F(ThumbnailListTest, OrderNewestFirstAcrossFoldersThenUndatedByName) {
  insertAndStart();
  putThumbnail("SNAPSHOT/S00001.DAT", true, 100);
  putThumbnail("IMAGES/S00002.DAT", true, 300);
  putThumbnail("SNAPSHOT/S00003.DAT", true, 200);
  putThumbnail("IMAGES/S00004.DAT", true, 200);  // same time, found earlier: after S00003
  putThumbnail("SNAPSHOT/S00009.DAT", false, 500);
  putThumbnail("SNAPSHOT/S00005.DAT", false, 0);
  putThumbnail("SNAPSHOT/S00006.DAT", true, 900, 0, 0, 20);  // cut inside its header: undated
  putRecording("RECORD/R00001.DAT", true, 250);
  putRecording("RECORD/R00002.DAT", true, 260, 10);  // an interrupted recording's short header
  putThumbnail("SNAPSHOT/TRIPNOTES_2024.DAT", true, 1000);  // a name too long for an entry
  putFile(0, "SNAPSHOT/notes.txt");
  T_MMC_vMarkThumbnailListStale();
  const std::vector<std::string> vExpected = {
      "IMAGES/S00002.DAT",   "RECORD/R00001.DAT",   "SNAPSHOT/S00003.DAT", "IMAGES/S00004.DAT",
      "SNAPSHOT/S00001.DAT", "RECORD/R00002.DAT",   "SNAPSHOT/S00005.DAT", "SNAPSHOT/S00006.DAT",
      "SNAPSHOT/S00009.DAT"};
  EXPECT_EQ(order(), vExpected);
  EXPECT_EQ(T_MMC_u32ThumbNailsInList(), vExpected.size());

  const std::string sRoot = mount();
  char acPath[THUMBNAIL_NAME_SIZE] = "untouched";
  U32 u32Position = 99;
  struct Case {
    const char *pcName;
    std::function<THUMBNAIL_TYPE()> fn;
    THUMBNAIL_TYPE eType;
    std::string sPath;
    U32 u32Position;
  } aCases[] = {
      {"next on the last", [&] { return T_MMC_eFindNextThumbNail((sRoot + "SNAPSHOT/S00009.DAT").c_str(), acPath, &u32Position); },
       THUMBNAIL_NONE, "None", 0},
      {"previous on the first", [&] { return T_MMC_eFindPreviousThumbNail((sRoot + "IMAGES/S00002.DAT").c_str(), acPath, &u32Position); },
       THUMBNAIL_NONE, "None", 99},
      {"next of a name not listed", [&] { return T_MMC_eFindNextThumbNail("/nowhere/S00002.DAT", acPath, &u32Position); },
       THUMBNAIL_NONE, "None", 0},
      {"next image skips the recording", [&] { return T_MMC_eFindNextThumbNailImage((sRoot + "IMAGES/S00002.DAT").c_str(), acPath, &u32Position); },
       THUMBNAIL_IMAGE_TYPE, "SNAPSHOT/S00003.DAT", 3},
      {"previous image skips the recording", [&] { return T_MMC_eFindPreviousThumbNailImage((sRoot + "SNAPSHOT/S00003.DAT").c_str(), acPath, &u32Position); },
       THUMBNAIL_IMAGE_TYPE, "IMAGES/S00002.DAT", 1},
      {"previous of any kind", [&] { return T_MMC_eFindPreviousThumbNail((sRoot + "SNAPSHOT/S00003.DAT").c_str(), acPath, &u32Position); },
       THUMBNAIL_RECORDING_TYPE, "RECORD/R00001.DAT", 2},
      {"last", [&] { return T_MMC_eFindLastThumbNail(acPath, &u32Position); }, THUMBNAIL_IMAGE_TYPE, "SNAPSHOT/S00009.DAT", 9},
      {"last image", [&] { return T_MMC_eFindLastThumbNailImage(acPath, &u32Position); }, THUMBNAIL_IMAGE_TYPE, "SNAPSHOT/S00009.DAT", 9},
      {"first image", [&] { return T_MMC_eFindFirstThumbNailImage(acPath, &u32Position); }, THUMBNAIL_IMAGE_TYPE, "IMAGES/S00002.DAT", 1},
      {"latest image", [&] { setSfid(3); return T_MMC_eFindLatestThumbnail(acPath, THUMBNAIL_IMAGE_TYPE, &u32Position); },
       THUMBNAIL_IMAGE_TYPE, "SNAPSHOT/S00003.DAT", 3},
      {"latest recording", [&] {
         H_DATABASE_bUpdateEverythingU32(FCID("SFSR"), 2, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
         return T_MMC_eFindLatestThumbnail(acPath, THUMBNAIL_RECORDING_TYPE, &u32Position); },
       THUMBNAIL_RECORDING_TYPE, "RECORD/R00002.DAT", 6},
      {"latest of a number not listed", [&] { setSfid(7); return T_MMC_eFindLatestThumbnail(acPath, THUMBNAIL_IMAGE_TYPE, &u32Position); },
       THUMBNAIL_NONE, "untouched", 99},
      {"latest of no kind", [&] { return T_MMC_eFindLatestThumbnail(acPath, THUMBNAIL_NONE, &u32Position); },
       THUMBNAIL_NONE, "untouched", 99},
  };
  for (const Case &c : aCases) {
    SCOPED_TRACE(c.pcName);
    std::snprintf(acPath, sizeof acPath, "untouched");
    u32Position = 99;
    EXPECT_EQ(c.fn(), c.eType);
    const std::string sGot = acPath;
    EXPECT_EQ(sGot.rfind(sRoot, 0) == 0 ? sGot.substr(sRoot.size()) : sGot, c.sPath);
    EXPECT_EQ(u32Position, c.u32Position);
  }
}

int fakeStatvfs(const char *pcPath, struct statvfs *p) {
  std::memset(p, 0, sizeof *p);
  if (std::string(pcPath).find("mmc0") == std::string::npos) return -1;
  p->f_bsize = 4096;
  p->f_blocks = 1000;
  p->f_bfree = 250;
  return 0;
}

TEST_F(ThumbnailListTest, LoadsConvertTheFilesAndFlagAShortThumbnail) {
  insertAndStart();
  T_MMC_vSetStatvfsForTest(fakeStatvfs);
  putThumbnail("SNAPSHOT/S00001.DAT", true, 0x01020304, -5, 7, 40000);
  static THUMBNAIL_DATA_FILE data;
  std::fill_n(data.ImageData, THUMBNAIL_PIXELS, COLOR{0xABCD});
  THUMBNAIL_HEADER_TYPE info{};
  info.snapshot = &data;
  auto name = [](const std::string &s) {
    auto *pc = static_cast<char *>(H_MEMORY_pvMalloc(static_cast<U32>(s.size() + 1)));
    std::memcpy(pc, s.c_str(), s.size() + 1);
    return pc;
  };
  T_MMC_vLoad_Snapshot_Thumbnail(name(mount() + "SNAPSHOT/S00001.DAT"), &info);
  EXPECT_TRUE(info.bWrongSizeThumbnail);
  EXPECT_EQ(info.u32CardSizeKB, 4000u);
  EXPECT_EQ(info.u32CardAvailableKB, 1000u);
  EXPECT_TRUE(data.Header.WaypointValid);
  EXPECT_EQ(data.Header.Image_Waypoint.u16Depth, 1234);
  EXPECT_EQ(data.Header.Image_Waypoint.u32Time, 0x01020304u);
  EXPECT_EQ(data.Header.Image_Waypoint.s32MercatorX, -5);
  EXPECT_EQ(data.Header.Image_Waypoint.s32MercatorY, 7);
  EXPECT_STREQ(data.Header.Image_Waypoint.sName, "S00001.PNG");
  const U32 u32Read = (40000 - 32) / 2;
  EXPECT_EQ(data.ImageData[u32Read - 1], static_cast<COLOR>((u32Read - 1) * 3));
  EXPECT_EQ(data.ImageData[u32Read], 0xABCD);
  EXPECT_EQ(data.ImageData[THUMBNAIL_PIXELS - 1], 0xABCD);

  // A missing file leaves the data and flags the record.
  info.bWrongSizeThumbnail = FALSE;
  data.ImageData[0] = 0x5555;
  T_MMC_vLoad_Snapshot_Thumbnail(name(mount() + "SNAPSHOT/S00002.DAT"), &info);
  EXPECT_TRUE(info.bWrongSizeThumbnail);
  EXPECT_EQ(data.ImageData[0], 0x5555);

  // A short recording header loads with the bytes it lacks as zero.
  putRecording("RECORD/R00001.DAT", true, 0x11223344, 47);
  static SONAR_RECORD_THUMB_HEADER rec;
  rec.u32NumberOfPings = 1234;
  THUMBNAIL_HEADER_TYPE recInfo{};
  recInfo.recording = &rec;
  T_MMC_vLoad_Recording_Thumbnail(name(mount() + "RECORD/R00001.DAT"), &recInfo);
  EXPECT_EQ(rec.RecordingStartWaypoint.u32Time, 0x11223344u);
  EXPECT_EQ(rec.u32NumberOfPings, 0u);
  EXPECT_EQ(recInfo.u32CardSizeKB, 4000u);
}

// A name the load releases.
char *heapCopy(const char *pcName) {
  const size_t sz = std::strlen(pcName) + 1;
  auto *pc = static_cast<char *>(H_MEMORY_pvMalloc(static_cast<U32>(sz)));
  std::memcpy(pc, pcName, sz);
  return pc;
}

// The card task loads into a slot while the view task draws it: whatever the view copies under the slot lock is
// one whole thumbnail, never one item's name with another's time, position or pixels.
TEST_F(ThumbnailListTest, ASlotReadUnderItsLockHoldsOneWholeThumbnail) {
  insertAndStart();
  T_MMC_vSetStatvfsForTest(fakeStatvfs);
  putThumbnail("SNAPSHOT/S00001.DAT", true, 1111, 10, 20);
  putThumbnail("SNAPSHOT/S00002.DAT", true, 2222, 30, 40, 48032, 5);
  static THUMBNAIL_DATA_FILE data;
  static THUMBNAIL_DATA_FILE seen;
  THUMBNAIL_HEADER_TYPE info{};
  info.snapshot = &data;
  T_MMC_vLoad_Snapshot_Thumbnail(heapCopy((mount() + "SNAPSHOT/S00001.DAT").c_str()), &info);
  std::atomic<bool> bLoaded{false};
  std::thread loader([&] {
    for (int i = 0; i < 200; ++i) {
      const char *pc = i % 2 == 0 ? "SNAPSHOT/S00002.DAT" : "SNAPSHOT/S00001.DAT";
      T_MMC_vLoad_Snapshot_Thumbnail(heapCopy((mount() + pc).c_str()), &info);
    }
    bLoaded = true;
  });
  bool bLast = false;
  int nReads = 0, nTorn = 0;
  while (!bLast) {
    bLast = bLoaded;
    {
      std::lock_guard<std::mutex> lock(T_VIEW_rThumbnailSlotMutex());
      seen = data;
    }
    ++nReads;
    const THUMBNAIL_WAYPOINT &w = seen.Header.Image_Waypoint;
    const bool bFirst = std::strcmp(w.sName, "S00001.PNG") == 0;
    const bool bSecond = std::strcmp(w.sName, "S00002.PNG") == 0;
    const U32 u32Step = bFirst ? 3 : 5;
    bool bWhole = (bFirst || bSecond) && w.u32Time == (bFirst ? 1111u : 2222u) &&
                  w.s32MercatorX == (bFirst ? 10 : 30) && w.s32MercatorY == (bFirst ? 20 : 40);
    for (const U32 k : {0u, THUMBNAIL_PIXELS / 2, THUMBNAIL_PIXELS - 1}) {
      bWhole = bWhole && seen.ImageData[k] == static_cast<COLOR>(k * u32Step);
    }
    if (!bWhole) ++nTorn;
  }
  loader.join();
  EXPECT_EQ(nTorn, 0) << "of " << nReads << " reads";
}

TEST_F(ThumbnailListTest, DeletionsRemoveFilesAndEntries) {
  insertAndStart();
  putThumbnail("SNAPSHOT/S00012.DAT", true, 300);
  putFile(0, "SNAPSHOT/S00012.PNG");
  putThumbnail("SNAPSHOT/S00011.DAT", true, 200);
  putFile(0, "SNAPSHOT/S00011.BMP");
  putThumbnail("IMAGES/S00010.DAT", true, 100);
  putFile(0, "IMAGES/S00010.PNG");
  putRecording("RECORD/R00001.DAT", true, 250);
  putFile(0, "RECORD/R00001/B0.SON");
  putRecording("RECORD/R00002.DAT", true, 50);
  putDir(0, "RECORD/R00002");
  T_MMC_vMarkThumbnailListStale();
  ASSERT_EQ(order().size(), 5u);

  const std::string sRoot = mount();
  deleteMessage(sRoot + "SNAPSHOT/S00012.DAT");
  EXPECT_EQ(T_MMC_eGetStatus(), DELETED);
  EXPECT_STREQ(T_MMC_pcFileNameForTest(), "S00012.PNG");
  EXPECT_FALSE(exists("SNAPSHOT/S00012.DAT"));
  EXPECT_FALSE(exists("SNAPSHOT/S00012.PNG"));

  deleteMessage(sRoot + "SNAPSHOT/S00011.DAT");
  EXPECT_STREQ(T_MMC_pcFileNameForTest(), "S00011.BMP");
  EXPECT_FALSE(exists("SNAPSHOT/S00011.BMP"));

  // A path not in the list deletes nothing.
  deleteMessage(sRoot + "IMAGES/S00010.PNG");
  EXPECT_TRUE(exists("IMAGES/S00010.DAT"));
  EXPECT_TRUE(exists("IMAGES/S00010.PNG"));
  EXPECT_EQ(order(), (std::vector<std::string>{"RECORD/R00001.DAT", "IMAGES/S00010.DAT", "RECORD/R00002.DAT"}));

  deleteMessage("all images");
  EXPECT_EQ(T_MMC_eGetStatus(), DELETED);
  EXPECT_FALSE(exists("IMAGES/S00010.DAT"));
  EXPECT_FALSE(exists("IMAGES/S00010.PNG"));
  EXPECT_EQ(order(), (std::vector<std::string>{"RECORD/R00001.DAT", "RECORD/R00002.DAT"}));

  deleteMessage("all recordings");
  EXPECT_EQ(T_MMC_eGetStatus(), DELETED);
  EXPECT_FALSE(exists("RECORD/R00001.DAT"));
  EXPECT_FALSE(exists("RECORD/R00001"));
  EXPECT_FALSE(exists("RECORD/R00002"));
  EXPECT_TRUE(order().empty());
}

TEST_F(ThumbnailListTest, NothingIsDeletedFromAWriteProtectedCard) {
  HOST_CARD card;
  card.bWriteProtected = true;
  putThumbnail("SNAPSHOT/S00012.DAT", true, 300);
  putFile(0, "SNAPSHOT/S00012.PNG");
  HOST_CARD_vInsert(0, card);
  startTask();
  ASSERT_FALSE(T_MMC_bIsCardWriteable(0));
  T_MMC_vMarkThumbnailListStale();
  ASSERT_EQ(order().size(), 1u);
  deleteMessage(mount() + "SNAPSHOT/S00012.DAT");
  EXPECT_EQ(T_MMC_eGetStatus(), NO_MMC);
  EXPECT_TRUE(exists("SNAPSHOT/S00012.DAT"));
  EXPECT_TRUE(exists("SNAPSHOT/S00012.PNG"));
  EXPECT_EQ(order().size(), 1u);
  deleteMessage("all images");
  EXPECT_EQ(T_MMC_eGetStatus(), NO_MMC);
  EXPECT_TRUE(exists("SNAPSHOT/S00012.DAT"));
  EXPECT_EQ(order().size(), 1u);
}

// The chart cursor's waypoint brings the snapshot taken there as a preview; a held preview stays while the new
// cursor waypoint stands exactly where it was taken, and is dropped (layer 209 removed) for any other.
TEST_F(ThumbnailListTest, TheCursorWaypointKeepsAPreviewTakenWhereItStands) {
  insertAndStart();
  putThumbnail("SNAPSHOT/S00003.DAT", true, 300, 1000, 2000);
  T_MMC_vMarkThumbnailListStale();
  const POINT aAt[] = {{1000, 2000}, {1000, 2000}, {1001, 2000}};
  for (U32 i = 0; i < 3; ++i) {
    WAYPOINT *p = T_NAV_pGetWaypoint(5 + i);
    ASSERT_NE(p, nullptr);
    p->u8Status = WP_STATUS_NORMAL;
    p->pt = aAt[i];
  }
  constexpr MBOX kViewBox = M_RADAR;
  H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), kViewBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  // The layers the cursor's change removed since the last call.
  auto removed = [] {
    std::vector<LAYER_ID> out;
    while (void *pv = L_MBOX_Receive(kViewBox)) {
      if (static_cast<const GENERIC_MESSAGE *>(pv)->Cmd == CMD_ID_UNREGISTER_LAYER) {
        out.push_back(static_cast<const MSG_UNREGISTER_LAYER *>(pv)->layer);
      }
      H_MEMORY_vDumpMail(pv);
    }
    return out;
  };
  auto previewRemoved = [&] {
    const std::vector<LAYER_ID> v = removed();
    return std::count(v.begin(), v.end(), SNAPSHOT_THUMBNAIL_LAYER);
  };
  NAV_CURSORMENU_vResetForTest();
  T_NAV_vUpdateCursorWaypoint(5);
  const void *pvPreview = NAV_CURSOR_pvSnapshotPreview();
  ASSERT_NE(pvPreview, nullptr);
  EXPECT_TRUE(NAV_CURSOR_bSnapshotPreviewWanted());
  EXPECT_EQ(previewRemoved(), 0);
  // Another waypoint on the very spot: the preview stays as it is.
  T_NAV_vUpdateCursorWaypoint(6);
  EXPECT_EQ(NAV_CURSOR_pvSnapshotPreview(), pvPreview);
  EXPECT_EQ(previewRemoved(), 0);
  // One a unit away: dropped, and nothing was taken there.
  T_NAV_vUpdateCursorWaypoint(7);
  EXPECT_EQ(NAV_CURSOR_pvSnapshotPreview(), nullptr);
  EXPECT_FALSE(NAV_CURSOR_bSnapshotPreviewWanted());
  EXPECT_EQ(previewRemoved(), 1);
  T_NAV_vUpdateCursorWaypoint(5);
  EXPECT_NE(NAV_CURSOR_pvSnapshotPreview(), nullptr);
  EXPECT_EQ(previewRemoved(), 0);
  NAV_CURSORMENU_vResetForTest();
}

TEST_F(ThumbnailListTest, SnapshotAtAWaypointIsFoundOnlyAtItsExactPosition) {
  insertAndStart();
  putThumbnail("SNAPSHOT/S00003.DAT", true, 300, 1000, 2000);
  putThumbnail("SNAPSHOT/S00004.DAT", false, 0, 3000, 4000);  // no position: never found
  putRecording("RECORD/R00001.DAT", true, 250);
  T_MMC_vMarkThumbnailListStale();
  WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(5);
  ASSERT_NE(pWaypoint, nullptr);
  pWaypoint->u8Status = WP_STATUS_NORMAL;
  const struct {
    POINT pt;
    bool bFound;
  } aCases[] = {{{1000, 2000}, true}, {{1001, 2000}, false}, {{1000, 1999}, false}, {{3000, 4000}, false}};
  for (const auto &c : aCases) {
    SCOPED_TRACE(std::to_string(c.pt.x) + ", " + std::to_string(c.pt.y));
    pWaypoint->pt = c.pt;
    const THUMBNAIL_HEADER_TYPE *pPreview = T_MMC_pFindThumbNailInListByLocation(5);
    ASSERT_EQ(pPreview != nullptr, c.bFound);
    if (pPreview == nullptr) continue;
    EXPECT_EQ(std::string(pPreview->sName), mount() + "SNAPSHOT/S00003.DAT");
    EXPECT_FALSE(pPreview->bWrongSizeThumbnail);
    EXPECT_STREQ(pPreview->snapshot->Header.Image_Waypoint.sName, "S00003.PNG");
    EXPECT_EQ(pPreview->snapshot->ImageData[7], 21);
  }
  EXPECT_EQ(T_MMC_pFindThumbNailInListByLocation(NAV_LINK_NONE), nullptr);
}

}  // namespace
