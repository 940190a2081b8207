// The chart-file block cache: values joined across block edges, one age order over all files, slots reused
// without stale data, and a failed read thrown to the reading task's recovery point.
#include "chart/chart_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "chart_fixture.h"
#include "kernel/mutex.h"
#include "run_apart.h"

TEST_RUN_APART(ChartCacheTest);

namespace {

class ChartCacheTest : public ChartTest {
 protected:
  std::string write(const std::string &sName, const std::vector<UCHAR> &data) {
    const std::string sPath = m_sRoot + "/data/" + sName;
    std::filesystem::create_directories(std::filesystem::path(sPath).parent_path());
    std::ofstream(sPath, std::ios::binary).write(reinterpret_cast<const char *>(data.data()),
                                                 static_cast<std::streamsize>(data.size()));
    return sPath;
  }
  U32 open(const std::string &sPath, CHART_FILETYPE eType = CHART_FILETYPE_NV2) {
    return U_CHART_CACHE_u32OpenChartFile(DEVICE_MOVINAND, sPath.c_str(), eType);
  }
};

std::vector<UCHAR> Pattern(size_t uSize) {
  std::vector<UCHAR> data(uSize);
  for (size_t i = 0; i < uSize; ++i) data[i] = static_cast<UCHAR>(i * 7 + (i >> 8));
  return data;
}

U32 LE(const std::vector<UCHAR> &data, size_t at, int n) {
  U32 v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | data[at + static_cast<size_t>(i)];
  return v;
}

TEST_F(ChartCacheTest, ValuesAreJoinedAcrossBlockEdgesLowestAddressLowest) {
  std::vector<UCHAR> data = Pattern(2048);
  data[1500] = 0xFF;
  data[1501] = 0xFF;
  data[1600] = 0x34;
  data[1601] = 0x92;
  const S32 id = static_cast<S32>(open(write("J.NV2", data)));
  ASSERT_GE(id, 0);
  TEST_vRunAsTask<CHARTTASK>([&] {
    struct Case {
      UINT32 address;
      int bytes;
    };
    for (const Case c : {Case{511, 2}, Case{509, 4}, Case{510, 4}, Case{511, 4}, Case{1500, 2}, Case{3, 4}}) {
      CHARTCONTEXT2 ctx = {id, c.address, 3};
      const U32 got = c.bytes == 2 ? static_cast<U32>(ch2_ReadWord(&ctx)) : ch2_ReadLong(&ctx);
      EXPECT_EQ(got, LE(data, c.address, c.bytes)) << c.address;
      EXPECT_EQ(ctx.Address, c.address + static_cast<UINT32>(c.bytes));
      EXPECT_EQ(ctx.ReadingType, 3);
    }
    CHARTCONTEXT2 ctx = {id, 1500, 0};
    EXPECT_EQ(ch2_ReadWord(&ctx), 65535);
    CHART_CONTEXT old = {id, 1600};
    EXPECT_EQ(ch_ReadWord(&old), 37428);
    EXPECT_EQ(old.Address, 1602u);

    std::vector<UCHAR> buffer(1000, 0xEE);
    ctx = {id, 300, 0};
    U_CHART_CACHE_vResetStats();
    ch2_ReadBlock(buffer.data(), 1000, &ctx);
    EXPECT_EQ(ctx.Address, 1300u);
    EXPECT_EQ(0, std::memcmp(buffer.data(), data.data() + 300, 1000));
    CHART_CACHE_STATS stats;
    U_CHART_CACHE_vGetStats(&stats);
    EXPECT_EQ(stats.u64ShortcutHits + stats.u64HashHits + stats.u64Fetches, 3u);  // three blocks
    ch2_ReadBlock(buffer.data(), 0, &ctx);
    EXPECT_EQ(ctx.Address, 1300u);
    U_CHART_CACHE_vGetStats(&stats);
    EXPECT_EQ(stats.u64Calls, 1u);  // nothing read for 0 bytes
  });
}

TEST_F(ChartCacheTest, TheLeastRecentlyReadBlockOfAnyFileIsEvicted) {
  const std::string sSmall = write("A.NV2", std::vector<UCHAR>(1024, 0));
  const std::string sLarge = m_sRoot + "/data/B.NV2";
  {
    const int fd = ::open(sLarge.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(CHART_CACHE_BLOCKS) * 512), 0);  // sparse
    close(fd);
  }
  const S32 a = static_cast<S32>(open(sSmall));
  const S32 b = static_cast<S32>(open(sLarge));
  TEST_vRunAsTask<CHARTTASK>([&] {
    CH2_RecoveryPoint point;
    auto readByte = [](S32 id, UINT32 address) {
      CHARTCONTEXT2 ctx = {id, address, 0};
      return ch2_ReadByte(&ctx);
    };
    readByte(a, 0);
    readByte(a, 512);
    for (UINT32 block = 0; block < CHART_CACHE_BLOCKS - 2; ++block) readByte(b, block * 512);
    EXPECT_EQ(U_CHART_CACHE_u32FreeBlocks(), 0u);
    readByte(a, 0);  // A's block 0 becomes the newest
    // The file changes underneath: only a block read again from the file shows it.
    std::ofstream(sSmall, std::ios::binary).write(std::string(1024, '\xAA').data(), 1024);
    CHART_CACHE_STATS before;
    U_CHART_CACHE_vGetStats(&before);
    readByte(b, (CHART_CACHE_BLOCKS - 2) * 512);  // a new block evicts A's block 1, the oldest
    CHART_CACHE_STATS after;
    U_CHART_CACHE_vGetStats(&after);
    EXPECT_EQ(after.u64Evictions - before.u64Evictions, 1u);
    EXPECT_EQ(readByte(a, 0), 0);      // stayed
    EXPECT_EQ(readByte(a, 512), 0xAA);  // evicted and read again
  });
}

