// The recorder on a card: numbering, the files' bytes, the ends of a recording and its refusals.
#include <sys/stat.h>

#include <cerrno>
#include <functional>

#include "card/mmc_thumbnails.h"
#include "navdata/records/nav_records.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "navdata/waypoints/nav_waypoint_table.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "kernel/task.h"
#include "recording_fixture.h"
#include "run_apart.h"
#include "ui/keys/keyboard.h"

TEST_RUN_APART(Recorder);

// The host kernel maps every task priority to the normal policy, so a raise cannot be seen through it. This
// binary links the two priority calls through a model of the calling thread's priority (CMakeLists.txt); a
// thread that set no model goes to the kernel.
namespace {
thread_local ERC t_erModelPriority = 0;  // 0: no model
thread_local std::vector<int> t_prioritiesSet;
}  // namespace

extern "C" ERC __real__Z18L_TASK_GetPriorityi(TASK task);
extern "C" ERC __real__Z18L_TASK_SetPriorityit(TASK task, PRIORITY priority);
extern "C" ERC __wrap__Z18L_TASK_GetPriorityi(TASK task) {
  if (task == 0 && t_erModelPriority != 0) return t_erModelPriority;
  return __real__Z18L_TASK_GetPriorityi(task);
}
extern "C" ERC __wrap__Z18L_TASK_SetPriorityit(TASK task, PRIORITY priority) {
  if (task != 0 || t_erModelPriority == 0) return __real__Z18L_TASK_SetPriorityit(task, priority);
  t_prioritiesSet.push_back(priority);
  t_erModelPriority = priority;
  return lsSUCCESS;
}

namespace {

namespace fs = std::filesystem;

U32 be32(const std::vector<U8> &au8, size_t sz) {
  return (U32(au8[sz]) << 24) | (U32(au8[sz + 1]) << 16) | (U32(au8[sz + 2]) << 8) | au8[sz + 3];
}

using Recorder = RecordingTest;

TEST_F(Recorder, NumberComesFromTheLastOneAndSkipsTakenFolders) {
  struct Case {
    bool bSetting;
    U32 u32Last;
    std::vector<const char *> taken;
    const char *pcRoot;
    U32 u32After;
  };
  const Case cases[] = {
      {false, 0, {}, "R00001", 1},
      {true, 99999, {}, "R00001", 1},
      {true, 41, {"R00042", "R00043"}, "R00044", 44},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pcRoot);
    fs::remove_all(recordDir());
    fs::create_directories(recordDir());
    for (const char *pc : c.taken) fs::create_directories(path(pc));
    if (c.bSetting) {
      setU32("SFSR", c.u32Last);
    } else {
      H_DATABASE_vDeleteEntry(FCID("SFSR"));
    }
    ASSERT_TRUE(T_MMC_bOpenSonarMMCFiles());
    EXPECT_EQ(fs::path(MMC_pcRecordingPathForTest()).filename(), c.pcRoot);
    EXPECT_EQ(u32Of("SFSR"), c.u32After);
    T_MMC_vCloseSonarMMCFiles(FALSE);
    // Stopped before any ping: an empty header file and an empty folder.
    EXPECT_EQ(fs::file_size(path(std::string(c.pcRoot) + ".DAT")), 0u);
    EXPECT_TRUE(fs::is_empty(path(c.pcRoot)));
    T_MMC_vCloseSonarMMCFiles(FALSE);  // twice is harmless
  }
}

TEST_F(Recorder, TwentyOneTakenNumbersRefuse) {
  setU32("SFSR", 9);
  for (U32 n = 10; n <= 30; ++n) fs::create_directories(path("R000" + std::to_string(n)));
  EXPECT_FALSE(T_MMC_bOpenSonarMMCFiles());
  EXPECT_EQ(u32Of("SFSR"), 10u);
  EXPECT_STREQ(MMC_pcRecordingPathForTest(), "");
  fs::remove_all(path("R00030"));
  EXPECT_TRUE(T_MMC_bOpenSonarMMCFiles());
  EXPECT_EQ(fs::path(MMC_pcRecordingPathForTest()).filename(), "R00030");
}

