// The speed-range history (a change counts only after three readings, and only one range at a time), the
// declutter period and the image-invalidate flag.
#include "chart/view/chart_task_state.h"

#include <atomic>

#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/sema.h"
#include "kernel/timer.h"
#include "settings/database.h"
#include "util/convert.h"

namespace {

S32 s32LastSpeedRange[3] = {0, 0, 0};  // newest first
std::atomic<bool> s_bDeclutter{false};
TIMER_INFO *s_pDeclutterTimer = nullptr;  // allocated at the first declutter
std::atomic<bool> s_bInvalidateImages{false};
std::atomic<bool> s_abInvalidateSavedBitmap[CHART_PANES] = {false, false, false};
std::atomic<bool> s_abBitmapUpdateAvailable[CHART_PANES] = {false, false, false};
std::atomic<bool> s_bUpdateAutoZoomScale{false};
std::atomic<bool> s_bHasChartInPopupWindow{false};
std::atomic<S32> s_nPopupCentreX{0}, s_nPopupCentreY{0};
std::atomic<bool> s_bGrabInstaneousHeading{false};
std::atomic<float> s_fGrabInstaneousHeading{0.0f};

constexpr U32 kDeclutterMs = 10000;

}  // namespace

double T_CHART_dSpeedOverGroundMph(void) {
  float fMps = 0.0f;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchFloat(FCID("ISOG"), &fMps, &bValid, nullptr)) fMps = 0.0f;
  return dGenericConvert(static_cast<double>(fMps) * 3.6, U_KPH, U_MPH);
}

S32 T_CHART_s32GetSpeedRange(double dMph) {
  if (dMph < 6.0) return 0;
  if (dMph <= 20.0) return 1;
  if (dMph <= 49.0) return 2;
  return 3;
}

S32 T_CHART_s32GetAutoZoomScale(void) {
  static const S32 kScales[] = {0, 13, 14, 15};
  return kScales[T_CHART_s32GetSpeedRange(T_CHART_dSpeedOverGroundMph())];
}

BOOLEAN T_CHART_bCrossSpeedRange(void) {
  BOOLEAN bAutoZoom = FALSE;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchBoolean(FCID("SAZM"), &bAutoZoom, &bValid, nullptr) || !bAutoZoom) return FALSE;
  const S32 s32New = T_CHART_s32GetSpeedRange(T_CHART_dSpeedOverGroundMph());
  const S32 s32Step = s32New - s32LastSpeedRange[2];
  if (s32New == s32LastSpeedRange[0] && s32New == s32LastSpeedRange[1] && (s32Step == 1 || s32Step == -1)) {
    s32LastSpeedRange[0] = s32LastSpeedRange[1] = s32LastSpeedRange[2] = s32New;
    return TRUE;
  }
  s32LastSpeedRange[2] = s32LastSpeedRange[1];
  s32LastSpeedRange[1] = s32LastSpeedRange[0];
  s32LastSpeedRange[0] = s32New;
  return FALSE;
}

void T_CHART_vResetSpeedHistory(void) { s32LastSpeedRange[0] = s32LastSpeedRange[1] = s32LastSpeedRange[2] = 0; }

void T_CHART_vChartDeclutter(void) {
  if (!s_bDeclutter) {
    if (s_pDeclutterTimer == nullptr) s_pDeclutterTimer = L_TIMER_Allocate();
    if (s_pDeclutterTimer == nullptr) {
      // Without a timer nothing would end it.
      log_me("T_CHART: no timer free for declutter");
    } else {
      s_bDeclutter = true;
      L_TIMER_Start(s_pDeclutterTimer, kDeclutterMs, 0, SEMA_CHART_CHART_DECLUTTER);
      T_CHART_vInvalidateImages();
    }
  }
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_CHART_vChartDeclutterHandleZoom(void) {
  if (!s_bDeclutter) return;
  L_TIMER_Stop(s_pDeclutterTimer);
  s_bDeclutter = false;
}

BOOLEAN T_CHART_bIsDecluttered(void) { return s_bDeclutter ? TRUE : FALSE; }
void T_CHART_vEndDeclutter(void) { s_bDeclutter = false; }
U32 T_CHART_u32DeclutterRemainingMs(void) {
  return s_bDeclutter && s_pDeclutterTimer != nullptr ? L_TIMER_GetRemaining(s_pDeclutterTimer) : 0;
}

void T_CHART_vInvalidateImages(void) { s_bInvalidateImages = true; }
BOOLEAN T_CHART_bTakeInvalidateImages(void) { return s_bInvalidateImages.exchange(false) ? TRUE : FALSE; }

void T_CHART_vInvalidateSavedBitmap(CHART_PANE ePane) {
  if (ePane >= 0 && ePane < CHART_PANES) s_abInvalidateSavedBitmap[ePane] = true;
}
BOOLEAN T_CHART_bTakeInvalidateSavedBitmap(CHART_PANE ePane) {
  if (ePane < 0 || ePane >= CHART_PANES) return FALSE;
  return s_abInvalidateSavedBitmap[ePane].exchange(false) ? TRUE : FALSE;
}
void T_CHART_vSetBitmapUpdateAvailable(CHART_PANE ePane) {
  if (ePane >= 0 && ePane < CHART_PANES) s_abBitmapUpdateAvailable[ePane] = true;
}
BOOLEAN T_CHART_bTakeBitmapUpdateAvailable(CHART_PANE ePane) {
  if (ePane < 0 || ePane >= CHART_PANES) return FALSE;
  return s_abBitmapUpdateAvailable[ePane].exchange(false) ? TRUE : FALSE;
}
void T_CHART_vSetUpdateAutoZoomScale(void) { s_bUpdateAutoZoomScale = true; }
BOOLEAN T_CHART_bTakeUpdateAutoZoomScale(void) { return s_bUpdateAutoZoomScale.exchange(false) ? TRUE : FALSE; }
void T_CHART_vReRenderAll(void) {
  for (S32 n = 0; n < CHART_PANES; ++n) T_CHART_vInvalidateSavedBitmap(static_cast<CHART_PANE>(n));
  T_CHART_vInvalidateImages();
}
void T_CHART_vEnableChartInPopupWindow(BOOLEAN bEnable) {
  s_bHasChartInPopupWindow = bEnable != FALSE;
  if (!bEnable) T_CHART_vReRenderAll();
}
BOOLEAN T_CHART_bHasChartInPopupWindow(void) { return s_bHasChartInPopupWindow ? TRUE : FALSE; }

void T_CHART_vSetPopupCentre(const POINT *pptCentreMM) {
  s_nPopupCentreX = pptCentreMM->x;
  s_nPopupCentreY = pptCentreMM->y;
}
POINT T_CHART_ptPopupCentre(void) { return {s_nPopupCentreX.load(), s_nPopupCentreY.load()}; }

BOOLEAN T_CHART_bGetFrozenHeading(float *pfHeading) {
  if (!s_bGrabInstaneousHeading) return FALSE;
  *pfHeading = s_fGrabInstaneousHeading;
  return TRUE;
}
void T_CHART_vSetFrozenHeading(BOOLEAN bFrozen, float fHeading) {
  s_fGrabInstaneousHeading = fHeading;
  s_bGrabInstaneousHeading = bFrozen != FALSE;
}
