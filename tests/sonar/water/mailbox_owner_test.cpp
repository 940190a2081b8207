// Another owner of a task's mailbox key stops the unit with the task's own text in FATAL.LOG.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/clock.h"
#include "settings/database.h"
#include "sonar/water/water_speed.h"
#include "sonar/water/water_temp.h"
#include "test_environment.h"

namespace {

TEST(WaterMailboxDeathTest, AnotherOwnerOfTheTasksMailboxKeyIsFatal) {
  REQUIRE_TEST_CLOCK(1000ull * 1000000000ull);
  // Forked without a new image, the child writes FATAL.LOG into this process's data directory.
  GTEST_FLAG_SET(death_test_style, "fast");
  struct Case {
    FOURCHARID fcid;
    void (*pfnInit)(void);
    const char *pcText;
  };
  const Case cases[] = {
      {FCID("TTEM"), T_TEMP_vInit, "Somebody else registered the Water Temperature Task Maibox"},
      {FCID("TSPD"), T_SPEED_vInit, "Somebody else registered the Speed Task Maibox"},
  };
  for (const Case &c : cases) {
    H_DATABASE_vEmptyForTest();
    H_DATABASE_bUpdateEverythingU32(c.fcid, 7, P_HIGHEST, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    EXPECT_EXIT(c.pfnInit(), ::testing::ExitedWithCode(10), "");
    std::ifstream in(TEST_dataDirectory() + "/FATAL.LOG");
    const std::string sLog{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(sLog.find(c.pcText), std::string::npos) << sLog;
  }
}

}  // namespace
