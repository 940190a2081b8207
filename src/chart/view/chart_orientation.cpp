// Chart orientation from 'SCOR' and the navigation state.
#include "chart/view/chart_orientation.h"

#include <cmath>

#include "chart/chart_number.h"
#include "settings/database.h"
#include "chart/view/chart_task_state.h"
#include "settings/database.h"

namespace {

S32 s_s32ChartOrientationAngle = 0;
bool s_bNavigationHappen = false;
bool s_bInstaneousHeading = false;
float s_fInstaneousHeading = 0.0f;

// A written value, valid or not.
bool Float(FOURCHARID fcid, float *pf) { return H_DATABASE_bFetchFloat(fcid, pf, nullptr, nullptr) != FALSE; }
S32 S32Or0(FOURCHARID fcid) {
  S32 n = 0;
  return H_DATABASE_bFetchS32(fcid, &n, nullptr, nullptr) ? n : 0;
}
S32 Round(double d) { return CHART_s32FromDouble(std::round(d)); }

}  // namespace

S32 T_CHART_s32GetChartOrientationAngle(BOOLEAN bCursorActive) {
  float f = 0.0f;
  if (bCursorActive && Float(FCID("ICHH"), &f)) return Round(f);
  BOOLEAN bNavigates = FALSE;
  const bool bAutopilot = H_DATABASE_bFetchBoolean(FCID("IPNO"), &bNavigates, nullptr, nullptr) && bNavigates;
  const S32 s32Mode = S32Or0(FCID("IPMD"));
  const bool bSteers = bAutopilot && (s32Mode == 9 || s32Mode == 1 || s32Mode == 2);
  const S32 s32Held = bAutopilot ? 0 : S32Or0(FCID("IPAH"));
  const bool bRoute = S32Or0(FCID("INIP")) != 0;
  if (bRoute || bSteers || s32Held != 0) s_bNavigationHappen = true;

  U32 u32Orientation = 0;
  if (!H_DATABASE_bFetchU32(FCID("SCOR"), &u32Orientation, nullptr, nullptr)) return 0;
  if (u32Orientation == 1) {
    if (H_DATABASE_bFetchValidFloat(FCID("IHDC"), &f) || H_DATABASE_bFetchValidFloat(FCID("IHDG"), &f)) return Round(f);
    return 0;
  }
  if (u32Orientation != 2) return 0;
  if (bRoute || bSteers) {
    if (s32Held != 0) {
      s_s32ChartOrientationAngle = s32Held - 1;
    } else {
      s_s32ChartOrientationAngle = Float(FCID("ITRK"), &f) ? Round(f) : 0;
    }
    return s_s32ChartOrientationAngle;
  }
  if (s32Held != 0) {
    s_s32ChartOrientationAngle = s32Held - 1;
    return s_s32ChartOrientationAngle;
  }
  if (s_bNavigationHappen) return s_s32ChartOrientationAngle;
  float fHeading = 0.0f;
  if (!s_bInstaneousHeading && H_DATABASE_bFetchValidFloat(FCID("IHDG"), &fHeading) && std::fabs(fHeading) >= 0.05f) {
    float fCompass = 0.0f;
    s_fInstaneousHeading = Float(FCID("IHDC"), &fCompass) ? fCompass : fHeading;
    s_bInstaneousHeading = true;
  }
  float fSog = 0.0f;
  if (H_DATABASE_bFetchValidFloat(FCID("ISOG"), &fSog) && fSog * 3.6 > 2.1598230641613805 &&
      H_DATABASE_bFetchValidFloat(FCID("IHDG"), &fHeading)) {
    return Round(fHeading);
  }
  float fFrozen = 0.0f;
  if (T_CHART_bGetFrozenHeading(&fFrozen)) return Round(fFrozen);
  return Round(s_fInstaneousHeading);
}

void T_CHART_vResetOrientation(void) {
  s_s32ChartOrientationAngle = 0;
  s_bNavigationHappen = s_bInstaneousHeading = false;
  s_fInstaneousHeading = 0.0f;
}
