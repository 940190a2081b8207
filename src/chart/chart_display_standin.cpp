// Stand-in of the view choice: what a test scripted, nothing otherwise.
#include "chart/chart_display_standin.h"

#include <cstdio>
#include <cstring>

namespace {
ERRORCODE s_eChoice = CHART_VIEW_NO_MAP;
MAPCONTEXT2 s_ChoiceContext = {};
S32 s_nChoiceSuitability = 0;
BOOLEAN s_bChoiceCovered = FALSE;
S32 s_nLastOverzoom = -1;
}  // namespace

ERRORCODE T_CHART_eChooseView(CHART_FILETYPE, S32, const POINT *, MAPCONTEXT2 *pMapContext, POINT *, S32 nAllowedOverzoomLevels,
                              S32 *pnSuitability, BOOLEAN *pbCovered, BOOLEAN) {
  s_nLastOverzoom = nAllowedOverzoomLevels;
  if (s_eChoice != CHART_VIEW_CHOSEN) return s_eChoice;
  *pMapContext = s_ChoiceContext;
  if (pnSuitability != nullptr) *pnSuitability = s_nChoiceSuitability;
  if (pbCovered != nullptr) *pbCovered = s_bChoiceCovered;
  return s_eChoice;
}

void CHART_VIEW_STANDIN_vSetChoice(ERRORCODE eResult, const MAPCONTEXT2 *pMapContext, S32 nSuitability,
                                   BOOLEAN bCovered) {
  s_eChoice = eResult;
  s_ChoiceContext = pMapContext != nullptr ? *pMapContext : MAPCONTEXT2{};
  s_nChoiceSuitability = nSuitability;
  s_bChoiceCovered = bCovered;
}
S32 CHART_VIEW_STANDIN_nLastOverzoom(void) { return s_nLastOverzoom; }
void CHART_DISPLAY_STANDIN_vReset(void) {
  CHART_VIEW_STANDIN_vSetChoice(CHART_VIEW_NO_MAP, nullptr, 0, FALSE);
  s_nLastOverzoom = -1;
}
