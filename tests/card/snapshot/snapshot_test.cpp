// The snapshot job: the PNG and thumbnail files checked with pngcheck and python3-pil, picture numbers and
// folders, the no-card and failure paths, the deflate pool, and the autopilot's screenshots.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "nav/marks/nav_mark.h"
#include "navdata/records/nav_records.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "run_apart.h"
#include "snapshot_fixture.h"
#include "test_paths.h"

TEST_RUN_APART(SnapshotTest);

// The line counts the snapshot hands to the box's percentage: this binary links the call through here
// (CMakeLists.txt).
static std::vector<U32> s_au32Lines;
extern "C" void __real__Z19T_MMC_vSetLineCountj(U32 u32Lines);
extern "C" void __wrap__Z19T_MMC_vSetLineCountj(U32 u32Lines) {
  s_au32Lines.push_back(u32Lines);
  __real__Z19T_MMC_vSetLineCountj(u32Lines);
}

namespace {

U32 be32(const std::vector<U8> &v, size_t i) {
  return static_cast<U32>(v[i]) << 24 | static_cast<U32>(v[i + 1]) << 16 | static_cast<U32>(v[i + 2]) << 8 | v[i + 3];
}

TEST_F(SnapshotTest, BusyFramePassesPngcheckAndDecodesWithPilAndTheThumbnailHoldsItsLayout) {
  insertAndStart();
  H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), 12.34f, P_NORMAL, D_FLOAT, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), 0x5F5E1234u, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  StridedFrame frame;
  frame.fillBusy();
  snapshot(&frame.bitmap);

  EXPECT_EQ(T_MMC_eGetStatus(), SUCCESS);
  EXPECT_EQ(sfid(), 1);
  EXPECT_TRUE(takeSignal(SEMA_VIEW_RELEASE_BITMAP));
  EXPECT_TRUE(T_VIEW_bOkToCaptureForTest());
  const std::string sPng = card("SNAPSHOT/S00001.PNG"), sDat = card("SNAPSHOT/S00001.DAT");
  const std::vector<U8> png = bytes(sPng);
  ASSERT_GT(png.size(), 45u);
  EXPECT_EQ(png[41], 0x48);
  EXPECT_EQ(png[42], 0x0D);
  EXPECT_EQ(be32(png, png.size() - 4), 0xAE426082u);

  int nStatus = -1;
  const std::string sCheck = run("pngcheck -v " + sPng, &nStatus);
  EXPECT_EQ(nStatus, 0) << sCheck;
  EXPECT_NE(sCheck.find("800 x 480 image, 24-bit RGB, non-interlaced"), std::string::npos) << sCheck;
  EXPECT_NE(sCheck.find("zlib: deflated, 4K window, superfast compression"), std::string::npos) << sCheck;
  EXPECT_NE(sCheck.find("No errors detected in"), std::string::npos) << sCheck;

  const std::string sRaw = card("frame.raw");
  frame.writeRaw(sRaw);
  const std::string sPil =
      run("/usr/bin/python3 " + std::filesystem::path(CORVAN_TEST_DATA).parent_path().string() + "/check_png.py " +
              sPng + " " + sDat + " " + sRaw + " 2>&1",
          &nStatus);
  EXPECT_EQ(nStatus, 0) << sPil;

  const std::vector<U8> dat = bytes(sDat);
  ASSERT_EQ(dat.size(), 48032u);
  EXPECT_EQ(dat[1], 0);  // no fix and no cursor: no waypoint position
  EXPECT_EQ(dat[6], 0x04);
  EXPECT_EQ(dat[7], 0xD2);
  EXPECT_EQ(be32(dat, 8), 0x5F5E1234u);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(&dat[20])), "S00001.PNG");
  EXPECT_EQ(dat[30], 0);
  // Row 0 of the thumbnail is the frame's bottom row: its pixel 199 is column 796 of row 479.
  EXPECT_EQ(dat[32 + 2 * 199] << 8 | dat[33 + 2 * 199], frame.at(479, 796));
  EXPECT_EQ(dat[32 + 2 * 200 * 119] << 8 | dat[33 + 2 * 200 * 119], frame.at(3, 0));
}