TEST_F(Recorder, RecordAndHeaderBytes) {
  setU32("SFSR", 43);
  setU32("SMDL", 0x01020304);
  setU32("IDTM", 0x11223344);
  setFloat("ITMP", 17.6f);
  setFloat("IVLT", 12.34f);
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), -5, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), 7, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_NO_TIMEOUT);
  setFloat("IHDG", 90.5f);
  setFloat("IDEP", 12.34f);
  H_DATABASE_bUpdateEverythingFloat(FCID("ISPD"), 3.0f, P_NORMAL, D_SPEED, nullptr, 1);  // times out: invalid
  ASSERT_TRUE(T_MMC_bOpenSonarMMCFiles());
  PLATFORM_CLOCK_vAdvanceTestClockMs(3000);
  PING_DESCRIPTOR p = ping(1, 5000, 300, 9);
  p.Location = {TRUE, 0x0A0B0C0D, -2};
  p.bSimulated = TRUE;
  T_MMC_vSaveRawDataToMMC(&p);
  save(1, 5250, 120);
  T_MMC_vCloseSonarMMCFiles(FALSE);

  const std::vector<U8> son = bytes(path("R00044/B001.SON"));
  ASSERT_EQ(son.size(), 67u + 300 + 67 + 120);
  const std::vector<U8> magic(son.begin(), son.begin() + 4);
  EXPECT_EQ(magic, (std::vector<U8>{0xC0, 0xDE, 0xAB, 0x20})) << "a synthesised ping";
  const struct {
    size_t szAt;
    U8 u8Tag;
  } tags[] = {{4, 0x80}, {9, 0x81}, {14, 0x82}, {19, 0x83}, {24, 0x84}, {29, 0x85}, {34, 0x87}, {39, 0x50},
              {41, 0x51}, {43, 0x92}, {48, 0x53}, {50, 0x54}, {52, 0x95}, {57, 0x56}, {59, 0x57}, {61, 0xA0},
              {66, 0x21}};
  for (const auto &t : tags) EXPECT_EQ(son[t.szAt], t.u8Tag) << t.szAt;
  EXPECT_EQ(be32(son, 15), 0x0A0B0C0Du);
  EXPECT_EQ(be32(son, 20), 0xFFFFFFFEu);
  EXPECT_EQ(be32(son, 25), 0x00010389u) << "90.5 degrees, valid";
  EXPECT_EQ(be32(son, 30), 0u) << "an invalid speed";
  EXPECT_EQ(be32(son, 35), 123u) << "12.34 m";
  EXPECT_EQ(son[40], 1);
  EXPECT_EQ(be32(son, 62), 300u);
  EXPECT_EQ(son[67], 9);
  EXPECT_EQ(son[67 + 299], static_cast<U8>(9 + 299));
  const size_t szSecond = 67 + 300;
  EXPECT_EQ(son[szSecond + 3], 0x21);
  EXPECT_EQ(be32(son, szSecond + 5), 1u) << "record index";
  EXPECT_EQ(be32(son, szSecond + 10), 250u) << "time after the first record";
  const std::vector<U8> idx = bytes(path("R00044/B001.IDX"));
  EXPECT_EQ(idx, (std::vector<U8>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 250, 0, 0, 1, 0x6F}));

  const std::vector<U8> h = bytes(path("R00044.DAT"));
  ASSERT_EQ(h.size(), 64u);
  EXPECT_EQ(h[0], 193);
  EXPECT_EQ(h[1], 255) << "no water type";
  EXPECT_EQ(h[2], 123) << "12.34 V";
  EXPECT_EQ(h[3], 1);
  const struct {
    size_t szAt;
    U32 u32;
  } fields[] = {{4, 0x01020304}, {8, 18},  {12, 0},    {20, 0x11223344}, {24, 7},    {28, 0xFFFFFFFB},
                {44, 2},         {48, 250}, {52, 187}, {56, 250},        {60, 0x2}};
  for (const auto &f : fields) EXPECT_EQ(be32(h, f.szAt), f.u32) << f.szAt;
  EXPECT_EQ(h[16], 0);
  EXPECT_EQ(h[17], 0);
  EXPECT_EQ(h[18], 0);
  EXPECT_EQ(h[19], 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(&h[32])), "R00044.SON");
  for (size_t sz = 43; sz < 44; ++sz) EXPECT_EQ(h[sz], 0);
  EXPECT_EQ(check("R00044", "--magic 20"), 1) << "the second record is not synthesised";

  SONAR_RECORD_THUMB_HEADER header{};
  ASSERT_TRUE(SONAR_FORMAT_bReadHeaderFile(path("R00044.DAT").c_str(), &header));
  EXPECT_EQ(header.RecordingStartWaypoint.u32Time, 0x11223344u);
  EXPECT_EQ(header.RecordingStartWaypoint.s32MercatorY, -5);
  EXPECT_EQ(header.RecordingStartWaypoint.s32MercatorX, 7);
  EXPECT_STREQ(header.RecordingStartWaypoint.sName, "R00044.SON");
  EXPECT_EQ(header.u32PingSizeBytes, 187u);
  U8 au8[64];
  SONAR_FORMAT_vPackHeader(&header, au8);
  EXPECT_EQ(std::vector<U8>(au8, au8 + 64), h) << "round trip";
  EXPECT_FALSE(SONAR_FORMAT_bUnpackHeader(h.data(), 63, &header)) << "a header under 64 bytes";
}

