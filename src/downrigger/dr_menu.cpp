// The setup menu's data: tabs built from the saved link masks, the working copy in the user's depth unit with
// the limits and steps of every setting, saving it, the link grid, value texts; the quick and accessory menus,
// the group commands, the sequence ends, the depth alarm and the gateway task's accessors.
#include "downrigger/dr_menu.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "accessory/gateway_data.h"
#include "downrigger/dr_state.h"
#include "draw/icon_data.h"
#include "draw/string.h"
#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "settings/database.h"
#include "settings/language.h"
#include "ui/info/alarm.h"
#include "ui/keys/tone.h"
#include "ui/menu/menu.h"
#include "ui/menu/menu_priority.h"
#include "util/convert.h"

DL_MENU_TAB s_aMenuTabs[DR_MENU_TABS];
DL_MENU_CTRL s_DLMenuCtrl = {NO_STATE, 1, 0, 0, 4, 2, 0, FALSE, FALSE, FALSE, FALSE};
U8 s_u8ActiveDownrigger = 0;
S32 s_s32ModeBoxWidth = 0;

namespace {

const ARRAY_OF_STRING_PTRS Mode_Text = SAME22("Mode");
const ARRAY_OF_STRING_PTRS Upper_Limit = SAME22("Upper Limit");
const ARRAY_OF_STRING_PTRS Lower_Limit = SAME22("Lower Limit");
const ARRAY_OF_STRING_PTRS Cyc_Time = SAME22("Cyc Time");
const ARRAY_OF_STRING_PTRS PIC_Text = SAME22("PIC");
const ARRAY_OF_STRING_PTRS Spd_Up = SAME22("Spd Up");
const ARRAY_OF_STRING_PTRS Spd_Dn = SAME22("Spd Dn");
const ARRAY_OF_STRING_PTRS Park_Text = SAME22("Park");
const ARRAY_OF_STRING_PTRS Reel_Text = SAME22("Reel");
const ARRAY_OF_STRING_PTRS Depth_Text = SAME22("Depth");
const ARRAY_OF_STRING_PTRS Offset_Text = SAME22("Offset");
const ARRAY_OF_STRING_PTRS Wave_Text = SAME22("Wave");
const ARRAY_OF_STRING_PTRS Max_Depth = SAME22("Max Depth");
const ARRAY_OF_STRING_PTRS All_Text = SAME22("All");
const ARRAY_OF_STRING_PTRS Link_A = SAME22("Link A");
const ARRAY_OF_STRING_PTRS Link_B = SAME22("Link B");
const ARRAY_OF_STRING_PTRS Link_C = SAME22("Link C");
const ARRAY_OF_STRING_PTRS Stop_All = SAME22("Stop All");
const ARRAY_OF_STRING_PTRS Park_All = SAME22("Park All");
const ARRAY_OF_STRING_PTRS Activate_All = SAME22("Activate All");
const ARRAY_OF_STRING_PTRS Park_Single = SAME22("Park Single");
const ARRAY_OF_STRING_PTRS Activate_Single = SAME22("Activate Single");
const ARRAY_OF_STRING_PTRS BrellikLink = SAME22("BrellikLink");
const ARRAY_OF_STRING_PTRS Downrigger_Setup = SAME22("Downrigger Setup");
const ARRAY_OF_STRING_PTRS Mode_Display = SAME22("Mode Display");
const ARRAY_OF_STRING_PTRS Control_POS = SAME22("/Control POS Downriggers");
const ARRAY_OF_STRING_PTRS Off_Text = SAME22("Off");
const ARRAY_OF_STRING_PTRS On_Text = SAME22("On");
const ARRAY_OF_STRING_PTRS Downrigger_Depth_Alarm = SAME22("Downrigger Depth Alarm");
const ARRAY_OF_STRING_PTRS N1 = SAME22("1"), N2 = SAME22("2"), N3 = SAME22("3"), N4 = SAME22("4"), N5 = SAME22("5"),
                           N6 = SAME22("6");

const MENU_TITLE kNumbers[DR_MAX_DOWNRIGGERS] = {&N1, &N2, &N3, &N4, &N5, &N6};
const MENU_TITLE kOnOff[] = {&Off_Text, &On_Text};
const U32 OnOffControlValues[] = {0, 1};
const MENU_FUNCTION kPark[DR_MAX_DOWNRIGGERS] = {T_DOWNRIGGER_vPark1MenuCmd, T_DOWNRIGGER_vPark2MenuCmd,
                                                 T_DOWNRIGGER_vPark3MenuCmd, T_DOWNRIGGER_vPark4MenuCmd,
                                                 T_DOWNRIGGER_vPark5MenuCmd, T_DOWNRIGGER_vPark6MenuCmd};
const MENU_FUNCTION kActivate[DR_MAX_DOWNRIGGERS] = {T_DOWNRIGGER_vActivate1MenuCmd, T_DOWNRIGGER_vActivate2MenuCmd,
                                                     T_DOWNRIGGER_vActivate3MenuCmd, T_DOWNRIGGER_vActivate4MenuCmd,
                                                     T_DOWNRIGGER_vActivate5MenuCmd, T_DOWNRIGGER_vActivate6MenuCmd};
const BOOLEAN kNoConfirm[DR_MAX_DOWNRIGGERS] = {FALSE, FALSE, FALSE, FALSE, FALSE, FALSE};

constexpr FOURCHARID kTALR = FCID("TALR"), kSMSU = FCID("SMSU"), kSDME = FCID("SDME"), kSDPS = FCID("SDPS");

}  // namespace