TEST_F(SnapshotTest, InvalidDepthGivesZeroAndAWhiteAndBlackFrameExpandsToF8FCF8) {
  insertAndStart();
  H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), 12.34f, P_NORMAL, D_FLOAT, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_vDeleteEntry(FCID("IDEP"));
  StridedFrame frame;
  for (U32 r = 0; r < 480; ++r)
    for (U32 c = 0; c < 800; ++c) frame.at(r, c) = r < 240 ? 0xFFFF : 0x0000;
  snapshot(&frame.bitmap);
  ASSERT_EQ(T_MMC_eGetStatus(), SUCCESS);
  const std::vector<U8> dat = bytes(card("SNAPSHOT/S00001.DAT"));
  ASSERT_EQ(dat.size(), 48032u);
  EXPECT_EQ(dat[6] << 8 | dat[7], 0);
  // Decoded back by zlib: row 0 is 0 F8 FC F8 ..., row 479 is 0 00 00 00 ...
  const std::vector<U8> png = bytes(card("SNAPSHOT/S00001.PNG"));
  std::vector<U8> idat;
  for (size_t pos = 8; pos + 8 <= png.size();) {
    const U32 u32Len = be32(png, pos);
    if (std::memcmp(&png[pos + 4], "IDAT", 4) == 0) idat.insert(idat.end(), png.begin() + pos + 8, png.begin() + pos + 8 + u32Len);
    pos += 12 + u32Len;
  }
  std::vector<U8> raw(480 * 2401);
  uLongf ulLen = raw.size();
  ASSERT_EQ(uncompress(raw.data(), &ulLen, idat.data(), idat.size()), Z_OK);
  ASSERT_EQ(ulLen, raw.size());
  EXPECT_EQ((std::vector<U8>(raw.begin(), raw.begin() + 4)), (std::vector<U8>{0, 0xF8, 0xFC, 0xF8}));
  EXPECT_EQ((std::vector<U8>(raw.end() - 2401, raw.end() - 2397)), (std::vector<U8>{0, 0, 0, 0}));
}

struct NumberCase {
  const char *pcName;
  S32 s32Sfid;  // -1: never written
  std::vector<std::string> vEntries;
  const char *pcExpected;
  S32 s32After;
};

TEST_F(SnapshotTest, NumbersAndFoldersTable) {
  const NumberCase aCases[] = {
      {"SFID never written", -1, {}, "SNAPSHOT/S00001.PNG", 1},
      {"SFID at the top wraps past 0", 99999, {}, "SNAPSHOT/S00001.PNG", 1},
      {"an entry in another case blocks its number", 6, {"SNAPSHOT/s00007.bmp"}, "SNAPSHOT/S00008.PNG", 8},
      {"SNAPSHOT before IMAGES", 11, {"IMAGES/", "SNAPSHOT/"}, "SNAPSHOT/S00012.PNG", 12},
      {"IMAGES alone", 11, {"IMAGES/"}, "IMAGES/S00012.PNG", 12},
  };
  insertAndStart();
  StridedFrame frame;
  frame.fillBusy();
  for (const NumberCase &c : aCases) {
    SCOPED_TRACE(c.pcName);
    std::filesystem::remove_all(card("SNAPSHOT"));
    std::filesystem::remove_all(card("IMAGES"));
    if (c.s32Sfid < 0) {
      H_DATABASE_vDeleteEntry(FCID("SFID"));
    } else {
      setSfid(c.s32Sfid);
    }
    for (const std::string &s : c.vEntries) {
      if (s.back() == '/') putDir(0, s); else putFile(0, s);
    }
    snapshot(&frame.bitmap);
    EXPECT_EQ(T_MMC_eGetStatus(), SUCCESS);
    EXPECT_TRUE(exists(c.pcExpected));
    EXPECT_EQ(sfid(), c.s32After);
  }
}

TEST_F(SnapshotTest, WithoutACardNothingIsWrittenAndTheFrameIsReleased) {
  insertAndStart();
  HOST_CARD_vRemove(0);
  advanceUntil([] { return csd(FCID("CSD0")) == FALSE; });
  advanceUntil([&] { return !std::filesystem::is_symlink(devroot("mnt/mmc0")); });
  // The host's mount point is now an empty writable folder: nothing may land there.
  std::filesystem::create_directories(devroot("mnt/mmc0"));
  StridedFrame frame;
  frame.fillBusy();
  snapshot(&frame.bitmap);
  EXPECT_EQ(T_MMC_eGetStatus(), NO_MMC);
  EXPECT_TRUE(takeSignal(SEMA_VIEW_RELEASE_BITMAP));
  EXPECT_TRUE(T_VIEW_bOkToCaptureForTest());
  for (const auto &e : std::filesystem::directory_iterator(devroot("mnt/mmc0"))) ADD_FAILURE() << e.path();
  EXPECT_FALSE(exists("SNAPSHOT"));
}

FILE *refuseDat(const char *pcPath, const char *pcMode) {
  if (std::string(pcPath).find(".DAT") != std::string::npos) return nullptr;
  return std::fopen(pcPath, pcMode);
}

