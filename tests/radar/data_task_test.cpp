// The radar data task run message by message on the test thread: the display tick, the clearing states, the
// recorder and the data-ready toggle.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>

#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "radar/radar_data.h"
#include "settings/database.h"
#include "test_environment.h"

namespace {

class RadarDataTask : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vEmptyForTest();
    T_RADAR_DATA_vResetForTest();
    for (int i = 1; i <= 4; ++i) std::remove(recording(i).c_str());
    T_RADAR_DATA_vInit();
    pump();
  }
  void TearDown() override {
    T_RADAR_DATA_vResetForTest();
    pump();
  }
  static std::string recording(int n) { return TEST_dataDirectory() + "/RadarRecording" + std::to_string(n); }
  static void pump() {
    while (void *pv = L_MBOX_Receive(M_RADAR_DATA)) T_RADAR_DATA_vHandleMessage(pv);
  }
  static void set(const char (&acKey)[5], U32 u32) {
    H_DATABASE_bUpdateEverythingU32(FCID(acKey), u32, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    pump();
  }
  // One packet of four sweeps of 256 bytes at the position, every sample the value.
  static void sweeps(U32 u32Position, U8 u8Value, U32 u32SweepsPerPacket = 4) {
    auto *m = static_cast<MSG_RADAR_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MSG_RADAR_DATA)));
    m->header.Cmd = CMD_ID_RADAR_DATA;
    m->u32Step = 4;
    m->u32SweepPosition = u32Position;
    m->u32SweepsPerRevolution = 1024;
    m->u32SweepsPerPacket = u32SweepsPerPacket;
    m->u32DataLen = 1068;
    U8 *pu8 = reinterpret_cast<U8 *>(m->u32Data);
    pu8[0] = '{';
    std::memset(pu8 + 44, u8Value << 4 | u8Value, 1024);
    T_RADAR_DATA_vHandleMessage(m);
  }
  static U8 element(U32 a, U32 b) {
    auto pic = std::make_unique<RADAR_IMAGE_DATA_STRUCT>();
    EXPECT_TRUE(T_RADAR_DATA_bCopyRadarData(pic.get()));
    return pic->u8ImageLayout[a][b];
  }
  static BOOLEAN dataReady() {
    BOOLEAN b = FALSE;
    H_DATABASE_bFetchBoolean(FCID("CRDR"), &b, nullptr, nullptr);
    return b;
  }
  static off_t size(const std::string &path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
  }
};

TEST_F(RadarDataTask, TickBuildsThePictureAndFlipsDataReady) {
  set("CVEW", 65);
  sweeps(0, 5);
  EXPECT_TRUE(T_RADAR_DATA_bTimerRunningForTest());
  const BOOLEAN bBefore = dataReady();
  T_RADAR_DATA_vHandleTimer();
  EXPECT_NE(dataReady(), bBefore);
  EXPECT_EQ(element(511, 1022), 5);  // spoke 0, cell 511
  EXPECT_EQ(element(1022, 511), 0);  // spoke 256 never came
}

TEST_F(RadarDataTask, ReadyWipesThePictureUnlessTimedTransmissionPauses) {
  struct Case {
    U32 u32Timed;
    U32 u32State;
    U8 u8Left;
  } cases[] = {{1, 3, 5}, {0, 3, 0}, {0, 5, 5}, {0, 7, 0}, {1, 2, 0}};
  set("CVEW", 65);
  for (const Case &c : cases) {
    set("CRSE", 9);
    sweeps(0, 5);
    T_RADAR_DATA_vHandleTimer();
    ASSERT_EQ(element(511, 1022), 5);
    set("CRXT", c.u32Timed);
    set("CRSE", c.u32State);
    EXPECT_EQ(element(511, 1022), c.u8Left) << "timed " << c.u32Timed << " state " << c.u32State;
  }
}

TEST_F(RadarDataTask, SectorBlankIsAppliedAgainAtEveryActiveTick) {
  set("CVEW", 65);
  set("CRSE", 9);
  auto *m = static_cast<MSG_SECTOR_BLANK_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SECTOR_BLANK_DATA)));
  m->header.Cmd = CMD_ID_SECTOR_BLANK_DATA;
  m->u32SectorBlankStart = 1020;
  m->u32SectorBlankEnd = 4;
  T_RADAR_DATA_vHandleMessage(m);
  sweeps(0, 5);  // spokes 0 to 3, 0 to 2 inside the sector
  T_RADAR_DATA_vHandleTimer();
  const RADAR_RAW_DATA_STRUCT *p = T_RADAR_DATA_pStoreForTest();
  EXPECT_EQ(p->u8Data[0][100], RADAR_BLANK_VALUE);
  EXPECT_EQ(p->u8Data[2][100], RADAR_BLANK_VALUE);
  EXPECT_EQ(p->u8Data[3][100], 5);
  EXPECT_EQ(p->u8Data[1023][100], RADAR_BLANK_VALUE);
}

TEST_F(RadarDataTask, RecordsOnlyInARadarViewAndEveryMessageWhole) {
  set("CRRD", 1);
  sweeps(0, 5);  // no radar view: nothing
  EXPECT_EQ(size(recording(1)), -1);
  set("CVEW", 66);
  sweeps(0, 5);
  sweeps(4, 6, 0);  // no sweeps, still recorded
  set("CRRD", 0);
  EXPECT_EQ(size(recording(1)), 2 * 4324);
  set("CRRD", 1);
  sweeps(8, 7);
  set("CRRD", 0);
  EXPECT_EQ(size(recording(2)), 4324);
}

}  // namespace
