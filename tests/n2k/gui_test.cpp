// The NMEA 2000 view framework: the once-a-second presence and engine checks, the view visibility across a
// loss of data, the slot defaults, the routing of settings notices and the view manager's limit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/tick.h"
#include "n2k/gui.h"
#include "n2k/n2k_views.h"
#include "n2k/nmea2k_source.h"
#include "platform/clock.h"
#include "n2k_test_util.h"
#include "run_apart.h"
#include "test_environment.h"

namespace {

TEST_RUN_APART(N2kGui);

void receive(U32 u32Id, const char *pcSource) {
  char ac[N2K_SOURCE_INFO] = {};
  std::strncpy(ac, pcSource, sizeof ac - 1);
  U32 u32Index = 0;
  U8 u8Instance = 0;
  NMEA2kSource_bSaveSource(u32Id, ac, &u32Index, &u8Instance);
  float f = 1.0f;
  U32 u;
  std::memcpy(&u, &f, 4);
  NMEA2kSource_bUpdateData(u32Index, u8Instance, u32Id, D_FLOAT, u);
  NMEA2kSource_bDataRefresh(H_TICK_u32ReadFreeRunningTimerInMilliSeconds());
}

// "-" for a missing or invalid key.
std::string flags(std::initializer_list<const char *> keys) {
  std::string s;
  for (const char *pc : keys) {
    char ac[5] = {};
    std::memcpy(ac, pc, 4);
    const FOURCHARID key = FCID(*reinterpret_cast<const char(*)[5]>(ac));
    U32 u = 0;
    s += H_DATABASE_bFetchValidU32(key, &u) ? static_cast<char>('0' + (u & 0xFF)) : '-';
  }
  return s;
}

// What the alarm task was asked: "<priority> <text>".
std::vector<std::string> alarms() {
  std::vector<std::string> as;
  while (void *pv = L_MBOX_Receive(M_DUMMY)) {
    if (static_cast<GENERIC_MESSAGE *>(pv)->Cmd == CMD_ID_SET_ALARM) {
      const auto *p = static_cast<ALARM_SET_MESSAGE *>(pv);
      as.push_back(std::to_string(p->Priority) + " " + p->pMessageString);
    }
    H_MEMORY_vFree(pv);
  }
  return as;
}

class N2kGui : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!N2K_TEST_bTestClock()) {
      GTEST_SKIP() << "the clock was read before this test; run it in a process of its own";
    }
    PLATFORM_CLOCK_vAdvanceTestClockMs(1000);
    H_DATABASE_vEmptyForTest();
    H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_DUMMY, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    N2K_TEST_vSetU32("CCST", 3);
    N2K_TEST_vSetU32("IERD", 1);
    N2K_TEST_vResetSources();
    GUI_bStart();
    alarms();
  }
  static void second() {
    PLATFORM_CLOCK_vAdvanceTestClockMs(1000);
    GUI_OnTick();
  }
};

TEST_F(N2kGui, TheTickWorksOnceASecondAndOffersTheEngineViewsByEngineCount) {
  second();
  EXPECT_EQ(flags({"SNID", "SVNE", "SVN1"}), "-00");
  receive(DI_ENGINE0_RPM, "ENG\nPVK,ENG9,Instance 0\n2000");
  GUI_OnTick();  // the same second: nothing
  PLATFORM_CLOCK_vAdvanceTestClockMs(500);
  GUI_OnTick();
  EXPECT_EQ(flags({"SNID", "SVNE", "SVN1"}), "100");  // the store marks the data at once
  PLATFORM_CLOCK_vAdvanceTestClockMs(500);
  GUI_OnTick();
  EXPECT_EQ(flags({"SNID", "SVNE", "SVN1"}), "101");
  receive(DI_ENGINE0_RPM, "ENG\nPVK,ENG9,Instance 1\n2000");
  receive(DI_ENGINE0_RPM, "ENG\nPVK,ENG9,Instance 2\n2000");
  second();
  EXPECT_EQ(flags({"SNID", "SVNE", "SVN1"}), "111");
  // The data stop: 'SNID' drops once they are older than 5 s.
  for (int i = 0; i < 6; ++i) second();
  EXPECT_EQ(flags({"SNID"}), "0");
}

