// The chart settings' defaults: U32 items untyped, depths in metres from the unit the model is sold with.
#include "chart/setup/chart_defaults.h"

#include "chart/layers/chart_layer.h"
#include "settings/database.h"
#include "settings/model.h"
#include "util/convert.h"

namespace {

// A U32 item, or a depth given in feet for domestic models and in metres otherwise.
struct CHART_DEFAULT {
  FOURCHARID fcid;
  bool bDepth;
  U32 u32Value;
  float fDomesticFeet;
  float fInternationalMetres;
};

constexpr CHART_DEFAULT U32Item(const char (&acKey)[5], U32 u32Value) { return {FCID(acKey), false, u32Value, 0, 0}; }
constexpr CHART_DEFAULT DepthItem(const char (&acKey)[5], float fFeet, float fMetres) {
  return {FCID(acKey), true, 0, fFeet, fMetres};
}

// In the order written; the chart-layer keys come after the last of these and before 'SCSL'.
const CHART_DEFAULT s_aDefaults[] = {
    U32Item("SCMB", 1),          U32Item("SCLG", FALSE),      U32Item("SCSS", TRUE), U32Item("SCDL", 3),
    U32Item("SCNP", 0),          DepthItem("SCSD", 15, 5),    U32Item("SCOT", 0),    U32Item("SCON", 0),
    U32Item("SCSN", 1),          DepthItem("SCHD", 0, 0),     DepthItem("SCHR", 5, 2), DepthItem("SCHZ", 0, 0),
    DepthItem("SCLO", 0, 0),     U32Item("SCCL", 1),          U32Item("SCDC", 4),    U32Item("IPCG", 0),
    U32Item("CCAB", 1),          U32Item("CCAO", 0),          U32Item("CALT", 50),   U32Item("CACR", 1),
    U32Item("CARB", 1),          U32Item("CARO", 0),          U32Item("CART", 50),
};

void Write(const CHART_DEFAULT &sItem, U32 u32Priority, bool bDomestic) {
  if (!sItem.bDepth) {
    H_DATABASE_bUpdateEverythingU32(sItem.fcid, sItem.u32Value, u32Priority, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    return;
  }
  const double dMetres =
      bDomestic ? dConvertToInternal(sItem.fDomesticFeet, D_DEPTH, U_FEET) : sItem.fInternationalMetres;
  H_DATABASE_bUpdateEverythingFloat(sItem.fcid, static_cast<float>(dMetres), u32Priority, D_DEPTH, nullptr,
                                    DB_NO_TIMEOUT);
}

}  // namespace

void T_CHART_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults) {
  const U32 u32Priority = bForceFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
  const bool bDomestic = MODEL_bDomesticModel() != FALSE;
  for (const CHART_DEFAULT &sItem : s_aDefaults) Write(sItem, u32Priority, bDomestic);
  T_CHART_LAYER_vSetupDatabaseItems(bForceFactoryDefaults);
  Write(U32Item("SCSL", 0), u32Priority, bDomestic);
}
