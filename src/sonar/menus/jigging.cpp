// Jigging: the side-imaging beam held on the fish below. Registered once in the eight 2-D views that can show it.
#include "sonar/menus/jigging.h"

#include <iterator>

#include "draw/icon_data.h"
#include "kernel/log.h"
#include "settings/database.h"
#include "sonar/menus/sonar_menu_texts.h"
#include "sonar/ping_server.h"
#include "ui/menu/menu.h"

namespace {

BOOLEAN bRegistered2D = FALSE;

const VIEW_AND_SPLIT kJiggingViews[] = {
    {SONAR_DUAL_BEAM_VIEW_PRIORITY, SPLIT_FULL_WINDOW}, {SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {SONAR_FLASHER_PRIORITY, SPLIT_FULL_WINDOW},        {SONAR_ZOOM_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {SONAR_SIDEVIEW_AND_DOWN, SPLIT_FULL_WINDOW},       {MEGA_DIGIT_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},   {SONAR_3D_PLUS_2D_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
};
const MENU_TITLE kOffOn[] = {&Menu_Off, &Menu_On};
const U32 kOffOnValues[] = {0, 1};
constexpr U32 kSideImagingSource = 2;

}  // namespace

void vMenuJigging(U32 u32Transducer2D, U32 u32TransducerZF) {
  log_me("[%d]%s: YST1 = %u, YST3 = %u", __LINE__, __func__, u32Transducer2D, u32TransducerZF);
  const BOOLEAN bWanted = u32TransducerZF != 0 && (u32Transducer2D == 2 || u32Transducer2D == 9 ||
                                                   u32Transducer2D == 10);
  if (bWanted) {
    if (bRegistered2D) return;
    for (const VIEW_AND_SPLIT &v : kJiggingViews) {
      U_MENU_bRegisterHotSelectorMenu(&Jigging_Mode, nullptr, MENU_JIGGING, FCID("YJIG"), 2, kOffOn, kOffOnValues,
                                      M_BASIC, v.eView, v.eSplit);
    }
    bRegistered2D = TRUE;
    log_me("[%d]%s: add jigging menu to all 2D views", __LINE__, __func__);
    return;
  }
  if (!bRegistered2D) return;
  U32 u32LocalSources = 0;
  H_DATABASE_bFetchU32(FCID("ELPM"), &u32LocalSources, nullptr, nullptr);
  if ((u32LocalSources & (1u << kSideImagingSource)) == 0 && !T_N_PING_bCheckActiveClientList(kSideImagingSource)) {
    H_DATABASE_bUpdateValueU32(FCID("YJIG"), FALSE, P_NORMAL);
    log_me("[%d]%s: ZF not being used locally or remotely, turn jigging off", __LINE__, __func__);
  }
  for (const VIEW_AND_SPLIT &v : kJiggingViews) U_MENU_bUnregisterHotMenuItem(&Jigging_Mode, v.eView, v.eSplit);
  bRegistered2D = FALSE;
  log_me("[%d]%s: remove jigging menu from all 2D views", __LINE__, __func__);
}
