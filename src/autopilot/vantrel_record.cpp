#include "autopilot/vantrel_record.h"

#include <cstdio>
#include <cstring>

#include "autopilot/nav_vantrel.h"
#include "autopilot/vantrel_cmds.h"
#include "autopilot/vantrel_contour.h"
#include "autopilot/vantrel_export.h"
#include "autopilot/vantrel_messages.h"
#include "autopilot/vantrel_state.h"
#include "autopilot/vantrel_status.h"
#include "autopilot/vantrel_task.h"
#include "autopilot/vantrel_wendrix.h"
#include "autopilot/vantrel_uid.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "nav/conf/nav_conf.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/nav_task.h"
#include "navdata/paths/nav_wendrix.h"
#include "navdata/paths/nav_wendrix_geometry.h"
#include "settings/database.h"
#include "settings/language.h"
#include "util/convert.h"

namespace {

const ARRAY_OF_STRING_PTRS Save_Current_Wendrix = SAME22("Save Current Wendrix?");

constexpr U32 kMostPoints = 352;   // a stored path holds no more
constexpr float kPointSpacingM = 10.0f;

bool boatPosition(POINT *pPoint) { return T_NAV_bBoatPosition(pPoint) == TRUE; }

U32 fetchU32(FOURCHARID id) {
  DB_DATA_TYPE value{};
  return H_DATABASE_bFetch(id, &value, nullptr, nullptr) ? value.u32Val : 0;
}

// The motor can record when navigation is on, it is connected and takes commands.
bool motorRecords() {
  const VANTREL_STATE &s = T_VANTREL_rState();
  return s.bNavEnabled && s.bUnitFound && !s.bInCmdLockout;
}

void startOwnRecording() {
  VANTREL_STATE &s = T_VANTREL_rState();
  char acName[16];
  std::snprintf(acName, sizeof acName, "QW%04u", static_cast<unsigned>(fetchU32(FCID("SIID")) + 1));
  T_VANTREL_vSetActiveName(acName);
  POINT ptBoat{};
  if (boatPosition(&ptBoat)) s.tNavOriginPt = ptBoat;  // without a position the origin stays
  s.tWendrixStartPt = s.tWendrixCurrentPt = s.tWendrixLastPt = s.tNavOriginPt;
  s.u32DistTraveled = 0;  // the length of this path alone, in feet
  U_NAV_VANTREL_vWndxRecordingStarted(&s.tNavOriginPt);
  T_VANTREL_vStatusChange(VANTREL_STATUS_RECORDING, 1);
  s.u32WendrixRecordCount = 1;
  s.bFFrecord = TRUE;
  s.bRecordActive = TRUE;
  log_me("autopilot: the unit records path %s", acName);
}

void endOwnRecording() {
  VANTREL_STATE &s = T_VANTREL_rState();
  T_VANTREL_vStatusChange(VANTREL_STATUS_RECORDING, 0);
  s.bFFrecord = FALSE;
}

// The recorded path stored as the unit's: named, dated, given its id and points' hash.
void saveOwnRecording() {
  VANTREL_STATE &s = T_VANTREL_rState();
  WENDRIX *pWendrix = T_NAV_VANTREL_vGetRecordedWndx();
  if (pWendrix == nullptr) {
    log_me("autopilot: no recorded path to save");
    return;
  }
  WENDRIX_HEADER &h = pWendrix->tHeader;
  h.u32DateTime = h.u32DateTimeLastUsed = fetchU32(FCID("IDTM"));
  h.u32Visible = 1;
  h.u32Style = WENDRIX_STYLE_WIDE_LINE;
  h.u32Color = 17;
  h.u32TotalLengthFt = s.u32DistTraveled;
  std::memcpy(h.sName, s.acActiveNameStr, sizeof h.sName);
  H_DATABASE_bUpdateValueU32(FCID("SIID"), fetchU32(FCID("SIID")) + 1, P_NORMAL);
  U_VANTREL_COMMON_vGenerateWendrixUID(pWendrix);
  h.u32PointsHash = T_VANTREL_u32PointsHash(pWendrix);
  const U16 u16Index = T_NAV_u16SaveWendrixFromVantrel(pWendrix);
  log_me("autopilot: recorded path %.12s saved (%u points) as %u", h.sName, static_cast<unsigned>(h.nCount), u16Index);
}

}  // namespace

const char *T_VANTREL_pcSaveQuestion(void) { return Save_Current_Wendrix[nCurrentLanguage()]; }

void T_VANTREL_vRecord(U32 u32Flag) {
  VANTREL_STATE &s = T_VANTREL_rState();
  if (u32Flag != 0) {
    if (motorRecords()) {
      T_VANTREL_bSendCommand(VN_CMD_START_RECORD, 0, 0);
    } else {
      startOwnRecording();
    }
    return;
  }
  if (!s.bRecordActive) return;
  s.eRecordConfirmation = POSTREC_JUST_CONFIRM;
  T_NAV_CONF_vSetup(T_VANTREL_pcSaveQuestion(), T_VANTREL_vSaveRecording, T_VANTREL_vDiscardRecording);
  if (!s.bFFrecord) T_VANTREL_bSendCommand(VN_CMD_STOP_RECORD, 0, 0);
}

