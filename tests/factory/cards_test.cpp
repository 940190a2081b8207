// The card checks on the simulator's slots: a card that is taken out passes, "TEST.TXT" on a mounted card passes.
#include <fstream>

#include "factory/inlinetest_checks.h"
#include "factory/inlinetest_state.h"
#include "factory/inlinetest_tests.h"
#include "factory_fixture.h"
#include "platform/host/card_slots.h"
#include "platform/sd.h"
#include "run_apart.h"

TEST_RUN_APART(FactoryCards);

namespace {

class FactoryCards : public FactoryTest {
 protected:
  void SetUp() override {
    FactoryTest::SetUp();
    DD_SD_vInit();
    TEST_vWaitFor(DD_SD_bWatchingForTest);
  }
  static TEST_RESULT cardTest(U32 u32Slot) {
    TEST_RESULT e = FAIL;
    runAdvancing([&] { e = H_INLINETEST_eTestMMC(u32Slot); });
    return e;
  }
};

TEST_F(FactoryCards, CardPresentPassesOnceTheCardIsOut) {
  HOST_CARD_vInsert(1, HOST_CARD());
  EXPECT_EQ(H_INLINETEST_eTestMMCCardPresent(1), PENDING);
  EXPECT_EQ(H_INLINETEST_eTestMMCCardPresent(0), PASS);
  HOST_CARD_vRemove(1);
  EXPECT_EQ(H_INLINETEST_eTestMMCCardPresent(1), PASS);
}

TEST_F(FactoryCards, CardTestLooksForTestTxtOnTheMountedCard) {
  EXPECT_EQ(cardTest(0), PENDING);  // no card: it cannot be mounted
  HOST_CARD_vInsert(0, HOST_CARD());
  EXPECT_EQ(cardTest(0), FAIL);
  DD_SD_vUmount(0);
  std::ofstream(HOST_CARD_sSlotDir(0) + "/TEST.TXT") << "factory";
  EXPECT_EQ(cardTest(0), PASS);
  DD_SD_vUmount(0);
  EXPECT_EQ(cardTest(7), PENDING);  // a slot the unit does not have
}

// Test 17 answers with the slot's name; slots beyond the named two are refused.
TEST_F(FactoryCards, CardRemovedTestNamesTheSlot) {
  T_INLINETEST_vResetState();
  auto run = [](const char *pcData) {
    U8 au8[INLINETEST_BUFFER_SIZE] = {};
    std::snprintf(reinterpret_cast<char *>(au8), sizeof au8, "%s", pcData);
    T_INLINETEST_bRunTest(au8);
    return std::string(reinterpret_cast<char *>(au8));
  };
  // Slot 0 empty, whatever an earlier test of this process left there.
  DD_SD_vUmount(0);
  HOST_CARD_vRemove(0);
  HOST_CARD_vInsert(1, HOST_CARD());
  EXPECT_EQ(run("17,1"), "MMC Test Fail Card Still in Unit in Right slot\n\r");
  EXPECT_EQ(T_INLINETEST_pState()->eCurrentTest, TESTING_IF_MMC_CARD_PRESENT);
  EXPECT_EQ(run("17,0"), "MMC Test Pass in Left slot\n\r");
  EXPECT_EQ(T_INLINETEST_pState()->eCurrentTest, TESTING_IF_MMC_CARD_PRESENT);  // a pass records nothing
  EXPECT_EQ(run("17,2"), "#NAK\n\r");
  HOST_CARD_vRemove(1);
}

}  // namespace