const TONE_BURST DownRiggerAlarmTone = {1, 2, {{{3500, 2500, 1500}, 400, 50}}, 0};
const TONE_BURST DownRiggerAlarmReminderTone = {1, 1, {{{3500, 2500, 1500}, 400, 1500}}, 0};

namespace {

UNIT_TYPE depthUnit() { return H_DATABASE_CurrentUnits(D_DEPTH); }
bool metric() { const UNIT_TYPE u = depthUnit(); return u == U_METRES || u == U_FATHOMS; }
float feetIn(double dFeet) { return static_cast<float>(dGenericConvert(dFeet, U_FEET, depthUnit())); }
double inFeet(float fDisplay) { return dGenericConvert(fDisplay, depthUnit(), U_FEET); }
U32 quarterFeetOfFeet(double dFeet) { return static_cast<U32>(std::lround(dFeet * 4.0 < 0 ? 0 : dFeet * 4.0)); }

int found() { return s_dr.s_u8NumDownRiggers < DR_MAX_DOWNRIGGERS ? int{s_dr.s_u8NumDownRiggers} : int{DR_MAX_DOWNRIGGERS}; }

int validLinks() { return s_DLMenuCtrl.u8ValidNumLinks < int{DR_LINKS} ? int{s_DLMenuCtrl.u8ValidNumLinks} : int{DR_LINKS}; }

void setRow(int r, const ARRAY_OF_STRING_PTRS *pName, DL_EDIT_STATE eCur, DL_EDIT_STATE eNext, DL_EDIT_STATE ePrev) {
  s_aTabSettings[r] = {pName, TRUE, eCur, eNext, ePrev};
}

float *floatOf(DL_MENU_TAB &rTab, DL_EDIT_STATE e) {
  switch (e) {
    case EDIT_MANUAL_DEPTH: return &rTab.fManualDepth;
    case EDIT_OFFSET: return &rTab.fOffset;
    case EDIT_WAVE: return &rTab.fWave;
    case EDIT_MAX_BOTTOM: return &rTab.fMaxBottom;
    case EDIT_UPPER_LIMIT: return &rTab.fUpperLimit;
    case EDIT_LOWER_LIMIT: return &rTab.fLowerLimit;
    case EDIT_PARK: return &rTab.fParkDepth;
    case EDIT_REEL: return &rTab.fReel;
    default: return nullptr;
  }
}

// The limits of a float setting: upper bound and lower bound in display units.
void floatLimits(const DL_MENU_TAB &rTab, DL_EDIT_STATE e, float *pfUp, float *pfDown) {
  *pfDown = 0;
  switch (e) {
    case EDIT_MANUAL_DEPTH: *pfUp = rTab.fMax; break;
    case EDIT_OFFSET: *pfUp = std::fmin(feetIn(1000), rTab.fMax); break;
    case EDIT_WAVE: *pfUp = std::fmin(feetIn(100), rTab.fMax); break;
    case EDIT_MAX_BOTTOM: *pfUp = rTab.fMax; break;
    case EDIT_UPPER_LIMIT:
      *pfUp = rTab.fMax;
      *pfDown = metric() ? 1.0f : 3.0f;
      break;
    case EDIT_LOWER_LIMIT:
      *pfUp = rTab.fMax;
      *pfDown = metric() ? 2.0f : 4.0f;
      break;
    case EDIT_PARK: *pfUp = feetIn(50); break;
    case EDIT_REEL:
      *pfUp = feetIn(800);
      *pfDown = feetIn(100);
      break;
    default: *pfUp = 0; break;
  }
}

// After a reel change: the working depth of a 95 % reel bounds the maximum depth (and, going down, the maximum
// bottom).
void followReel(DL_MENU_TAB &rTab, bool bIncrement) {
  const double x = inFeet(rTab.fReel) * 95 * 0.01;
  auto setMax = [&] {
    rTab.fMax = feetIn(x);
    if (rTab.pDownrigger[0] != nullptr) rTab.pDownrigger[0]->u32MaxDepth = quarterFeetOfFeet(x);
  };
  if (bIncrement) {
    if (x > inFeet(rTab.fMax)) setMax();
    return;
  }
  if (x < inFeet(rTab.fMaxBottom)) rTab.fMaxBottom = feetIn(x);
  if (x < inFeet(rTab.fMax)) setMax();
}

void sendToAlarmTask(void *pvMsg) {
  MBOX mbox = 0;
  if (!H_DATABASE_bFetchMailbox(kTALR, &mbox) || L_MBOX_Send(mbox, pvMsg, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vDumpMail(pvMsg);
}

}  // namespace

DL_TAB_SETTINGS s_aTabSettings[DR_TAB_ROWS] = {
    {&Mode_Text, TRUE, EDIT_MODE, EDIT_UPPER_LIMIT, TAB_SELECT},
    {&Upper_Limit, TRUE, EDIT_UPPER_LIMIT, EDIT_LOWER_LIMIT, EDIT_MODE},
    {&Lower_Limit, TRUE, EDIT_LOWER_LIMIT, EDIT_CYCLE_TIME, EDIT_UPPER_LIMIT},
    {&Cyc_Time, TRUE, EDIT_CYCLE_TIME, EDIT_PIC, EDIT_LOWER_LIMIT},
    {&PIC_Text, TRUE, EDIT_PIC, EDIT_SPEED_UP, EDIT_CYCLE_TIME},
    {&Spd_Up, TRUE, EDIT_SPEED_UP, EDIT_SPEED_DOWN, EDIT_PIC},
    {&Spd_Dn, TRUE, EDIT_SPEED_DOWN, EDIT_PARK, EDIT_SPEED_UP},
    {&Park_Text, TRUE, EDIT_PARK, EDIT_REEL, EDIT_SPEED_DOWN},
    {&Reel_Text, TRUE, EDIT_REEL, SAVE_SETTINGS, EDIT_PARK},
};
DL_LINK_CTRL s_eLinks[DR_LINKS] = {{&Link_A, {}}, {&Link_B, {}}, {&Link_C, {}}};

// ---- Units ----

float DOWNRIGGER_fToDisplay(U32 u32QuarterFeet) { return feetIn(static_cast<double>(u32QuarterFeet / 4)); }

U32 DOWNRIGGER_u32ToStored(float fDisplay) {
  const double dFeet = std::floor(inFeet(fDisplay) + 0.5);
  return dFeet <= 0 ? 0u : static_cast<U32>(dFeet) * 4u;
}

// ---- Tabs ----

void T_DOWNRIGGER_vUpdateTabs(BOOLEAN bInit) {
  const int nCount = bInit ? DR_MAX_DOWNRIGGERS : found();
  if (nCount == 0) {
    DL_MENU_TAB &rAll = s_aMenuTabs[1];
    std::snprintf(rAll.tabName, sizeof(rAll.tabName), "%s", All_Text[nCurrentLanguage()]);
    rAll.u8NumLinks = 0;
    s_DLMenuCtrl.u8NumTabs = 2;
    return;
  }
  U8 au8Masks[4];
  std::memcpy(au8Masks, s_dr.au8LinkMask, sizeof(au8Masks));
  const int nLowestBit = DR_MAX_DOWNRIGGERS - nCount;
  const U8 u8Usable = static_cast<U8>((0x3F >> nLowestBit) << nLowestBit);
  int nRemaining = nCount;
  int nTab = 1;
  while (nRemaining > 0 && nTab < DR_MENU_TABS - 1) {
    int nByte = 0;
    for (int b = 1; b < 4; ++b) {
      if (au8Masks[b] > au8Masks[nByte]) nByte = b;
    }
    if ((au8Masks[nByte] & u8Usable) == 0) break;
    DL_MENU_TAB &rTab = s_aMenuTabs[nTab];
    rTab.tabName[0] = 0;
    rTab.u8NumLinks = 0;
    int j = 0;
    for (int bit = 5; bit >= nLowestBit; --bit) {
      if ((au8Masks[nByte] & (1 << bit)) == 0) continue;
      const int n = 5 - bit;
      DOWNRIGGER_CONTROL &rDr = s_dr.s_aDownrigger[n];
      rTab.pDownrigger[j] = &rDr;
      rDr.u8TabNo = static_cast<U8>(nTab);
      if (j > 0) {
        // Every member of a link carries the first member's settings and keeps its own number.
        const U8 u8DrNo = rDr.u8DrNo;
        rDr = *rTab.pDownrigger[j - 1];
        rDr.u8DrNo = u8DrNo;
      }
      const size_t szLen = std::strlen(rTab.tabName);
      if (szLen + 1 < sizeof(rTab.tabName)) {
        rTab.tabName[szLen] = static_cast<char>('1' + n);
        rTab.tabName[szLen + 1] = 0;
      }
      au8Masks[nByte] = static_cast<U8>(au8Masks[nByte] & ~(1 << bit));
      ++rTab.u8NumLinks;
      ++j;
      --nRemaining;
      if (nByte == 0) break;
    }
    for (; j < DR_MAX_DOWNRIGGERS; ++j) rTab.pDownrigger[j] = nullptr;
    T_DOWNRIGGER_vRefreshTempSettings(static_cast<U8>(nTab));
    ++nTab;
  }
  DL_MENU_TAB &rAll = s_aMenuTabs[nTab];
  std::snprintf(rAll.tabName, sizeof(rAll.tabName), "%s", All_Text[nCurrentLanguage()]);
  rAll.u8NumLinks = 0;
  for (DOWNRIGGER_CONTROL *&p : rAll.pDownrigger) p = nullptr;
  s_DLMenuCtrl.u8NumTabs = static_cast<U8>(nTab + 1);
}

void T_DOWNRIGGER_vRefreshTempSettings(U8 tab) {
  if (tab >= DR_MENU_TABS) return;
  DL_MENU_TAB &rTab = s_aMenuTabs[tab];
  const DOWNRIGGER_CONTROL *pFirst = rTab.pDownrigger[0];
  if (pFirst == nullptr) return;
  DOWNRIGGER_CONTROL &rTemp = rTab.dlTempSettings;
  rTemp.u32MaxDepth = pFirst->u32MaxDepth;
  DOWNRIGGER_vCopySavedFields(&rTemp, *pFirst);
  rTab.fUpperLimit = DOWNRIGGER_fToDisplay(rTemp.u32UpperLimit);
  rTab.fLowerLimit = DOWNRIGGER_fToDisplay(rTemp.u32LowerLimit);
  rTab.fParkDepth = DOWNRIGGER_fToDisplay(rTemp.u32ParkDepth);
  rTab.fReel = DOWNRIGGER_fToDisplay(rTemp.u32Reel);
  rTab.fManualDepth = DOWNRIGGER_fToDisplay(rTemp.u32ManualDepth);
  rTab.fOffset = DOWNRIGGER_fToDisplay(rTemp.u32Offset);
  rTab.fWave = DOWNRIGGER_fToDisplay(rTemp.u32Wave);
  rTab.fMaxBottom = DOWNRIGGER_fToDisplay(rTemp.u32MaxBottom);
  rTab.fMax = DOWNRIGGER_fToDisplay(rTemp.u32MaxDepth);
}

void T_DOWNRIGGER_vUpdateTabSettings(void) {
  const U8 u8Tab = s_DLMenuCtrl.u8activeMenuTab < DR_MENU_TABS ? s_DLMenuCtrl.u8activeMenuTab : 1;
  switch (s_aMenuTabs[u8Tab].dlTempSettings.u32Mode) {
    case DL_MODE_MANUAL:
      s_aTabSettings[0].eNextState = EDIT_MANUAL_DEPTH;
      setRow(1, &Depth_Text, EDIT_MANUAL_DEPTH, EDIT_PIC, EDIT_MODE);
      s_aTabSettings[2].bvalid = s_aTabSettings[3].bvalid = FALSE;
      s_aTabSettings[2].eCurState = s_aTabSettings[3].eCurState = NO_STATE;
      s_aTabSettings[4].ePrevState = EDIT_MANUAL_DEPTH;
      break;
    case DL_MODE_CYCLE:
      s_aTabSettings[0].eNextState = EDIT_UPPER_LIMIT;
      setRow(1, &Upper_Limit, EDIT_UPPER_LIMIT, EDIT_LOWER_LIMIT, EDIT_MODE);
      setRow(2, &Lower_Limit, EDIT_LOWER_LIMIT, EDIT_CYCLE_TIME, EDIT_UPPER_LIMIT);
      setRow(3, &Cyc_Time, EDIT_CYCLE_TIME, EDIT_PIC, EDIT_LOWER_LIMIT);
      s_aTabSettings[4].ePrevState = EDIT_CYCLE_TIME;
      break;
    case DL_MODE_BOTTOM_TRACK:
      s_aTabSettings[0].eNextState = EDIT_OFFSET;
      setRow(1, &Offset_Text, EDIT_OFFSET, EDIT_WAVE, EDIT_MODE);
      setRow(2, &Wave_Text, EDIT_WAVE, EDIT_MAX_BOTTOM, EDIT_OFFSET);
      setRow(3, &Max_Depth, EDIT_MAX_BOTTOM, EDIT_PIC, EDIT_WAVE);
      s_aTabSettings[4].ePrevState = EDIT_MAX_BOTTOM;
      break;
    default: break;
  }
}

// ---- Changing a setting ----

BOOLEAN T_DOWNRIGGER_bIncrementCtrlSetting(U32 incrementValue, U8 tab, DL_EDIT_STATE editParam) {
  if (tab >= DR_MENU_TABS) return FALSE;
  DL_MENU_TAB &rTab = s_aMenuTabs[tab];
  if (rTab.pDownrigger[0] != nullptr) rTab.fMax = DOWNRIGGER_fToDisplay(rTab.pDownrigger[0]->u32MaxDepth);
  DOWNRIGGER_CONTROL &rTemp = rTab.dlTempSettings;
  switch (editParam) {
    case EDIT_MODE:
      if (rTemp.u32Mode > DL_MODE_CYCLE) return FALSE;
      ++rTemp.u32Mode;
      T_DOWNRIGGER_vUpdateTabSettings();
      return TRUE;
    case EDIT_CYCLE_TIME:
    case EDIT_PIC: {
      U32 &rValue = editParam == EDIT_CYCLE_TIME ? rTemp.u32CycleTimeSeconds : rTemp.u32PosIonCtrlVoltsX10;
      const U32 u32Top = editParam == EDIT_CYCLE_TIME ? 999 : 12;
      const U32 u32New = rValue + incrementValue;
      if (u32New <= u32Top - 1) {
        rValue = u32New;
      } else if (rValue <= u32Top - 1) {
        rValue = u32Top;
      } else {
        return FALSE;
      }
      if (editParam == EDIT_PIC) rValue &= 0xFF;
      return TRUE;
    }
    case EDIT_SPEED_UP:
    case EDIT_SPEED_DOWN: {
      U32 &rValue = editParam == EDIT_SPEED_UP ? rTemp.u32SpeedUp : rTemp.u32SpeedDown;
      if (rValue >= DL_SPEED_HIGH) return FALSE;
      ++rValue;
      return TRUE;
    }
    default: break;
  }
  float *pf = floatOf(rTab, editParam);
  if (pf == nullptr) return FALSE;
  float fUp = 0, fDown = 0;
  floatLimits(rTab, editParam, &fUp, &fDown);
  const float fNew = *pf + static_cast<float>(incrementValue);
  if (fUp > fNew) {
    *pf = fNew;
  } else if (fUp > *pf) {
    *pf = fUp;
  } else {
    return FALSE;
  }
  if (rTab.fUpperLimit >= rTab.fLowerLimit) rTab.fLowerLimit = rTab.fUpperLimit + 1;
  if (editParam == EDIT_REEL) followReel(rTab, true);
  return TRUE;
}

BOOLEAN T_DOWNRIGGER_bDecrementCtrlSetting(U32 decrementValue, U8 tab, DL_EDIT_STATE editParam) {
  if (tab >= DR_MENU_TABS) return FALSE;
  DL_MENU_TAB &rTab = s_aMenuTabs[tab];
  if (rTab.pDownrigger[0] != nullptr) rTab.fMax = DOWNRIGGER_fToDisplay(rTab.pDownrigger[0]->u32MaxDepth);
  DOWNRIGGER_CONTROL &rTemp = rTab.dlTempSettings;
  switch (editParam) {
    case EDIT_MODE:
      if (rTemp.u32Mode < DL_MODE_CYCLE) return FALSE;
      --rTemp.u32Mode;
      T_DOWNRIGGER_vUpdateTabSettings();
      return TRUE;
    case EDIT_CYCLE_TIME:
    case EDIT_PIC: {
      U32 &rValue = editParam == EDIT_CYCLE_TIME ? rTemp.u32CycleTimeSeconds : rTemp.u32PosIonCtrlVoltsX10;
      const S32 s32Bottom = editParam == EDIT_CYCLE_TIME ? 5 : 2;
      const S16 s16New = static_cast<S16>(rValue - decrementValue);
      if (s16New > s32Bottom) {
        rValue = static_cast<U32>(s16New);
      } else if (static_cast<S32>(rValue) > s32Bottom) {
        rValue = static_cast<U32>(s32Bottom);
      } else {
        return FALSE;
      }
      if (editParam == EDIT_PIC) rValue &= 0xFF;
      return TRUE;
    }
    case EDIT_SPEED_UP:
    case EDIT_SPEED_DOWN: {
      U32 &rValue = editParam == EDIT_SPEED_UP ? rTemp.u32SpeedUp : rTemp.u32SpeedDown;
      if (rValue <= DL_SPEED_SLOW) return FALSE;
      --rValue;
      return TRUE;
    }
    default: break;
  }
  float *pf = floatOf(rTab, editParam);
  if (pf == nullptr) return FALSE;
  float fUp = 0, fDown = 0;
  floatLimits(rTab, editParam, &fUp, &fDown);
  const float fNew = *pf - static_cast<float>(decrementValue);
  if (static_cast<S16>(std::trunc(fNew)) > fDown) {
    *pf = fNew;
  } else if (fDown < *pf) {
    *pf = fDown;
  } else {
    return FALSE;
  }
  if (rTab.fLowerLimit <= rTab.fUpperLimit) rTab.fUpperLimit = rTab.fLowerLimit - 1;
  if (editParam == EDIT_REEL) followReel(rTab, false);
  return TRUE;
}

// ---- Saving ----

void T_DOWNRIGGER_vSaveSettings(U8 u8TabNo) {
  if (u8TabNo >= DR_MENU_TABS) return;
  DL_MENU_TAB &rTab = s_aMenuTabs[u8TabNo];
  DOWNRIGGER_CONTROL &rTemp = rTab.dlTempSettings;
  rTemp.u32UpperLimit = DOWNRIGGER_u32ToStored(rTab.fUpperLimit);
  rTemp.u32LowerLimit = DOWNRIGGER_u32ToStored(rTab.fLowerLimit);
  rTemp.u32ParkDepth = DOWNRIGGER_u32ToStored(rTab.fParkDepth);
  rTemp.u32Reel = DOWNRIGGER_u32ToStored(rTab.fReel);
  rTemp.u32ManualDepth = DOWNRIGGER_u32ToStored(rTab.fManualDepth);
  rTemp.u32Offset = DOWNRIGGER_u32ToStored(rTab.fOffset);
  rTemp.u32Wave = DOWNRIGGER_u32ToStored(rTab.fWave);
  rTemp.u32MaxBottom = DOWNRIGGER_u32ToStored(rTab.fMaxBottom);
  for (int j = rTab.u8NumLinks - 1; j >= 0; --j) {
    DOWNRIGGER_CONTROL *pDr = rTab.pDownrigger[j];
    if (pDr == nullptr) continue;
    DOWNRIGGER_vCopySavedFields(pDr, rTemp);
    DOWNRIGGER_vWriteSavedSettings(pDr->u8DrNo < DR_MAX_DOWNRIGGERS ? pDr->u8DrNo : 0);
    pDr->bSyncPending = TRUE;
    pDr->bConfigChanged = TRUE;
  }
  if (s_dr.s_bAccessoryUnit && !s_dr.s_bGatewayUnit) s_dr.s_nPendingSequence |= DR_SEQ_CONFIG;
  if (s_dr.s_bGwReady) {
    const U8 u8Sync = static_cast<U8>(u8TabNo);
    GATEWAY_DATA_bPost(M_GATEWAY, GW_DL_SyncConfig, 0, &u8Sync, 1, "downrigger");
  }
  s_DLMenuCtrl.u8MenuVertPos = s_DLMenuCtrl.u8MenuHorizPos = 0;
}

// ---- The link grid ----

void T_DOWNRIGGER_vInitLinks(void) {
  const int nValid = validLinks();
  static const ARRAY_OF_STRING_PTRS *const kNames[DR_LINKS] = {&Link_A, &Link_B, &Link_C};
  for (int r = 0; r < DR_LINKS; ++r) {
    s_eLinks[r].pLinkName = kNames[r];
    for (int d = 0; d < DR_MAX_DOWNRIGGERS; ++d) {
      s_eLinks[r].eLinkStatus[d] = r < nValid && d < found() ? NOT_IN_LINK : DISABLED;
    }
  }
  U8 u8Union = 0;
  for (int r = 0; r < nValid; ++r) {
    const U8 u8Mask = s_dr.au8LinkMask[r + 1];
    u8Union |= u8Mask;
    for (int d = 0; d < found(); ++d) {
      if (u8Mask & (1 << (5 - d))) T_DOWNRIGGER_vUpdateLinks(static_cast<U8>(r), static_cast<U8>(d));
    }
  }
  s_dr.au8LinkMask[0] = static_cast<U8>(u8Union ^ 0x3F);
}

void T_DOWNRIGGER_vUpdateLinks(U8 curLink, U8 curDownrigger) {
  if (curLink >= DR_LINKS || curDownrigger >= DR_MAX_DOWNRIGGERS) return;
  const int nValid = validLinks();
  DL_LINK_STATUS &rCell = s_eLinks[curLink].eLinkStatus[curDownrigger];
  if (rCell == IN_LINK) {
    for (int r = 0; r < nValid; ++r) s_eLinks[r].eLinkStatus[curDownrigger] = NOT_IN_LINK;
  } else if (rCell == NOT_IN_LINK) {
    for (int r = 0; r < nValid; ++r) s_eLinks[r].eLinkStatus[curDownrigger] = DISABLED;
    rCell = IN_LINK;
  } else {
    ERROR_error("t_downrigger", __LINE__, "Error in downrigger link structure");
    U_RESET_vReset();
  }
}

void T_DOWNRIGGER_vSaveLinks(void) {
  const int nValid = validLinks();
  std::memset(s_dr.au8LinkMask, 0, sizeof(s_dr.au8LinkMask));
  for (int d = 0; d < found(); ++d) s_dr.s_aDownrigger[d].u8LinkNo = 0;
  U8 u8Union = 0;
  for (int r = 0; r < nValid; ++r) {
    for (int d = 0; d < found(); ++d) {
      if (s_eLinks[r].eLinkStatus[d] != IN_LINK) continue;
      s_dr.s_aDownrigger[d].u8LinkNo = static_cast<U8>(r + 1);
      s_dr.au8LinkMask[r + 1] = static_cast<U8>(s_dr.au8LinkMask[r + 1] | (1 << (5 - d)));
    }
    u8Union |= s_dr.au8LinkMask[r + 1];
  }
  s_dr.au8LinkMask[0] = static_cast<U8>(u8Union ^ 0x3F);
  T_DOWNRIGGER_vUpdateTabs(FALSE);
  if (s_dr.s_bAccessoryUnit && !s_dr.s_bGatewayUnit) {
    for (int d = 0; d < found(); ++d) s_dr.s_aDownrigger[d].bConfigChanged = s_dr.s_aDownrigger[d].bSyncPending = TRUE;
    s_dr.s_nPendingSequence |= DR_SEQ_CONFIG;
  }
  s_u8ActiveDownrigger = 0;
  s_DLMenuCtrl.u8MenuVertPos = s_DLMenuCtrl.u8MenuHorizPos = 0;
}

// ---- Value texts ----

S32 T_DOWNRIGGER_s32FormatValueString(float fValue, char *valueStr, DL_EDIT_STATE curCtrl, BOOLEAN bIncludeUnits) {
  const U32 u32Lang = nCurrentLanguage();
  const char *pcUnits = bIncludeUnits ? H_DATABASE_pcUnitsString(depthUnit(), u32Lang) : "";
  if (pcUnits == nullptr) pcUnits = "";
  const FONT_DEF *pFont = std_11x14_font_def_ptr;
  char acWidest[32] = "";
  const S16 s16Rounded = static_cast<S16>(static_cast<S32>(fValue + 0.5f));
  const S16 s16Away = static_cast<S16>(std::lround(fValue));
  switch (curCtrl) {
    case EDIT_MANUAL_DEPTH:
    case EDIT_MAX_BOTTOM:
    case EDIT_UPPER_LIMIT:
    case EDIT_LOWER_LIMIT:
    case EDIT_REEL:
      std::sprintf(valueStr, "%d%s", s16Rounded, pcUnits);
      std::snprintf(acWidest, sizeof(acWidest), "800%s", pcUnits);
      break;
    case EDIT_OFFSET:
    case EDIT_WAVE:
      std::sprintf(valueStr, "%d%s", s16Away, pcUnits);
      std::snprintf(acWidest, sizeof(acWidest), "%s%s", curCtrl == EDIT_OFFSET ? "-400" : "-80", pcUnits);
      break;
    case EDIT_CYCLE_TIME:
      std::sprintf(valueStr, bIncludeUnits ? "%dsec" : "%d", static_cast<S16>(static_cast<S32>(fValue)));
      std::snprintf(acWidest, sizeof(acWidest), bIncludeUnits ? "%dsec" : "%d", 999);
      break;
    case EDIT_PIC: {
      const char *pcVolts = bIncludeUnits ? H_DATABASE_pcUnitsString(U_VOLTS, u32Lang) : "";
      if (pcVolts == nullptr) pcVolts = "";
      std::sprintf(valueStr, "%.1f%s", s16Rounded * 0.1, pcVolts);
      std::snprintf(acWidest, sizeof(acWidest), "1.2%s", pcVolts);
      break;
    }
    case EDIT_SPEED_UP:
    case EDIT_SPEED_DOWN:
      std::sprintf(valueStr, "%d", s16Rounded);
      std::snprintf(acWidest, sizeof(acWidest), "10");
      break;
    case EDIT_PARK:
      std::sprintf(valueStr, s16Rounded == 0 ? "%d%s" : "-%d%s", s16Rounded, pcUnits);
      std::snprintf(acWidest, sizeof(acWidest), "-50%s", pcUnits);
      break;
    default: return 0;
  }
  return pFont == nullptr ? 0 : static_cast<S32>(G_STRING_u32GetWidth(pFont, acWidest));
}

void T_DOWNRIGGER_vInitCtrlBoxWidths(void) {
  const FONT_DEF *pFont = std_11x14_font_def_ptr;
  if (pFont == nullptr) return;
  static const ARRAY_OF_STRING_PTRS Manual = SAME22("Manual"), Cycle = SAME22("Cycle"),
                                    Bottom_Track = SAME22("Bottom Track");
  const U32 u32Lang = nCurrentLanguage();
  U32 u32Widest = 0;
  for (const ARRAY_OF_STRING_PTRS *p : {&Manual, &Cycle, &Bottom_Track}) {
    const U32 u32W = G_STRING_u32GetWidth(pFont, (*p)[u32Lang]);
    if (u32W > u32Widest) u32Widest = u32W;
  }
  s_s32ModeBoxWidth = static_cast<S32>(u32Widest + G_FONTS_u32GetWidth(pFont, ' ') + 4);
}

// ---- Menus ----

void T_DOWNRIGGER_vSetupMenus(void) {
  static const MENU_TITLE kItems[] = {&Stop_All, &Park_All, &Activate_All, &Park_Single, &Activate_Single};
  struct Where {
    LAYER_ID view;
    SPLIT_WINDOW_TYPE split;
  };
  static const Where kWhere[] = {{DOWNRIGGER_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
                                 {CHART_PLUS_DOWNRIGGER_VIEW_PRIORITY, SPLIT_LEFT_WINDOW}};
  for (const Where &w : kWhere) {
    for (MENU_TITLE p : kItems) U_MENU_bUnregisterHotMenuItem(p, w.view, w.split);
  }
  const int nCount = found();
  for (const Where &w : kWhere) {
    if (nCount >= 1) {
      U_MENU_bRegisterHotActionMenu(&Stop_All, &zephrin_stop_all, MENU_STOP_ALL_DOWNRIGGERS,
                                    T_DOWNRIGGER_vStopAllMenuCmd, FALSE, M_BASIC, w.view, w.split);
      U_MENU_bRegisterHotActionMenu(&Park_All, &zephrin_park_all_icon, MENU_PARK_ALL_DOWNRIGGERS,
                                    T_DOWNRIGGER_vParkAllMenuCmd, FALSE, M_BASIC, w.view, w.split);
      U_MENU_bRegisterHotActionMenu(&Activate_All, &zephrin_activate_all_icon, MENU_ACTIVATE_ALL_DOWNRIGGERS,
                                    T_DOWNRIGGER_vActivateAllMenuCmd, FALSE, M_BASIC, w.view, w.split);
    }
    if (nCount >= 2) {
      U_MENU_bRegisterHotActionListShrunkenMenu(&Park_Single, &zephrin_park_single_icon, MENU_PARK_DOWNRIGGER,
                                                kNumbers, kPark, static_cast<U32>(nCount), M_BASIC, w.view, w.split,
                                                0, kNoConfirm);
      U_MENU_bRegisterHotActionListShrunkenMenu(&Activate_Single, &zephrin_activate_single_icon,
                                                MENU_ACTIVATE_DOWNRIGGER, kNumbers, kActivate,
                                                static_cast<U32>(nCount), M_BASIC, w.view, w.split, 0, kNoConfirm);
    }
  }
}

void T_DOWNRIGGER_vSetupAccessoryMenu(BOOLEAN bEnable) {
  static const MENU_TITLE kList[] = {&BrellikLink};
  if (bEnable) {
    U_MENU_bRegisterMainSubMenu(&BrellikLink, &Accessories, MENU_DOWNRIGGER, kList, kList, nullptr, 1, M_BASIC);
    U_MENU_bRegisterSubMenuActionMenu(&Downrigger_Setup, &BrellikLink, &zephrin_downrigger_setup_icon,
                                      MENU_SETUP_DOWNRIGGERS, T_DOWNRIGGER_vEditDownriggerSetup, FALSE, M_BASIC);
    U_MENU_bRegisterSubMenuSelectorMenu(&Mode_Display, &BrellikLink, &missing_icon_icon1, MENU_DOWNRIGGER_MODEDISPLAY,
                                        kSDME, 2, kOnOff, OnOffControlValues, M_BASIC);
    BOOLEAN bSuperUser = FALSE;
    if (H_DATABASE_bFetchBoolean(kSMSU, &bSuperUser, nullptr, nullptr) && bSuperUser) {
      U_MENU_bRegisterSubMenuSelectorMenu(&Control_POS, &BrellikLink, &missing_icon_icon1,
                                          static_cast<MENU_PRIORITY>(MENU_DOWNRIGGER_MODEDISPLAY + 1), kSDPS, 2,
                                          kOnOff, OnOffControlValues, M_BASIC);
    }
    return;
  }
  U_MENU_bUnregisterSubMenuItem(&BrellikLink, &Control_POS);
  U_MENU_bUnregisterSubMenuItem(&BrellikLink, &Downrigger_Setup);
  U_MENU_bUnregisterMainMenuItem(&BrellikLink, &Accessories);
}

// ---- Group commands (menu task) ----

void DOWNRIGGER_vSendCommand(U16 u16Command) {
  if (!s_dr.s_bGwReady) return;
  GATEWAY_DATA_bPost(M_GATEWAY, GW_DL_Command, 0, &u16Command, sizeof(u16Command), "downrigger");
}

void T_DOWNRIGGER_vActivateAllMenuCmd(void) {
  const int nCount = found();
  if (nCount == 0) {
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    return;
  }
  int nPassed = 0;
  for (int n = 0; n < nCount; ++n) nPassed += T_DOWNRIGGER_bVerifyActivationDepth(n) ? 1 : 0;
  if (nPassed > 0) {
    for (int n = 0; n < nCount; ++n) s_dr.s_aDownrigger[n].bModeChanged = TRUE;
    s_dr.s_nPendingSequence |= DR_SEQ_MODE_CHANGE;
    DOWNRIGGER_vSendCommand(DL_CMD_ACTIVATE_ALL);
  }
  if (nPassed == nCount) {
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    return;
  }
  s_dr.s_eAccesoryStatus = ACCESSORY_DEPTH_TOO_SHALLOW;
  U_VIEW_bRegisterLayer(T_DOWNRIGGER_vDrawMessage, DOWNRIGGER_MESSAGE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                        nullptr);
  L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}

void T_DOWNRIGGER_vParkAllMenuCmd(void) {
  s_dr.s_nPendingSequence |= DR_SEQ_PARK_ALL;
  DOWNRIGGER_vSendCommand(DL_CMD_PARK_ALL);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_DOWNRIGGER_vStopAllMenuCmd(void) {
  log_me("downrigger: stop all");
  s_dr.s_nPendingSequence |= DR_SEQ_STOP_ALL;
  DOWNRIGGER_vSendCommand(DL_CMD_STOP_ALL);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

// ---- Sequence ends ----

void T_DOWNRIGGER_vEndStopAll(U32) {
  DOWNRIGGER_vLock();
  for (int n = 0; n < found(); ++n) s_dr.s_aDownrigger[n].bDownriggerActive = FALSE;
  DOWNRIGGER_vUnlock();
  s_dr.s_nActiveSequence = 0;
  log_me("downrigger: all stopped");
}

void T_DOWNRIGGER_vEndParkAllSequence(U32) {
  DOWNRIGGER_vLock();
  for (int n = 0; n < found(); ++n) {
    DOWNRIGGER_CONTROL &rDr = s_dr.s_aDownrigger[n];
    rDr.bCommsPowerLoss = FALSE;
    if (s_dr.s_bSimulationStarted || s_dr.s_bGatewayUnit) {
      rDr.bDownriggerActive = FALSE;
      rDr.u32ReportedMode = DL_MODE_OFF;
    }
  }
  DOWNRIGGER_vUnlock();
  s_dr.s_nActiveSequence = 0;
}

// ---- Depth alarm ----

void T_DOWNRIGGER_vPostDownRiggerAlarm(BOOLEAN bAlarmState) {
  MBOX mbox = 0;
  if (!H_DATABASE_bFetchMailbox(kTALR, &mbox)) return;
  if (bAlarmState) {
    auto *pMsg = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_SET_MESSAGE)));
    pMsg->header.Cmd = CMD_ID_SET_ALARM;
    pMsg->Priority = DOWNRIGGER_DEPTH_ALARM;
    pMsg->bExtended = FALSE;
    pMsg->pMessageString = Downrigger_Depth_Alarm[nCurrentLanguage()];
    pMsg->InitialToneID = TONE_USE_CUSTOM;
    pMsg->pInitialCustomTone = &DownRiggerAlarmTone;
    pMsg->ReminderToneID = TONE_USE_CUSTOM;
    pMsg->pReminderCustomTone = &DownRiggerAlarmReminderTone;
    pMsg->pFunctionAlarmCancel = T_DOWNRIGGER_vAlarmCancelledCallback;
    sendToAlarmTask(pMsg);
  } else {
    auto *pMsg = static_cast<ALARM_CLEAR_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_CLEAR_MESSAGE)));
    pMsg->header.Cmd = CMD_ID_CLEAR_ALARM;
    pMsg->Priority = DOWNRIGGER_DEPTH_ALARM;
    sendToAlarmTask(pMsg);
  }
}