void T_VANTREL_vRecordTick(void) {
  VANTREL_STATE &s = T_VANTREL_rState();
  if (!s.bRecordActive || !s.bFFrecord) return;
  if (s.u32WendrixRecordCount >= kMostPoints) {
    s.bRecordActive = FALSE;
    s.eRecordConfirmation = POSTREC_JUST_CONFIRM;
    T_NAV_CONF_vSetup(T_VANTREL_pcSaveQuestion(), T_VANTREL_vSaveRecording, T_VANTREL_vDiscardRecording);
    return;
  }
  POINT ptBoat{};
  if (!boatPosition(&ptBoat)) return;
  s.tWendrixCurrentPt = ptBoat;
  const float fMetres = static_cast<float>(
      dConvertFromInternal(T_NAV_fDistanceBetweenPoints(&s.tWendrixLastPt, &s.tWendrixCurrentPt), D_DISTANCE, U_METRES));
  if (fMetres < kPointSpacingM) return;
  s.tWendrixLastPt = s.tWendrixCurrentPt;
  s.u32DistTraveled += static_cast<U32>(dGenericConvert(fMetres, U_METRES, U_FEET));
  U_NAV_VANTREL_vWndxRecordPoint(&s.tWendrixCurrentPt);
  ++s.u32WendrixRecordCount;
  log_me("autopilot: recording holds %u points", static_cast<unsigned>(s.u32WendrixRecordCount));
}

void T_VANTREL_vRecordConfirmation(U32 ePostConfirm, BOOLEAN bStopRecord) {
  VANTREL_STATE &s = T_VANTREL_rState();
  s.eRecordConfirmation = ePostConfirm;
  T_NAV_CONF_vSetup(T_VANTREL_pcSaveQuestion(), T_VANTREL_vSaveRecording, T_VANTREL_vDiscardRecording);
  if (bStopRecord && !s.bFFrecord) T_VANTREL_bSendCommand(VN_CMD_STOP_RECORD, 0, 0);
}

void T_VANTREL_vSaveRecording(void) {
  if (T_VANTREL_rState().bFFrecord) {
    saveOwnRecording();
    endOwnRecording();
  } else {
    T_VANTREL_bSendCommand(VN_CMD_SAVE_RECORD, 1, 0);
  }
  T_VANTREL_vPostRecordConfirm();
}

void T_VANTREL_vDiscardRecording(void) {
  if (T_VANTREL_rState().bFFrecord) {
    endOwnRecording();
  } else {
    T_VANTREL_bSendCommand(VN_CMD_SAVE_RECORD, 0, 0);
  }
  T_VANTREL_vPostRecordConfirm();
}

void T_VANTREL_vPostRecordConfirm(void) {
  VANTREL_STATE &s = T_VANTREL_rState();
  switch (s.eRecordConfirmation) {
    case POSTREC_START_BACKTRACK:
      T_NAV_TWR_vCreateBackTrackWndx(10.0);
      break;
    case POSTREC_GOTO_WAYPOINT:
      T_VANTREL_vGotoWaypointIndex(s.u32ConfirmIndex, s.u32ConfirmFlags);
      break;
    case POSTREC_GOTO_WENDRIX:
      T_VANTREL_vGotoWendrixIndex(s.u32ConfirmIndex, s.u32ConfirmFlags);
      break;
    case POSTREC_TRAVEL_ROUTE:
      T_VANTREL_vFollowRouteIndex(s.u32ConfirmIndex, s.u32ConfirmSubIndex, s.u32ConfirmFlags != 0 ? TRUE : FALSE);
      break;
    case POSTREC_START_FTC:
      T_VANTREL_vStartFollowContourData(static_cast<const WENDRIX *>(s.pvConfirmContour));
      H_MEMORY_vFree(s.pvConfirmContour);
      s.pvConfirmContour = nullptr;
      break;
    default:
      break;
  }
  s.eRecordConfirmation = POSTREC_JUST_CONFIRM;
}

void T_VANTREL_vStartRecord(void) {
  T_VANTREL_vRecord(1);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}
void T_VANTREL_vStopRecord(void) {
  T_VANTREL_vRecord(0);
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_VANTREL_vStartBackTrack(void) {
  VANTREL_STATE &s = T_VANTREL_rState();
  if (s.bRecordActive) {
    T_VANTREL_vRecordConfirmation(POSTREC_START_BACKTRACK, TRUE);
  } else {
    T_NAV_TWR_vCreateBackTrackWndx(10.0);
  }
  L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

BOOLEAN T_VANTREL_bGmsgRecordWendrix(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  VANTREL_STATE &s = T_VANTREL_rState();
  const auto *pHdr = static_cast<const tag_GMSG_VNTL_U_WENDRIX_HDR *>(pMsgInfo->pStructMsg);
  if (pHdr != nullptr && s.bNavEnabled) {
    POINT ptStart{};
    if (T_VANTREL_bConvertLL2MM(&ptStart, pHdr->s32Lat, pHdr->s32Lon)) s.tWendrixStartPt = ptStart;
    char acName[12];
    T_VANTREL_vNameFromUnicode(acName, pHdr->uName);
    T_VANTREL_vSetActiveName(acName);
    U_NAV_VANTREL_vWndxRecordingStarted(&s.tWendrixStartPt);
    T_VANTREL_vStatusChange(VANTREL_STATUS_RECORDING, 1);
  }
  const U32 u32Ack = VN_STATUS_SUCCESS;
  U_GMSG_bSendMsgNoReply(Mailbox, &pMsgInfo->pMsgHeader->SrcAddress, GMSG_ID_VANTREL_ACK, &DT_UNSIGNED32, &u32Ack,
                         pMsgInfo->pMsgHeader->u64Token);
  return TRUE;
}