TEST_F(Recorder, TwoBeamsAlternatelyThousandRecords) {
  ASSERT_TRUE(T_MMC_bOpenSonarMMCFiles());
  for (U32 n = 0; n < 1000; ++n) save(static_cast<BEAM>(n % 2), 1000 + n * 100, 200 + n % 7, static_cast<U8>(n));
  EXPECT_FALSE(fs::exists(path("R00001/B002.SON"))) << "beam files only for beams that pinged";
  T_MMC_vCloseSonarMMCFiles(FALSE);
  EXPECT_EQ(check("R00001"), 0);
  EXPECT_EQ(fs::file_size(path("R00001/B000.IDX")), 500u * 8);
  const std::vector<U8> h = bytes(path("R00001.DAT"));
  EXPECT_EQ(be32(h, 44), 1000u);
  EXPECT_EQ(be32(h, 48), 99900u);
  EXPECT_EQ(be32(h, 52), 67u + 200 + 999 % 7);
  EXPECT_EQ(be32(h, 56), 100u);
  EXPECT_EQ(be32(h, 60), 0x3u);
  EXPECT_TRUE(T_MMC_bThumbnailListStaleForTest());
  EXPECT_EQ(u32Of("CRBS"), static_cast<U32>(fs::file_size(path("R00001/B000.SON")) +
                                             fs::file_size(path("R00001/B001.SON"))));
  EXPECT_EQ(u32Of("CRCP"), 200u) << "beam 0, the lowest pinging, every 200 ms";
}

// statvfs figures of a card with so many 1 KB blocks free.
U64 s_u64FreeBlocks = 0;
int cardFigures(const char *, struct statvfs *pst) {
  *pst = {};
  pst->f_bsize = 1024;
  pst->f_blocks = 1000000;
  pst->f_bfree = s_u64FreeBlocks;
  return 0;
}
int failingFigures(const char *, struct statvfs *) {
  errno = EIO;
  return -1;
}