void T_DOWNRIGGER_vAlarmCancelledCallback(void) {
  s_dr.s_bAlarmCleared = true;
  DOWNRIGGER_vSendCommand(DL_CMD_CANCEL_ALARM);
}

// ---- Accessors ----

DOWNRIGGER_CONTROL *T_DOWNRIGGER_pGetDownriggerConfig(U8 u8NumDR) {
  return u8NumDR < s_dr.s_u8NumDownRiggers && u8NumDR < DR_MAX_DOWNRIGGERS ? &s_dr.s_aDownrigger[u8NumDR] : nullptr;
}

KVX_CONTROL *T_DOWNRIGGER_pGetKVXData(U8 u8NumKVX) {
  return u8NumKVX < DR_MAX_KVX ? &s_dr.s_aKvxModules[u8NumKVX] : nullptr;
}

void T_DOWNRIGGER_vLoadDownriggerOpData(DR_OPERATIONAL_DATA *pDrOpData) {
  pDrOpData->u16NumDRs = s_dr.s_u8NumDownRiggers;
  pDrOpData->u16NumKVXs = s_dr.s_u8ActiveKvxs;
  for (int n = 0; n < DR_MAX_DOWNRIGGERS; ++n) {
    pDrOpData->aUnit[n].u16Depth = s_dr.s_aDownrigger[n].u32CurrentDepthFtX4 & 0xFFFF;
    pDrOpData->aUnit[n].u16Mode = s_dr.s_aDownrigger[n].u32ReportedMode & 0xFFFF;
  }
}

void T_DOWNRIGGER_vSyncConfig2Ravendor(void) {
  for (DOWNRIGGER_CONTROL &rDr : s_dr.s_aDownrigger) rDr.bSyncPending = TRUE;
}
