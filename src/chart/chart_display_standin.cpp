// Stand-ins of the chart set-up and the view choice: what a test scripted, nothing otherwise.
#include "chart/chart_display_standin.h"

#include <cstdio>
#include <cstring>

namespace {
bool s_bLoaded = false;
U32 s_au32Folders[2] = {0, 0};
CHART_MAPPELIN_PANE s_aPane[2] = {};
ERRORCODE s_eChoice = CHART_VIEW_NO_MAP;
MAPCONTEXT2 s_ChoiceContext = {};
S32 s_nChoiceSuitability = 0;
BOOLEAN s_bChoiceCovered = FALSE;
S32 s_nLastOverzoom = -1;
}  // namespace

BOOLEAN T_CHART_bChartsAreLoaded(void) { return s_bLoaded; }
U32 T_CHART_u32MappelinTotalFolders(U32 u32Device) { return u32Device < 2 ? s_au32Folders[u32Device] : 0; }
void T_CHART_vGetMappelinPane(BOOLEAN bRight, CHART_MAPPELIN_PANE *pPane) { *pPane = s_aPane[bRight ? 1 : 0]; }

ERRORCODE T_CHART_eChooseView(CHART_FILETYPE, S32, const POINT *, MAPCONTEXT2 *pMapContext, POINT *, S32 nAllowedOverzoomLevels,
                              S32 *pnSuitability, BOOLEAN *pbCovered, BOOLEAN) {
  s_nLastOverzoom = nAllowedOverzoomLevels;
  if (s_eChoice != CHART_VIEW_CHOSEN) return s_eChoice;
  *pMapContext = s_ChoiceContext;
  if (pnSuitability != nullptr) *pnSuitability = s_nChoiceSuitability;
  if (pbCovered != nullptr) *pbCovered = s_bChoiceCovered;
  return s_eChoice;
}

void CHART_SETUP_STANDIN_vSetLoaded(BOOLEAN bLoaded) { s_bLoaded = bLoaded != FALSE; }
void CHART_SETUP_STANDIN_vSetMappelin(U32 u32Device0Folders, U32 u32Device1Folders, const CHART_MAPPELIN_PANE &left,
                                      const CHART_MAPPELIN_PANE &right) {
  s_au32Folders[0] = u32Device0Folders;
  s_au32Folders[1] = u32Device1Folders;
  s_aPane[0] = left;
  s_aPane[1] = right;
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
  s_bLoaded = false;
  CHART_SETUP_STANDIN_vSetMappelin(0, 0, {}, {});
  CHART_VIEW_STANDIN_vSetChoice(CHART_VIEW_NO_MAP, nullptr, 0, FALSE);
  s_nLastOverzoom = -1;
}