TEST_F(Recorder, TooLittleRoomRefusesAndRemovesWhatWasMade) {
  s_u64FreeBlocks = 150;
  T_MMC_vSetStatvfsForTest(cardFigures);
  EXPECT_FALSE(T_MMC_bOpenSonarMMCFiles());
  EXPECT_FALSE(fs::exists(path("R00001")));
  EXPECT_FALSE(fs::exists(path("R00001.DAT")));
  EXPECT_EQ(u32Of("SFSR"), 1u);
  // Unknown figures: the recording goes on without the card-full test.
  T_MMC_vSetStatvfsForTest(failingFigures);
  ASSERT_TRUE(T_MMC_bOpenSonarMMCFiles());
  for (U32 n = 0; n < 10; ++n) save(0, n * 100, 50000);
  EXPECT_NE(std::string(MMC_pcRecordingPathForTest()), "");
  T_MMC_vCloseSonarMMCFiles(FALSE);
  EXPECT_EQ(check("R00002"), 0);
}

// Free KB at open less the recorded bytes reaching 200 ends the recording, also with a single beam.
TEST_F(Recorder, CardFullStopsARecordingOfOneBeam) {
  s_u64FreeBlocks = 500;
  T_MMC_vSetStatvfsForTest(cardFigures);
  T_VIEW_vSetSRViewState(SR_VIEW_RECORDING);
  ASSERT_TRUE(T_MMC_bOpenSonarMMCFiles());
  U32 n = 0;
  while (T_MMC_eGetStatus() != MMC_FULL && n < 20) {
    save(0, n * 100, 50000, static_cast<U8>(n));
    ++n;
  }
  EXPECT_EQ(n, 7u) << "500 - 7 x 50,067 / 1,024 KB is 200 or less, with 6 records 207";
  EXPECT_TRUE(T_MMC_bMessageShown());
  EXPECT_EQ(T_VIEW_eSRViewStateForTest(), SR_VIEW_THUMBNAILS);
  EXPECT_EQ(u32Of("CSRE"), 0u);
  T_MMC_vCloseSonarMMCFiles(FALSE);
  EXPECT_EQ(check("R00001"), 0);
}

size_t shortWrite(const void *pv, size_t sz, size_t n, FILE *pFile) { return std::fwrite(pv, sz, n / 2, pFile); }
long long s_llPosition = 0;
long long seamPosition(FILE *) { return s_llPosition; }

// The refused-key tone, when it was sounded.
bool takeTone() {
  if (L_SEMA_GetWaitingTaskID(SEMA_KEYCLICK_BAD) != -lsSEMA_DONE) return false;
  L_SEMA_Wait(SEMA_KEYCLICK_BAD);
  return true;
}