TEST_F(SnapshotTest, FailuresRemoveBothFilesAndKeepTheNumber) {
  insertAndStart();
  StridedFrame frame;
  frame.fillBusy();
  // The card's used bytes before a snapshot, the snapshot's PNG size once it succeeded.
  setSfid(11);
  snapshot(&frame.bitmap);
  ASSERT_EQ(T_MMC_eGetStatus(), SUCCESS);
  const U64 u64Png = std::filesystem::file_size(card("SNAPSHOT/S00012.PNG"));
  std::filesystem::remove(card("SNAPSHOT/S00012.PNG"));
  std::filesystem::remove(card("SNAPSHOT/S00012.DAT"));
  const struct {
    const char *pcName;
    std::function<void()> fnSetUp;
  } aCases[] = {
      {"the thumbnail cannot be created", [] { T_MMC_vSetSnapshotOpenForTest(refuseDat); }},
      {"a write fails in the rows", [] { HOST_CARD_vSetSize(0, 20000); }},
      // All but the thumbnail's last bytes fit: only its close finds the card full.
      {"the close fails", [&] { HOST_CARD_vSetSize(0, u64Png + 48032 - 100); }},
  };
  for (const auto &c : aCases) {
    SCOPED_TRACE(c.pcName);
    setSfid(11);
    c.fnSetUp();
    snapshot(&frame.bitmap);
    T_MMC_vSetSnapshotOpenForTest(nullptr);
    HOST_CARD_vSetSize(0, 0);
    EXPECT_EQ(T_MMC_eGetStatus(), FAILURE);
    EXPECT_FALSE(exists("SNAPSHOT/S00012.PNG"));
    EXPECT_FALSE(exists("SNAPSHOT/S00012.DAT"));
    EXPECT_EQ(sfid(), 12);
    EXPECT_TRUE(takeSignal(SEMA_VIEW_RELEASE_BITMAP));
  }
}

TEST_F(SnapshotTest, PoolIsSizedFromTheLinkedZlibAndARequestBeyondItIsFatal) {
  const U32 u32Pool = T_MMC_u32CompressPoolSizeForTest();
#if ZLIB_VERNUM == 0x12d0
  if (sizeof(void *) == 8) {
    EXPECT_EQ(u32Pool, 38720u);
  }
#endif
  EXPECT_EQ(u32Pool % alignof(std::max_align_t), 0u);
  T_MMC_vResetCompressPoolForTest();
  void *pv = T_MMC_pvCompressMalloc(nullptr, u32Pool - 16, 1);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(pv) % alignof(std::max_align_t), 0u);
  EXPECT_EXIT(T_MMC_pvCompressMalloc(nullptr, 17, 1), testing::ExitedWithCode(10), "");
  EXPECT_NE(fatalLog().find("Out of PNG compression memory"), std::string::npos);
}

// At a fix the snapshot is marked with a waypoint of its name and the snapshot icon, whose position the thumbnail
// carries; a failed save keeps the mark.
TEST_F(SnapshotTest, AtAFixTheMarkIsPlacedAndTheThumbnailCarriesItsPosition) {
  insertAndStart();
  T_NAV_TWR_vStatisticWaypointStore(FALSE);  // room for waypoints in the empty store
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 4000123, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_NO_TIMEOUT);
  StridedFrame frame;
  frame.fillBusy();
  const struct {
    const char *pcName;
    S32 s32Lon;
    bool bFails;
    const char *pcMark;
  } aCases[] = {{"saved", -812345, false, "S00012"}, {"failed", -712345, true, "S00013"}};
  setSfid(11);
  for (const auto &c : aCases) {
    SCOPED_TRACE(c.pcName);
    H_DATABASE_bUpdateEverythingS32(FCID("ILON"), c.s32Lon, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_NO_TIMEOUT);
    if (c.bFails) T_MMC_vSetSnapshotOpenForTest(refuseDat);
    snapshot(&frame.bitmap);
    T_MMC_vSetSnapshotOpenForTest(nullptr);
    EXPECT_EQ(T_MMC_eGetStatus(), c.bFails ? FAILURE : SUCCESS);
    const U16 u16Mark = T_NAV_nFindWaypointAtPosition(c.s32Lon, 4000123, FALSE);
    ASSERT_NE(u16Mark, 0xFFFF) << "no mark at the boat";
    const WAYPOINT *pMark = T_NAV_pGetWaypoint(u16Mark);
    ASSERT_NE(pMark, nullptr);
    EXPECT_STREQ(pMark->sName, c.pcMark);
    EXPECT_EQ(pMark->u8Icon, WAYPOINT_SNAPSHOT_ICON);
    if (c.bFails) continue;
    const std::vector<U8> dat = bytes(card(std::string("SNAPSHOT/") + c.pcMark + ".DAT"));
    ASSERT_EQ(dat.size(), 48032u);
    EXPECT_EQ(dat[1], 1);
    EXPECT_EQ(be32(dat, 12), static_cast<U32>(c.s32Lon));
    EXPECT_EQ(be32(dat, 16), 4000123u);
  }
}