TEST_F(N2kGui, SimulationOffersTheOneEngineViewOnceWithoutANetwork) {
  N2K_TEST_vSetU32("CCST", 4);
  N2K_TEST_vSetU32("IERD", 0);
  second();
  EXPECT_EQ(flags({"SNID", "SVNE", "SVN1"}), "101");
  N2K_TEST_vSetU32("SVNE", 1);  // the user's choice stays
  second();
  EXPECT_EQ(flags({"SVNE", "SVN1"}), "11");
}

TEST_F(N2kGui, LosingAndRegainingDataRestoresTheUsersVisibility) {
  GUI_bRunStart();
  N2K_TEST_vSetU32("SVND", 1);
  N2K_TEST_vSetU32("SVNG", 0);
  N2K_TEST_vSetU32("SVNE", 0);
  N2K_TEST_vSetU32("SVN1", 1);
  N2K_TEST_vNotice("SNID", 1);
  EXPECT_EQ(flags({"IVND", "IVNG", "IVNE", "IVN1"}), "----");
  N2K_TEST_vNotice("SNID", 0);
  EXPECT_EQ(flags({"IVND", "IVNG", "IVNE", "IVN1"}), "0000");
  N2K_TEST_vNotice("SVNG", 1);  // chosen while hidden: kept, not shown
  EXPECT_EQ(flags({"IVNG"}), "0");
  N2K_TEST_vNotice("SNID", 0);
  EXPECT_EQ(flags({"IVND", "IVNG", "IVNE", "IVN1"}), "0000");
  N2K_TEST_vNotice("SNID", 1);
  EXPECT_EQ(flags({"IVND", "IVNG", "IVNE", "IVN1"}), "1101");
  N2K_TEST_vNotice("SVNE", 1);  // with data: shown at once
  EXPECT_EQ(flags({"IVNE"}), "1");
}

TEST_F(N2kGui, SlotKeysOutsideTheIdsTakeTheirDefaults) {
  N2K_TEST_vSetU32("SR52", 333);
  N2K_TEST_vSetU32("SR54", 154);
  N2K_TEST_vSetU32("SR02", 0);
  GUI_bRunStart();
  EXPECT_EQ(H_DATABASE_u32ValidOr(FCID("SR52"), 0), U32{DI_DEPTH});
  EXPECT_EQ(H_DATABASE_u32ValidOr(FCID("SR54"), 0), U32{DI_SEA_TEMPERATURE});
  EXPECT_EQ(H_DATABASE_u32ValidOr(FCID("SR02"), 0), U32{DI_DEPTH});
  auto *pData = DisplayView<CMarunNMEA2KDataView>::s_pInstance;
  ASSERT_NE(pData, nullptr);
  EXPECT_EQ(pData->m_DataId[0], DI_DEPTH);
  EXPECT_EQ(pData->m_DataId[1], DI_SEA_TEMPERATURE);
  auto *pEngine = DisplayView<CMarunNMEA2KEngineView>::s_pInstance;
  EXPECT_EQ(pEngine->m_DataId[7], DI_ENGINE1_RPM);  // fixed tachometer slot
  EXPECT_EQ(pEngine->m_u32SourceCnt, 8u);
  // Restoring defaults in normal run without data hides all four views.
  N2K_TEST_vSetU32("SR52", 155);
  GUI_vRestoreSlotsDefault();
  EXPECT_EQ(H_DATABASE_u32ValidOr(FCID("SR52"), 0), U32{DI_DEPTH});
  EXPECT_EQ(flags({"IVND", "IVNG", "IVNE", "IVN1"}), "0000");
}