TEST_F(Recorder, WriteErrorsAndMaximumLengthKeepWhatWasRecorded) {
  enum Fault { BEAM_FIVE, BEAM_FILE, SHORT_WRITE, FILE_TOO_BIG };
  struct Case {
    Fault eFault;
    SAVE_STATUS eStatus;
  };
  // The keyboard task's mailbox, to see what the recorder registers.
  constexpr MBOX kKeyboard = M_3D_RENDER;
  H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), kKeyboard, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  U32 u32Root = 0;
  for (const Case &c : {Case{BEAM_FIVE, MMC_WRITE_ERROR}, Case{BEAM_FILE, MMC_WRITE_ERROR},
                        Case{SHORT_WRITE, MMC_WRITE_ERROR}, Case{FILE_TOO_BIG, MMC_FILE_TOO_BIG}}) {
    SCOPED_TRACE(static_cast<int>(c.eFault));
    ++u32Root;
    char acRoot[8];
    std::snprintf(acRoot, sizeof acRoot, "R%05u", u32Root);
    T_MMC_vSetStatus(SUCCESS);
    setU32("CSRE", 1);
    ASSERT_TRUE(T_MMC_bOpenSonarMMCFiles());
    save(0, 0);
    save(1, 100);
    takeTone();
    std::string sLog;
    switch (c.eFault) {
      case BEAM_FIVE:
        save(5, 200);
        break;
      case BEAM_FILE:
        fs::create_directories(path(std::string(acRoot) + "/B002.SON"));  // in the way of beam 2's file
        save(2, 200);
        break;
      case SHORT_WRITE:
        MMC_vSetRecorderWriteForTest(shortWrite);
        save(0, 200);
        MMC_vSetRecorderWriteForTest(nullptr);
        break;
      case FILE_TOO_BIG:
        s_llPosition = 0x80000000ll;
        MMC_vSetRecorderTellForTest(seamPosition);
        testing::internal::CaptureStdout();
        save(0, 200);
        sLog = testing::internal::GetCapturedStdout();
        MMC_vSetRecorderTellForTest(nullptr);
        break;
    }
    EXPECT_EQ(T_MMC_eGetStatus(), c.eStatus);
    EXPECT_TRUE(T_MMC_bMessageShown());
    EXPECT_EQ(u32Of("CSRE"), 0u);
    EXPECT_STREQ(MMC_pcRecordingPathForTest(), "") << "closed";
    save(0, 300);  // nothing more is written
    const std::vector<U8> h = bytes(path(std::string(acRoot) + ".DAT"));
    ASSERT_EQ(h.size(), 64u) << "the header is complete";
    EXPECT_EQ(be32(h, 60), 0x3u);
    if (c.eFault != SHORT_WRITE) {
      EXPECT_EQ(be32(h, 44), 2u);
    }
    if (c.eFault == BEAM_FIVE || c.eFault == FILE_TOO_BIG) {
      EXPECT_EQ(check(acRoot), 0);
    }
    // Only the largest length sounds the tone and waits for EXIT on the card task's dialog.
    EXPECT_EQ(takeTone(), c.eFault == FILE_TOO_BIG);
    auto *pMsg = static_cast<MSG_REGISTER_FOR_KEYS *>(L_MBOX_Receive(kKeyboard));
    if (c.eFault == FILE_TOO_BIG) {
      ASSERT_NE(pMsg, nullptr);
      EXPECT_EQ(pMsg->header.Cmd, CMD_ID_REGISTER_FOR_KEYS);
      EXPECT_EQ(pMsg->mailbox, M_MMC);
      EXPECT_EQ(pMsg->keys, static_cast<U32>(KEY_BIT_EXIT));
      EXPECT_EQ(pMsg->usage, REGISTER_VIEW);
      EXPECT_NE(sLog.find("beam 0, record 167 bytes, position 0xFFFFFFFF"), std::string::npos) << sLog;
    } else {
      EXPECT_EQ(pMsg, nullptr);
    }
    if (pMsg != nullptr) H_MEMORY_vFree(pMsg);
  }
}