// What the box showed when the files were opened.
std::string s_sBoxAtOpen;
FILE *noteBox(const char *pcPath, const char *pcMode) {
  if (s_sBoxAtOpen.empty()) {
    s_sBoxAtOpen = std::string(T_MMC_pcFileNameForTest()) + " " + std::to_string(T_MMC_eGetStatus()) + " " +
                   std::to_string(T_MMC_bMessageShown()) + " lines " +
                   (s_au32Lines.empty() ? "none" : std::to_string(s_au32Lines.back()));
  }
  return std::fopen(pcPath, pcMode);
}

TEST_F(SnapshotTest, TheBoxNamesThePictureOnceItsNameIsMade) {
  insertAndStart();
  setSfid(11);
  StridedFrame frame;
  frame.fillBusy();
  T_MMC_vSetSnapshotOpenForTest(noteBox);
  s_au32Lines.clear();
  snapshot(&frame.bitmap);
  // "Saving S00012.PNG: 0%" once the files are named, then a row more with each row written.
  EXPECT_EQ(s_sBoxAtOpen, "S00012.PNG " + std::to_string(BUSY) + " 1 lines 0");
  std::vector<U32> au32Rows(481);
  for (U32 n = 0; n < au32Rows.size(); ++n) au32Rows[n] = n;
  EXPECT_EQ(s_au32Lines, au32Rows);
  EXPECT_EQ(T_MMC_eGetStatus(), SUCCESS);
  EXPECT_STREQ(T_MMC_pcFileNameForTest(), "S00012.PNG");
}

U8 *newData(const char *pc) {
  auto *pu8 = static_cast<U8 *>(H_MEMORY_pvMalloc(static_cast<U32>(std::strlen(pc))));
  std::memcpy(pu8, pc, std::strlen(pc));
  return pu8;
}

TEST_F(SnapshotTest, AutopilotScreenshotIsStoredAsSentWithoutThumbnailOrWaypoint) {
  insertAndStart();
  setSfid(4);
  T_VIEW_vCaptureResetForTest();
  const U32 u32CaptureBefore = T_VIEW_bOkToCaptureForTest();
  MSG_VANTREL_SCREENSHOT msg{};
  msg.u32Length = 3;
  msg.pData = newData("abc");
  T_MMC_vVantrelScreenshot(&msg);
  EXPECT_EQ(msg.pData, nullptr);
  EXPECT_EQ(T_MMC_eGetStatus(), SUCCESS);
  EXPECT_EQ(bytes(card("VANTREL/S00005.PNG")), (std::vector<U8>{'a', 'b', 'c'}));
  EXPECT_EQ(std::filesystem::directory_iterator(card("VANTREL")) == std::filesystem::directory_iterator(), false);
  EXPECT_FALSE(exists("VANTREL/S00005.DAT"));
  EXPECT_EQ(sfid(), 5);
  EXPECT_FALSE(takeSignal(SEMA_VIEW_RELEASE_BITMAP));
  EXPECT_EQ(static_cast<U32>(T_VIEW_bOkToCaptureForTest()), u32CaptureBefore);

  // A close that finds the card full fails and leaves no file.
  HOST_CARD_vSetSize(0, 3 + 2);
  msg.pData = newData("abc");
  T_MMC_vVantrelScreenshot(&msg);
  EXPECT_EQ(msg.pData, nullptr);
  EXPECT_EQ(T_MMC_eGetStatus(), FAILURE);
  EXPECT_FALSE(exists("VANTREL/S00006.PNG"));
  EXPECT_EQ(sfid(), 6);

  // Without a card the data still go.
  HOST_CARD_vSetSize(0, 0);
  HOST_CARD_vRemove(0);
  advanceUntil([] { return csd(FCID("CSD0")) == FALSE; });
  msg.pData = newData("abc");
  T_MMC_vVantrelScreenshot(&msg);
  EXPECT_EQ(msg.pData, nullptr);
  EXPECT_EQ(T_MMC_eGetStatus(), NO_MMC);
}

}  // namespace
