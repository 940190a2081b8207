// The card checks on the simulator's slots: a card that is taken out passes, "TEST.TXT" on a mounted card passes.
#include <fstream>

#include "factory/inlinetest_checks.h"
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

}  // namespace