TEST_F(ChartCacheTest, ReopenedSlotsNeverShowTheOldFileAndShortBlocksEndInZeros) {
  const U32 first = open(write("F1.NV2", std::vector<UCHAR>(600, 0x11)));
  TEST_vRunAsTask<CHARTTASK>([&] {
    CHARTCONTEXT2 ctx = {static_cast<S32>(first), 10, 0};
    EXPECT_EQ(ch2_ReadByte(&ctx), 0x11);
  });
  U_CHART_CACHE_vCloseChartFile(first);
  EXPECT_EQ(U_CHART_CACHE_u32FreeBlocks(), CHART_CACHE_BLOCKS);
  U_CHART_CACHE_vCloseChartFile(first);  // a free slot only stays free
  std::vector<UCHAR> data = Pattern(700);
  const U32 second = open(write("F2.NV2", data));
  ASSERT_EQ(second, first);
  TEST_vRunAsTask<CHARTTASK>([&] {
    CHARTCONTEXT2 ctx = {static_cast<S32>(second), 10, 0};
    EXPECT_EQ(ch2_ReadByte(&ctx), data[10]);
    std::vector<UCHAR> buffer(512);
    ctx.Address = 512;
    ch2_ReadBlock(buffer.data(), 512, &ctx);
    EXPECT_EQ(0, std::memcmp(buffer.data(), data.data() + 512, 188));
    EXPECT_EQ(std::vector<UCHAR>(buffer.begin() + 188, buffer.end()), std::vector<UCHAR>(324, 0));
    ctx.Address = 1024;
    EXPECT_FALSE(U_CHART_CACHE_bWithRecovery([&] { ch2_ReadByte(&ctx); }));
    // What was delivered before the failing block stays delivered.
    std::vector<UCHAR> big(1000, 0xEE);
    ctx.Address = 300;
    EXPECT_FALSE(U_CHART_CACHE_bWithRecovery([&] { ch2_ReadBlock(big.data(), 1000, &ctx); }));
    EXPECT_EQ(ctx.Address, 1024u);
    EXPECT_EQ(0, std::memcmp(big.data(), data.data() + 300, 400));
    EXPECT_EQ(big[999], 0xEE);
  });
}

TEST_F(ChartCacheTest, AFailedReadThrowsToTheTasksRecoveryPointWithTheLockFree) {
  const U32 id = open(write("R.NV2", Pattern(1024)));
  const U32 other = open(write("S.NV2", Pattern(1024)));
  U_CHART_CACHE_vCloseChartFile(id);
  TEST_vRunAsTask<CHARTINFOTASK>([&] {
    CHARTCONTEXT2 ctx = {static_cast<S32>(id), 0, 0};
    EXPECT_FALSE(U_CHART_CACHE_bWithRecovery([&] { ch2_ReadLong(&ctx); }));
    EXPECT_EQ(L_MUTEX_GetOwnerTaskID(RES_CHART_CACHE), 0);
  });
  TEST_vRunAsTask<NAVTASK>([&] {
    CHARTCONTEXT2 ctx = {static_cast<S32>(other), 5, 0};
    EXPECT_TRUE(U_CHART_CACHE_bWithRecovery([&] { EXPECT_EQ(ch2_ReadByte(&ctx), Pattern(6)[5]); }));
  });
}

