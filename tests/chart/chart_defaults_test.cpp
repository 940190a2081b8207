// The chart settings' defaults: values per model, the weak and the forced write, the layer keys among them.
#include "chart/setup/chart_defaults.h"

#include <gtest/gtest.h>

#include "run_apart.h"
#include "settings/database.h"
#include "settings/model.h"
#include "util/convert.h"

TEST_RUN_APART(ChartDefaultsTest);

namespace {

constexpr float kFoot = 0.3048f;

class ChartDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override { U_CONVERT_vInitialiseConversionUtility(); }
  void TearDown() override { H_DATABASE_bUpdateValueU32(FCID("SMDL"), MODEL_DEFAULT, P_NORMAL); }
  static float depth(FOURCHARID fcid) {
    float f = -1;
    BOOLEAN bValid = FALSE;
    DB_ATTRIBUTES sAttr{};
    EXPECT_TRUE(H_DATABASE_bFetchFloat(fcid, &f, &bValid, &sAttr));
    EXPECT_EQ(sAttr.DataType, D_DEPTH);
    return f;
  }
  static U32 u32(FOURCHARID fcid) {
    U32 u = 0xDEAD;
    BOOLEAN bValid = FALSE;
    EXPECT_TRUE(H_DATABASE_bFetchU32(fcid, &u, &bValid, nullptr));
    return u;
  }
};

TEST_F(ChartDefaultsTest, ValuesPerModel) {
  struct Case {
    MODEL_TYPE model;
    float safety, range;
  };
  const Case cases[] = {{MODEL_DOMESTIC, 15 * kFoot, 5 * kFoot}, {MODEL_DEFAULT, 5.0f, 2.0f}};
  for (const Case &c : cases) {
    H_DATABASE_bUpdateValueU32(FCID("SMDL"), c.model, P_NORMAL);
    T_CHART_vSetDefaultSettings(TRUE);
    EXPECT_NEAR(depth(FCID("SCSD")), c.safety, 1e-4) << c.model;
    EXPECT_NEAR(depth(FCID("SCHR")), c.range, 1e-4) << c.model;
    EXPECT_EQ(depth(FCID("SCHZ")), 0.0f);
  }
  const struct {
    FOURCHARID fcid;
    U32 value;
  } items[] = {{FCID("SCMB"), 1}, {FCID("SCLG"), 0},  {FCID("SCSS"), 1},  {FCID("SCDL"), 3},  {FCID("SCNP"), 0},
               {FCID("SCDC"), 4}, {FCID("SCSN"), 1},  {FCID("CCAB"), 1},  {FCID("CCAO"), 0},  {FCID("CALT"), 50},
               {FCID("CART"), 50}, {FCID("CACR"), 1}, {FCID("CARB"), 1},  {FCID("SCSL"), 0},  {FCID("IPCG"), 0},
               {FCID("SLAY"), 0xFFFDFFFFu}};
  for (const auto &item : items) EXPECT_EQ(u32(item.fcid), item.value) << std::hex << item.fcid;
}

TEST_F(ChartDefaultsTest, WeakWriteKeepsUserValuesAndForcedWriteDoesNot) {
  T_CHART_vSetDefaultSettings(TRUE);
  H_DATABASE_bUpdateValueU32(FCID("SCDL"), 1, P_NORMAL);
  H_DATABASE_bUpdateValueU32(FCID("SLAY"), 5, P_NORMAL);
  T_CHART_vSetDefaultSettings(FALSE);
  EXPECT_EQ(u32(FCID("SCDL")), 1u);
  EXPECT_EQ(u32(FCID("SLAY")), 5u);
  BOOLEAN bOn = TRUE, bValid = FALSE;
  H_DATABASE_bFetchBoolean(FCID("JL01"), &bOn, &bValid, nullptr);
  EXPECT_FALSE(bOn);

  T_CHART_vSetDefaultSettings(TRUE);
  EXPECT_EQ(u32(FCID("SCDL")), 3u);
  EXPECT_EQ(u32(FCID("SLAY")), 0xFFFDFFFFu);
  // Forced values are owned at P_NORMAL: a weaker writer cannot change them.
  EXPECT_TRUE(H_DATABASE_bUpdateValueU32(FCID("SCDC"), 2, P_DEFAULT_SETTING - 1));
  EXPECT_EQ(u32(FCID("SCDC")), 4u);

  // Written weakly on a fresh item: any stronger writer wins.
  H_DATABASE_vDeleteEntry(FCID("SCDC"));
  T_CHART_vSetDefaultSettings(FALSE);
  EXPECT_EQ(u32(FCID("SCDC")), 4u);
  EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SCDC"), 2, P_DEFAULT_SETTING - 1));
  EXPECT_EQ(u32(FCID("SCDC")), 2u);
}

}  // namespace