// The view task hears of a recording as it opens: its start, the card's figures and slot, the root name; and
// the start is marked with a waypoint of the root's name and the recording icon.
TEST_F(Recorder, OpeningTellsTheViewTaskAndMarksTheStart) {
  constexpr MBOX kView = M_3D_RENDER;
  H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), kView, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  setU32("IDTM", 123456);
  setU32("SFSR", 43);
  H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 4000123, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingS32(FCID("ILON"), -812345, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_NO_TIMEOUT);
  s_u64FreeBlocks = 5000;
  T_MMC_vSetStatvfsForTest(cardFigures);
  T_NAV_TWR_vStatisticWaypointStore(FALSE);  // room for waypoints in the empty store
  ASSERT_TRUE(T_MMC_bOpenSonarMMCFiles());
  auto *pMsg = static_cast<MSG_PING_VIEW_START *>(L_MBOX_Receive(kView));
  ASSERT_NE(pMsg, nullptr);
  EXPECT_EQ(pMsg->header.Cmd, CMD_ID_PING_START);
  EXPECT_EQ(pMsg->header.msghdr.MsgPriority, 3);
  EXPECT_EQ(pMsg->u32StartDateTime, 123456u);
  EXPECT_EQ(pMsg->u32CardAvailableKB, 5000u);
  EXPECT_EQ(pMsg->u32CardSizeKB, 1000000u);
  EXPECT_EQ(pMsg->u8DeviceNumber, 0);
  EXPECT_EQ(std::string(pMsg->sFileName, 6), "R00044");
  H_MEMORY_vFree(pMsg);
  EXPECT_EQ(L_MBOX_Receive(kView), nullptr);

  const U16 u16Mark = T_NAV_nFindWaypointAtPosition(-812345, 4000123, FALSE);
  ASSERT_NE(u16Mark, 0xFFFF) << "no mark at the boat";
  const WAYPOINT *pMark = T_NAV_pGetWaypoint(u16Mark);
  ASSERT_NE(pMark, nullptr);
  EXPECT_EQ(pMark->u8Status, WP_STATUS_NORMAL);
  EXPECT_STREQ(pMark->sName, "R00044");
  EXPECT_EQ(pMark->u8Icon, 28);
}

// The recorder runs its caller 10 levels higher (a smaller number) for a ping's write and every way out of
// the call gives the old priority back; the refusals before the write leave it alone.
TEST_F(Recorder, PriorityRaisedForTheWriteAndRestoredOnEveryReturn) {
  H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), M_3D_RENDER, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
  struct Case {
    const char *pcWay;
    ERC erStart;
    bool bOpen;
    std::function<void()> call;
    std::vector<int> set;  // the priorities set during the call, in order
  };
  const Case cases[] = {
      {"no recording open", 50, false, [this] { save(0, 0); }, {}},
      {"beam 5", 50, true, [this] { save(5, 0); }, {}},
      {"beam file not created",
       50,
       true,
       [this] {
         fs::create_directories(std::string(MMC_pcRecordingPathForTest()) + "/B003.SON");
         save(3, 0);
       },
       {}},
      {"written", 50, true, [this] { save(0, 0); }, {40, 50}},
      {"written, already high", 8, true, [this] { save(0, 0); }, {1, 8}},
      {"written, highest", 1, true, [this] { save(0, 0); }, {}},
      {"short write",
       50,
       true,
       [this] {
         MMC_vSetRecorderWriteForTest(shortWrite);
         save(0, 0);
         MMC_vSetRecorderWriteForTest(nullptr);
       },
       {40, 50}},
      {"largest length",
       50,
       true,
       [this] {
         save(0, 0);
         t_prioritiesSet.clear();
         s_llPosition = 0x80000000ll;
         MMC_vSetRecorderTellForTest(seamPosition);
         save(0, 100);
         MMC_vSetRecorderTellForTest(nullptr);
       },
       {40, 50}},
      {"card full",
       50,
       true,
       [this] {
         save(0, 0, 50000);
         EXPECT_EQ(T_MMC_eGetStatus(), MMC_FULL);
       },
       {40, 50}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pcWay);
    T_MMC_vSetStatus(SUCCESS);
    s_u64FreeBlocks = 210;  // one record of 50,000 samples leaves 200 KB or less
    T_MMC_vSetStatvfsForTest(cardFigures);
    if (c.bOpen) {
      ASSERT_TRUE(T_MMC_bOpenSonarMMCFiles());
    }
    t_erModelPriority = c.erStart;
    t_prioritiesSet.clear();
    c.call();
    EXPECT_EQ(t_prioritiesSet, c.set);
    EXPECT_EQ(L_TASK_GetPriority(0), c.erStart);
    t_erModelPriority = 0;
    T_MMC_vCloseSonarMMCFiles(FALSE);
    takeTone();
    if (void *pv = L_MBOX_Receive(M_3D_RENDER)) H_MEMORY_vFree(pv);
  }
}

}  // namespace