TEST_F(N2kGui, SlotNoticesRefreshTheirViewOnly) {
  GUI_bRunStart();
  auto *pGauge = DisplayView<CMarunNMEA2KGaugeView>::s_pInstance;
  auto *pEngine = DisplayView<CMarunNMEA2KEngineView>::s_pInstance;
  auto *pOne = DisplayView<CMarunNMEA2KOneEngineView>::s_pInstance;
  auto *pData = DisplayView<CMarunNMEA2KDataView>::s_pInstance;
  // Each view's first data key now names the pitch; a view reads it only when a notice refreshes it.
  for (const char *key : {"SR02", "SR22", "SR38", "SR52"}) {
    H_DATABASE_bUpdateValueU32(FCID(*reinterpret_cast<const char(*)[5]>(key)), DI_PITCH, P_NORMAL);
  }
  auto taken = [&] {
    std::string s;
    for (CView *p : {static_cast<CView *>(pGauge), static_cast<CView *>(pEngine), static_cast<CView *>(pOne),
                     static_cast<CView *>(pData)}) {
      s += p->m_DataId[0] == DI_PITCH ? '1' : '0';
    }
    return s;
  };
  const struct {
    const char *key;
    const char *after;  // gauge, two-engine, one-engine, data
  } kSteps[] = {{"SR34", "0100"}, {"SR36", "0100"}, {"SR50", "0110"}, {"SR02", "1110"}, {"SR68", "1111"}};
  EXPECT_EQ(taken(), "0000");
  for (const auto &s : kSteps) {
    SCOPED_TRACE(s.key);
    char ac[5] = {};
    std::memcpy(ac, s.key, 4);
    N2K_TEST_vNotice(*reinterpret_cast<const char(*)[5]>(ac), 1);
    EXPECT_EQ(taken(), s.after);
  }
  // Keys outside the views' ranges refresh none: the first slots are set back and stay.
  for (CView *p : {static_cast<CView *>(pGauge), static_cast<CView *>(pEngine), static_cast<CView *>(pOne),
                   static_cast<CView *>(pData)}) {
    p->CDataSource::SetSource(DI_DEPTH, 0);
  }
  for (const char *key : {"SR70", "SR94", "SSAC"}) {
    N2K_TEST_vNotice(*reinterpret_cast<const char(*)[5]>(key), 1);
  }
  EXPECT_EQ(taken(), "0000");
}

TEST_F(N2kGui, TheManagerRefusesASixtyFirstView) {
  CViewMgr *pMgr = CViewMgr::GetInstance();
  EXPECT_EQ(pMgr->m_cntDisplayView, 0);
  std::vector<CView *> aViews;
  for (int i = 0; i < MAX_DISPLAYVIEW_CNT; ++i) {
    aViews.push_back(new CView(100));
    EXPECT_TRUE(pMgr->AddDisplayView(aViews.back()));
  }
  CView extra(100);
  EXPECT_FALSE(pMgr->AddDisplayView(&extra));
  EXPECT_FALSE(pMgr->RemoveDisplayView(&extra));
  EXPECT_TRUE(pMgr->RemoveDisplayView(aViews[0]));
  EXPECT_EQ(pMgr->m_DisplayViewList[0], aViews[1]);
  EXPECT_EQ(pMgr->m_DisplayViewList[MAX_DISPLAYVIEW_CNT - 1], nullptr);
  for (CView *p : aViews) {
    pMgr->RemoveDisplayView(p);
    delete p;
  }
  EXPECT_EQ(pMgr->m_cntDisplayView, 0);
}

TEST_F(N2kGui, ALostSourceRaisesItsAlarmOnce) {
  second();  // the free-running timer past 0, which the store reads as no time
  receive(DI_DEPTH, "DEV\nPVK,DPT200,Instance 0\n1000");
  second();
  EXPECT_EQ(alarms(), std::vector<std::string>{});
  PLATFORM_CLOCK_vAdvanceTestClockMs(60000);
  GUI_OnTick();
  EXPECT_EQ(alarms(), std::vector<std::string>{"30 Depth"});
  second();
  EXPECT_EQ(alarms(), std::vector<std::string>{});
}

}  // namespace