// A reader's span holds the lock from its first read to its end, and a failure inside it still leaves the lock
// free for the next task.
TEST_F(ChartCacheTest, AReadSpanHoldsTheLockFromItsFirstReadAndAFailureInsideFreesIt) {
  const std::vector<UCHAR> data = Pattern(2048);
  const U32 good = open(write("G.NV2", data));
  const U32 closed = open(write("H.NV2", Pattern(1024)));
  U_CHART_CACHE_vCloseChartFile(closed);
  TEST_vRunAsTask<CHARTINFOTASK>([&] {
    {
      CH2_ReadSpan span;
      EXPECT_EQ(L_MUTEX_GetOwnerTaskID(RES_CHART_CACHE), 0);  // nothing read yet
      CHARTCONTEXT2 ctx = {static_cast<S32>(good), 510, 0};
      EXPECT_EQ(static_cast<U32>(ch2_ReadLong(&ctx)), LE(data, 510, 4));
      EXPECT_EQ(L_MUTEX_GetOwnerTaskID(RES_CHART_CACHE), CHARTINFOTASK);
      {
        CH2_ReadSpan inner;
        EXPECT_EQ(ch2_ReadWord(&ctx), static_cast<SINT>(LE(data, 514, 2)));
      }
      EXPECT_EQ(L_MUTEX_GetOwnerTaskID(RES_CHART_CACHE), CHARTINFOTASK);  // the outer span still reads
    }
    EXPECT_EQ(L_MUTEX_GetOwnerTaskID(RES_CHART_CACHE), 0);
    EXPECT_FALSE(U_CHART_CACHE_bWithRecovery([&] {
      CH2_ReadSpan span;
      CHARTCONTEXT2 ctx = {static_cast<S32>(good), 7, 0};
      EXPECT_EQ(ch2_ReadByte(&ctx), data[7]);
      ctx = {static_cast<S32>(closed), 0, 0};
      ch2_ReadByte(&ctx);
    }));
    EXPECT_EQ(L_MUTEX_GetOwnerTaskID(RES_CHART_CACHE), 0);
  });
  TEST_vRunAsTask<NAVTASK>([&] {
    CHARTCONTEXT2 ctx = {static_cast<S32>(good), 1000, 0};
    EXPECT_TRUE(U_CHART_CACHE_bWithRecovery([&] { EXPECT_EQ(ch2_ReadByte(&ctx), data[1000]); }));
  });
}

TEST_F(ChartCacheTest, ATaskWithoutARecoveryPointStopsTheUnitOnlyWhenAReadFails) {
  const U32 id = open(write("P.NV2", Pattern(1024)));
  // A good read on a plain thread returns its value.
  UINT32 u32Value = 0;
  pthread_join(TEST_tPlainThread([&] {
                 CHARTCONTEXT2 ctx = {static_cast<S32>(id), 0, 0};
                 u32Value = ch2_ReadLong(&ctx);
               }),
               nullptr);
  EXPECT_EQ(u32Value, LE(Pattern(4), 0, 4));
  EXPECT_EXIT(pthread_join(TEST_tPlainThread([] {
                             CHARTCONTEXT2 ctx = {400, 0, 0};
                             ch2_ReadByte(&ctx);
                           }),
                           nullptr),
              ::testing::ExitedWithCode(10), "");
  EXPECT_NE(fatalLog().find("Unknown task requested jump buffer."), std::string::npos);
  EXPECT_EXIT(TEST_vRunAsTask<VIEWTASK>([] {
                CHARTCONTEXT2 ctx = {400, 0, 0};
                ch2_ReadByte(&ctx);
              }),
              ::testing::ExitedWithCode(10), "");
  EXPECT_NE(fatalLog().find("Chart read failed outside a recovery point."), std::string::npos);
}

