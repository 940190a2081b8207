// The weather data task's blocks with the test playing the bus: the block set around the boat, the chained
// segment reads with their no-data, abort and failure rules, and the screen tile handed to the weather task.
#include <cmath>
#include <utility>

#include "kernel/mutex.h"
#include "run_apart.h"
#include "satweather_fixture.h"

namespace {

TEST_RUN_APART(SatWeatherBlocksTest);

class SatWeatherBlocksTest : public SatWeatherRunningTest {
 protected:
  static DATA_TILE slot(U32 u32Index) { return T_SATWEATHER_DATA_CopyBlockForTest(SATWEATHER_CURRENT_SOURCE, u32Index); }
  // The block load: west, north and the resolution code.
  static void expectLoad(MSG_SEND_2_ACCESSORY *pMsg, S16 s16West, S16 s16North) {
    ASSERT_EQ(pMsg->private1, static_cast<U32>(REQUEST_LOAD_WEATHER_DATA_BLOCK));
    EXPECT_EQ(startRegister(pMsg), SATREG_BLOCK_SELECT);
    const U8 *p = pMsg->pu8Transmit;
    EXPECT_EQ(static_cast<S16>(p[7] << 8 | p[8]), s16West);
    EXPECT_EQ(static_cast<S16>(p[9] << 8 | p[10]), s16North);
    EXPECT_EQ(p[11] << 8 | p[12], 2);
  }
  // Segment s: cell k holds (s << 8 | k, k), the first cell the given word.
  static void answerSegment(MSG_SEND_2_ACCESSORY *pMsg, U16 u16Segment, int nRegisters = 32, int nFirst = -1) {
    std::vector<U16> words;
    for (int k = 0; 2 * k < nRegisters; ++k) {
      words.push_back(static_cast<U16>(u16Segment << 8 | k));
      words.push_back(static_cast<U16>(k));
    }
    words.resize(nRegisters);
    if (nFirst >= 0) words[0] = static_cast<U16>(nFirst);
    answer(pMsg, registers(WEATHERLINK_ADDRESS, words));
  }
  // Answers the load and all 64 segments of the block being read.
  static void readWholeBlock(MSG_SEND_2_ACCESSORY *pLoad) {
    answerWrite(pLoad);
    for (U16 s = 0; s < SATWEATHER_SEGMENTS; ++s) {
      MSG_SEND_2_ACCESSORY *pSegment = expect(REQUEST_READ_WEATHER_DATA_SEGMENT);
      ASSERT_EQ(startRegister(pSegment), SATREG_SEGMENT + 32 * s);
      answerSegment(pSegment, s);
    }
  }
};

TEST_F(SatWeatherBlocksTest, TheBlockSetAroundTheBoatIsReadFromTheFirstChangedSlot) {
  boatAt(27.5, -80.5);  // off Florida: base corner 28 N, 81 W
  MSG_SEND_2_ACCESSORY *pLoad = expect(REQUEST_LOAD_WEATHER_DATA_BLOCK);
  expectLoad(pLoad, -81, 28);
  const int kOffsets[35][2] = {{0, 0},   {2, -2}, {0, -2},  {-2, -2}, {2, 0},  {-2, 0}, {2, 2},   {0, 2},  {-2, 2},
                               {4, -4},  {2, -4}, {0, -4},  {-2, -4}, {-4, -4}, {4, -2}, {-4, -2}, {4, 0},  {-4, 0},
                               {4, 2},   {-4, 2}, {4, 4},   {2, 4},   {0, 4},  {-2, 4}, {-4, 4},  {4, -6}, {2, -6},
                               {0, -6},  {-2, -6}, {-4, -6}, {4, 6},  {2, 6},  {0, 6},  {-2, 6},  {-4, 6}};
  for (U32 i = 0; i < 35; ++i) {
    const DATA_TILE block = slot(i);
    EXPECT_EQ(block.posStart.lat, 28 + kOffsets[i][0]) << i;
    EXPECT_EQ(block.posStart.lon, -81 + kOffsets[i][1]) << i;
    EXPECT_EQ(block.u8Resolution, 16) << i;
    EXPECT_EQ(block.bUpdate != 0, i != 0) << i;  // the first is being read, the others wait
  }
  EXPECT_EQ(slot(35).u8Resolution, 0);
  // Only one read at a time.
  EXPECT_EQ(requestIfAny(), nullptr);
  release(pLoad);

  // Found again while the boat lies still: no position notice comes, and the set around the known position is read
  // at once.
  unitFound(true, 3);
  settle();
  drain(M_SATWEATHER);
  pLoad = expect(REQUEST_LOAD_WEATHER_DATA_BLOCK);
  expectLoad(pLoad, -81, 28);
  release(pLoad);

  // Near the east edge of the coverage the blocks beyond 60 W are never read. Found with no position yet, so that
  // the first position's notice builds the set.
  H_DATABASE_vDeleteEntry(FCID("ILAT"));
  H_DATABASE_vDeleteEntry(FCID("ILON"));
  unitFound(true, 3);
  settle();
  drain(M_SATWEATHER);
  EXPECT_EQ(requestIfAny(), nullptr);
  // Both keys change (a key written again with its old value sends no notice): whichever notice comes last
  // finds the whole position. Base 28 N, 63 W.
  boatAt(27.4, -62.5);
  pLoad = expect(REQUEST_LOAD_WEATHER_DATA_BLOCK);
  expectLoad(pLoad, -63, 28);
  for (U32 i = 0; i < 35; ++i) {
    const DATA_TILE block = slot(i);
    const bool bOutside = block.posStart.lon > -60;
    EXPECT_EQ(block.u8Resolution, bOutside ? 0 : 16) << i;
    if (bOutside) {
      EXPECT_FALSE(block.bUpdate) << i;
    }
  }
  release(pLoad);
  // A unit-found notice zeroes every slot (with no position known, none is set again).
  H_DATABASE_vDeleteEntry(FCID("ILAT"));
  H_DATABASE_vDeleteEntry(FCID("ILON"));
  unitFound(true, 3);
  settle();
  for (U32 i = 0; i < SATWEATHER_BLOCKS; ++i) EXPECT_EQ(slot(i).u8Resolution, 0) << i;
}

TEST_F(SatWeatherBlocksTest, SixtyFourSegmentsMakeAValidBlockAndTheNextIsRead) {
  boatAt(27.5, -80.5);
  readWholeBlock(expect(REQUEST_LOAD_WEATHER_DATA_BLOCK));
  MSG_SEND_2_ACCESSORY *pNext = expect(REQUEST_LOAD_WEATHER_DATA_BLOCK);
  expectLoad(pNext, -83, 30);  // slot 1
  release(pNext);
  const DATA_TILE block = slot(0);
  EXPECT_TRUE(block.bValid);
  EXPECT_FALSE(block.bUpdate);
  // Segment s holds column s / 2, rows 0..15 or 16..31.
  EXPECT_EQ(block.aData[0][0].u16CurrentData, 0x0000);
  EXPECT_EQ(block.aData[0][17].u16CurrentData, 0x0101);
  EXPECT_EQ(block.aData[31][31].u16CurrentData, 0x3F0F);
  EXPECT_EQ(block.aData[31][31].u16AdvisoryData, 0x000F);
  const std::vector<void *> sent = takeAll(M_SATWEATHER);
  ASSERT_EQ(sent.size(), 1u);
  auto *pNew = static_cast<MSG_SATWEATHER_OVERLAY_NEW_DATA *>(sent[0]);
  EXPECT_EQ(pNew->header.Cmd, CMD_ID_SATWEATHER_OVERLAY_NEW_DATA);
  EXPECT_EQ(pNew->u8Resolution, 16);
  EXPECT_EQ(pNew->u32DataIdx, 0u);
  EXPECT_EQ(pNew->ptULMM.x, meters(28, -81).x);
  EXPECT_EQ(pNew->ptULMM.y, meters(28, -81).y);
  EXPECT_EQ(pNew->ptLRMM.x, meters(26, -79).x);
  EXPECT_EQ(pNew->ptLRMM.y, meters(26, -79).y);
  H_MEMORY_vDumpMail(sent[0]);
}

TEST_F(SatWeatherBlocksTest, NoDataShortRepliesAndAbortsAsTheRulesSay) {
  boatAt(27.5, -80.5);
  // No data yet: the slot stays invalid and pending, the next pending slot is read.
  answerWrite(expect(REQUEST_LOAD_WEATHER_DATA_BLOCK));
  answerSegment(expect(REQUEST_READ_WEATHER_DATA_SEGMENT), 0, 32, SATWEATHER_NO_DATA_WORD);
  MSG_SEND_2_ACCESSORY *pLoad = expect(REQUEST_LOAD_WEATHER_DATA_BLOCK);
  expectLoad(pLoad, -83, 30);
  EXPECT_FALSE(slot(0).bValid);
  EXPECT_TRUE(slot(0).bUpdate);

  // Short segment replies are failed transactions: tried three times, then the next pending from slot 0.
  answerWrite(pLoad);
  for (int i = 0; i < 3; ++i) {
    MSG_SEND_2_ACCESSORY *pSegment = expect(REQUEST_READ_WEATHER_DATA_SEGMENT);
    EXPECT_EQ(startRegister(pSegment), SATREG_SEGMENT);
    answerSegment(pSegment, 0, 31);
  }
  pLoad = expect(REQUEST_LOAD_WEATHER_DATA_BLOCK);
  expectLoad(pLoad, -81, 28);
  EXPECT_FALSE(slot(1).bValid);
  EXPECT_FALSE(slot(1).bUpdate);  // back through the stale rule

  // The boat moves during the read: the next reply drops it and slot 0 is read again at its new corner.
  answerWrite(pLoad);
  MSG_SEND_2_ACCESSORY *pSegment = expect(REQUEST_READ_WEATHER_DATA_SEGMENT);
  boatAt(25.5, -80.5);  // base 26 N; only the latitude changes
  answerSegment(pSegment, 0);
  pLoad = expect(REQUEST_LOAD_WEATHER_DATA_BLOCK);
  expectLoad(pLoad, -81, 26);
  release(pLoad);
  EXPECT_EQ(countAndFree(M_SATWEATHER), 0u);
}

// The weather task's side of a tile: its response, the getters while it waits, the release.
class TileReader {
 public:
  MSG_SATWEATHER_OVERLAY_TILE_RESPONSE *m_pResponse = nullptr;
  std::vector<void *> m_others;
  void take() {
    TEST_vRunClockUntil(SATWEATHERDATATASK, [&] {
      while (void *pvMsg = L_MBOX_Receive(M_SATWEATHER)) {
        if (static_cast<GENERIC_MESSAGE *>(pvMsg)->Cmd == CMD_ID_SATWEATHER_OVERLAY_TILE_RESPONSE) {
          m_pResponse = static_cast<MSG_SATWEATHER_OVERLAY_TILE_RESPONSE *>(pvMsg);
        } else {
          m_others.push_back(pvMsg);
        }
      }
      return m_pResponse != nullptr;
    });
  }
  ~TileReader() {
    if (m_pResponse != nullptr) H_MEMORY_vDumpMail(m_pResponse);  // releases the data task
    for (void *pvMsg : m_others) H_MEMORY_vDumpMail(pvMsg);
  }
};

TEST_F(SatWeatherBlocksTest, TheTileCountsTheCellsAndSetsTheirSymbols) {
  // Slot 0 at 28 N 81 W, valid: the first row's cells carry wind 1, 2, 1, the fourth lightning and heavy rain.
  {
    L_MUTEX_LockWait(RES_SATWEATHER_DATA);
    DATA_TILE *pSlot = T_SATWEATHER_DATA_pCurrentBlock(0);
    pSlot->u8Resolution = 16;
    pSlot->posStart = {28, -81};
    pSlot->bValid = 1;
    pSlot->aData[0][0] = {0x0400, 0x8001};
    pSlot->aData[1][0] = {0x0F00, 0x8002};  // a type of 15: counted nowhere
    pSlot->aData[2][0] = {0x0400, 0x8001};
    pSlot->aData[3][0] = {0x2C00, 0x8040};
    L_MUTEX_Unlock(RES_SATWEATHER_DATA);
  }
  const POINT ptUL = meters(27.99, -80.99);
  const POINT ptLR3 = meters(27.99, -80.99 + 2.5 / 16);  // half-way steps keep rounding away
  EXPECT_EQ(T_SATWEATHER_DATA_u8CheckResolution(&ptUL, &ptLR3), 16);
  newS32(FCID("IWPM"), 20);  // the chart scale
  settle();
  // Three cells in one pixel: both corners on one latitude still make one row of cells.
  auto request = [&](const POINT &ptLR, SATWEATHER_DATA_SELECTION eSelection, S32 s32Scale) {
    auto *pMsg = static_cast<MSG_SATWEATHER_OVERLAY_DATA_REQUEST *>(
        H_MEMORY_pvCalloc(1, sizeof(MSG_SATWEATHER_OVERLAY_DATA_REQUEST)));
    pMsg->header.Cmd = CMD_ID_SATWEATHER_OVERLAY_DATA_REQUEST;
    pMsg->eSelection = eSelection;
    pMsg->u32DataSource = SATWEATHER_CURRENT_SOURCE;
    pMsg->u8NumberOfTiles = 1;
    pMsg->s32PixelsPerMM = s32Scale;
    pMsg->ptULMM[0] = ptUL;
    pMsg->ptLRMM[0] = ptLR;
    pMsg->aTileIdx[0] = 5;
    send(pMsg);
  };
  request(ptLR3, SATWEATHER_CURRENT_DATA, 20);
  {
    TileReader tile;
    tile.take();
    ASSERT_NE(tile.m_pResponse, nullptr);
    EXPECT_EQ(tile.m_pResponse->u8TileIdx, 5);
    EXPECT_EQ(tile.m_pResponse->u8Resolution, 16);
    ASSERT_EQ(tile.m_others.size(), 1u);  // the valid inner block announced first
    EXPECT_EQ(static_cast<GENERIC_MESSAGE *>(tile.m_others[0])->Cmd, CMD_ID_SATWEATHER_OVERLAY_NEW_DATA);
    SATWEATHER_DATA_HEADER header{};
    T_SATWEATHER_DATA_vReadOverlayTileHeader(&header);
    EXPECT_TRUE(header.bValid);
    EXPECT_EQ(header.s32PixelsPerMM, 20);
    EXPECT_EQ(T_SATWEATHER_DATA_u8GetPixelWind(0, 127), 2);  // 1, 2, 1
    EXPECT_FALSE(T_SATWEATHER_DATA_bGetPixelLightning(0, 127));
    U8 au8Counts[SATWEATHER_CURRENT_TYPES];
    T_SATWEATHER_DATA_vGetPixelWeatherArray(50, 50, au8Counts, SATWEATHER_CURRENT_DATA);
    EXPECT_EQ(U_SATWEATHER_u8ProcessWeatherBlock(au8Counts, SATWEATHER_CURRENT_DATA), 7);  // no cell reached it
  }
  // A larger scale: each cell a few pixels; lightning and heavy rain in the fourth cell.
  const POINT ptLR4 = meters(27.99 - 0.5 / 16, -80.99 + 3.5 / 16);
  request(ptLR4, SATWEATHER_CURRENT_DATA, 1000);
  {
    TileReader tile;
    tile.take();
    ASSERT_NE(tile.m_pResponse, nullptr);
    const POINT ptStart = tile.m_pResponse->ptNewDataStart, ptEnd = tile.m_pResponse->ptNewDataEnd;
    EXPECT_EQ(ptStart.x, 0);
    EXPECT_GT(ptEnd.x, 20);
    EXPECT_EQ(ptEnd.y, 128);
    U8 au8Counts[SATWEATHER_CURRENT_TYPES];
    T_SATWEATHER_DATA_vGetPixelWeatherArray(1, 126, au8Counts, SATWEATHER_CURRENT_DATA);
    EXPECT_EQ(U_SATWEATHER_u8ProcessWeatherBlock(au8Counts, SATWEATHER_CURRENT_DATA), 4);
    T_SATWEATHER_DATA_vGetPixelWeatherArray(9, 124, au8Counts, SATWEATHER_CURRENT_DATA);
    for (U8 t = 0; t < SATWEATHER_CURRENT_TYPES; ++t) EXPECT_EQ(au8Counts[t], t == 7 ? 1 : 0) << int{t};
    bool bLightning = false, bHeavyRain = false;
    for (S32 x = 0; x < 128; ++x) {
      for (S32 y = 100; y < 128; ++y) {
        bLightning |= T_SATWEATHER_DATA_bGetPixelLightning(x, y) != FALSE;
        T_SATWEATHER_DATA_vGetPixelWeatherArray(x, y, au8Counts, SATWEATHER_CURRENT_DATA);
        bHeavyRain |= U_SATWEATHER_u8ProcessWeatherBlock(au8Counts, SATWEATHER_CURRENT_DATA) == 12;
      }
    }
    EXPECT_TRUE(bLightning);
    EXPECT_TRUE(bHeavyRain);
  }
  // Forecast data: the storm of the fourth cell; a pixel no cell reached is type 0.
  request(ptLR4, SATWEATHER_FORECAST_DATA, 1000);
  {
    TileReader tile;
    tile.take();
    ASSERT_NE(tile.m_pResponse, nullptr);
    bool bStorm = false;
    for (S32 x = 0; x < 128; ++x) {
      for (S32 y = 100; y < 128; ++y) bStorm |= T_SATWEATHER_DATA_bGetPixelStorm(x, y) != FALSE;
    }
    EXPECT_TRUE(bStorm);
    U8 au8Counts[SATWEATHER_FORECAST_TYPES];
    T_SATWEATHER_DATA_vGetPixelWeatherArray(120, 5, au8Counts, SATWEATHER_FORECAST_DATA);
    EXPECT_EQ(U_SATWEATHER_u8ProcessWeatherBlock(au8Counts, SATWEATHER_FORECAST_DATA), 0);
  }
  // Zoomed in, a cell about 109 pixels wide and a tile whose corner lies 17 pixels into the first cell: the cells
  // sit where they are, not where the corner is. The first cell's rain ends at pixel 91, its wind symbol at the
  // middle of the whole cell.
  const POINT ptLR128 = {ptUL.x + 128 * 64, ptUL.y - 128 * 64};
  request(ptLR128, SATWEATHER_CURRENT_DATA, (1 << 20) / 64);
  {
    TileReader tile;
    tile.take();
    ASSERT_NE(tile.m_pResponse, nullptr);
    U8 au8Counts[SATWEATHER_CURRENT_TYPES];
    for (const auto &[x, u8Type] : {std::pair{0, 4}, {89, 4}, {94, 7}, {127, 7}}) {
      T_SATWEATHER_DATA_vGetPixelWeatherArray(x, 127, au8Counts, SATWEATHER_CURRENT_DATA);
      EXPECT_EQ(U_SATWEATHER_u8ProcessWeatherBlock(au8Counts, SATWEATHER_CURRENT_DATA), u8Type) << x;
    }
    int nWindX = -1;
    for (S32 x = 0; x < 128 && nWindX < 0; ++x) {
      for (S32 y = 0; y < 128; ++y) {
        if (T_SATWEATHER_DATA_u8GetPixelWind(x, y) != 0) nWindX = x;
      }
    }
    EXPECT_NEAR(nWindX, 37, 2);
  }
  // A frozen copy holds what was captured; an empty copy builds nothing.
  T_SATWEATHER_DATA_vCaptureLoopPlaybackData(1);
  EXPECT_EQ(T_SATWEATHER_DATA_CopyBlockForTest(1, 0).aData[3][0].u16CurrentData, 0x2C00);
  auto *pEmpty = static_cast<MSG_SATWEATHER_OVERLAY_DATA_REQUEST *>(
      H_MEMORY_pvCalloc(1, sizeof(MSG_SATWEATHER_OVERLAY_DATA_REQUEST)));
  pEmpty->header.Cmd = CMD_ID_SATWEATHER_OVERLAY_DATA_REQUEST;
  pEmpty->u32DataSource = 2;
  pEmpty->u8NumberOfTiles = 1;
  pEmpty->s32PixelsPerMM = 1000;
  pEmpty->ptULMM[0] = ptUL;
  pEmpty->ptLRMM[0] = ptLR4;
  send(pEmpty);
  settle();
  EXPECT_EQ(countAndFree(M_SATWEATHER), 0u);
}

}  // namespace