TEST_F(ChartCacheTest, TheOpenTakesOnlyCardAndInternalFilesInto472Slots) {
  const std::string sPath = write("O.NV2", Pattern(10));
  for (CHART_DEVICE device : {DEVICE_NONE, DEVICE_NAND0}) {
    EXPECT_EQ(U_CHART_CACHE_u32OpenChartFile(device, sPath.c_str(), CHART_FILETYPE_NV2), CHART_CACHE_NO_FILE);
  }
  EXPECT_EQ(open(m_sRoot + "/data/missing.NV2"), CHART_CACHE_NO_FILE);
  EXPECT_EQ(U_CHART_CACHE_u32FreeSlots(), CHART_CACHE_FILES);
  for (U32 i = 0; i < CHART_CACHE_FILES; ++i) ASSERT_EQ(open(sPath), i);
  EXPECT_EQ(open(sPath), CHART_CACHE_NO_FILE);
  EXPECT_EQ(U_CHART_CACHE_u32FreeSlots(), 0u);
  U_CHART_CACHE_vCloseChartFile(100);
  EXPECT_EQ(open(sPath), 100u);  // the lowest free slot
}

TEST_F(ChartCacheTest, CardFilesKnowTheirSlotTheirNameAndTheirSiblings) {
  const std::string sCharts = mountCard(1) + "DARAVAZO/CHARTS/";
  std::filesystem::create_directories(sCharts + "TOPDOWN/sub");
  for (const char *pcName : {"X.NV2", "A.NV2", "A.BP2", "B.NV2", "TOPDOWN/sub/P1.JP2"}) {
    std::ofstream(sCharts + pcName) << "x";
  }
  const std::string sMount = mountFolder(1);
  auto openCard = [&](const char *pcName, CHART_FILETYPE eType) {
    return static_cast<S32>(U_CHART_CACHE_u32OpenChartFile(
        DEVICE_MMC, (sMount + "DARAVAZO/CHARTS/" + pcName).c_str(), eType));
  };
  const S32 x = openCard("X.NV2", CHART_FILETYPE_NV2);
  ASSERT_GE(x, 0);
  EXPECT_EQ(U_CHART_CACHE_s32GetChartDevice(x), 1);
  char acName[CHART_CACHE_NAME_SIZE];
  EXPECT_TRUE(U_CHART_CACHE_bGetChartFilename(x, acName));
  EXPECT_STREQ(acName, "X.NV2");
  EXPECT_FALSE(U_CHART_CACHE_bSetupSummitCharts());  // vector charts only

  const S32 a = openCard("A.NV2", CHART_FILETYPE_NV2);
  const S32 abp = openCard("A.BP2", CHART_FILETYPE_BP2);
  const S32 b = openCard("B.NV2", CHART_FILETYPE_NV2);
  const S32 builtIn = static_cast<S32>(open(write("BI.nv2", Pattern(10))));
  EXPECT_TRUE(U_CHART_CACHE_bSetupSummitCharts());
  EXPECT_EQ(U_CHART_CACHE_s32GetBP2ChartId(a), abp);
  EXPECT_EQ(U_CHART_CACHE_s32GetNV2ChartId(abp), a);
  EXPECT_EQ(U_CHART_CACHE_s32GetBP2ChartId(b), -1);
  EXPECT_EQ(U_CHART_CACHE_s32GetNV2ChartId(b), b);
  EXPECT_EQ(U_CHART_CACHE_s32GetNV2ChartId(builtIn), builtIn);
  EXPECT_EQ(U_CHART_CACHE_s32GetChartDevice(builtIn), 0);

  char *pcAerial = U_CHART_CACHE_pComposeAerialPhotoName(x, "sub/P1.JP2");
  EXPECT_EQ(std::string(pcAerial), sMount + "DARAVAZO/CHARTS/TOPDOWN/sub/P1.JP2");
  H_MEMORY_vFree(pcAerial);
  struct Case {
    const char *pcPath;
    SINT expected;
  };
  for (const Case c : {Case{"sub/P1.JP2", 1}, Case{"sub/P2.JP2", 0}, Case{"sub", 0}, Case{"../X.NV2", 0},
                       Case{"/sub/P1.JP2", 0}}) {
    EXPECT_EQ(ap_CheckFile(x, c.pcPath), c.expected) << c.pcPath;
  }
  // A long card path is composed whole, never cut at a fixed length.
  const std::string sLong(250, 'L');
  char *pcLong = U_CHART_CACHE_pComposeAerialPhotoName(x, sLong.c_str());
  EXPECT_EQ(std::string(pcLong), sMount + "DARAVAZO/CHARTS/TOPDOWN/" + sLong);
  H_MEMORY_vFree(pcLong);
}

}  // namespace
