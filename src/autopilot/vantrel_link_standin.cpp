// Stand-ins of the autopilot link's later pieces (see the header). The registration keeps the motor's address,
// answers with the unit's protocol version and counts the motor as connected (a newer motor after its
// initialisation list); the version queries, lockouts and motor state of that list are not read yet.
#include "autopilot/vantrel_link_standin.h"

#include <atomic>
#include <cstdio>

#include "autopilot/vantrel_messages.h"
#include "autopilot/vantrel_task.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "util/convert.h"

namespace {

// Each message the stand-ins take without handling it is logged once per id.
void notHandled(const GMSG_INFO *pMsgInfo) {
  static std::atomic<U32> s_au32Logged[128];
  const U32 u32Id = pMsgInfo->pMsgHeader->u32MsgId;
  std::atomic<U32> &slot = s_au32Logged[u32Id & 127];
  if (slot.exchange(u32Id) == u32Id) return;
  log_me("autopilot: message 0x%06x taken; its handling is not built yet", static_cast<unsigned>(u32Id));
}

U32 fetch(FOURCHARID Id) {
  DB_DATA_TYPE value{};
  return H_DATABASE_bFetch(Id, &value, nullptr, nullptr) ? value.u32Val : 0;
}

constexpr FOURCHARID kVantrelCfg[] = {FCID("SWID"), FCID("SIID"), FCID("SATO"), FCID("SIAA"),
                                      FCID("SINC"), FCID("SIOC"), FCID("SIAP"), FCID("SIBT")};
constexpr FOURCHARID kFirstTimeCfg[] = {FCID("SWID"), FCID("SIID"), FCID("SIAA"), FCID("SIOC"), FCID("SINC"),
                                        FCID("SATO"), FCID("SLNG"), FCID("SDST"), FCID("SLTZ"), FCID("SUDP"),
                                        FCID("SUDS"), FCID("SUTE"), FCID("SUSP"), FCID("SIDF"), FCID("SITF"),
                                        FCID("SIAP"), FCID("SIBT")};

}  // namespace

void T_VANTREL_vVantrelConfigSync(void) {
  const bool bFirst = T_VANTREL_bConsumeFirstTimeFound();
  const FOURCHARID *pKeys = bFirst ? kFirstTimeCfg : kVantrelCfg;
  const U32 u32Count = bFirst ? 17 : 8;
  auto *pItems = static_cast<tag_MSG_VANTREL_DBCONFIG *>(H_MEMORY_pvMallocNoWait(u32Count * 8));
  if (pItems == nullptr) return;
  U32 u32TimeStamp = fetch(FCID("SICT"));
  if (u32TimeStamp == 0) {
    u32TimeStamp = fetch(FCID("IDTM"));
    if (u32TimeStamp != 0) H_DATABASE_bUpdateValueU32(FCID("SICT"), u32TimeStamp, P_NORMAL);
  }
  for (U32 i = 0; i < u32Count; ++i) {
    DB_DATA_TYPE value{};
    H_DATABASE_bFetch(pKeys[i], &value, nullptr, nullptr);
    pItems[i].tConfigId = pKeys[i];
    pItems[i].u32ConfigValu = pKeys[i] == FCID("SIBT") ? static_cast<U32>(value.fVal * 1000.0f) : value.u32Val;
  }
  tag_MSG_VANTREL_CFGLIST list = {u32TimeStamp, u32Count, {static_cast<S32>(u32Count), pItems}};
  GMSG_ADDRESS motor;
  if (T_VANTREL_bGetVantrelAddress(&motor)) {
    T_VANTREL_bSend(&motor, GMSG_ID_VANTREL_STARTUP_CONFIG, &DT_VANTREL_CFGLIST, &list, 0);
  }
  H_MEMORY_vFree(pItems);
}

BOOLEAN T_VANTREL_bCheckNavAllowed(void) {
  const BOOLEAN bAllowed = T_VANTREL_bIsUnitFound() && T_VANTREL_bIsNavEnabled() ? TRUE : FALSE;
  if (bAllowed == T_VANTREL_bIsNavAllowed()) return FALSE;
  T_VANTREL_vSetNavAllowed(bAllowed);
  H_DATABASE_bUpdateValueU32(FCID("IPNE"), bAllowed, P_NORMAL);
  return TRUE;
}

void T_VANTREL_vApplyStatusChange(U32 u32Status) {
  log_me("autopilot: status change %u not applied; motor status handling is not built yet", u32Status);
}
void T_VANTREL_vUpdateMenus(BOOLEAN, BOOLEAN) {}
void T_VANTREL_vMenuNotice(FOURCHARID, U32) {}
void T_VANTREL_vHandleRequest(VANTREL_DATA_MSG *pMsg) {
  log_me("autopilot: request %u not carried out; its handling is not built yet", pMsg->eVantrelCmd);
}
void T_VANTREL_vRecordTick(void) {}
void T_VANTREL_vStartAutoUpload(void) { log_me("autopilot: automatic upload not started; it is not built yet"); }

BOOLEAN T_VANTREL_bGmsgVantrelRegister(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *pRegister = static_cast<const tag_GMSG_VANTREL_REGISTER *>(pMsgInfo->pStructMsg);
  if (pRegister == nullptr) return TRUE;
  GMSG_ADDRESS motor;
  GMSG_vMakeSocketAddress(&motor, pMsgInfo->pMsgHeader->SrcAddress.uAddr.SocketAddress.u32Address,
                          pRegister->u32tcpPort);
  T_VANTREL_vSetVantrelAddress(&motor);
  const U32 u32Version = VANTREL_PROTOCOL_VERSION;
  U_GMSG_bSendMsgNoReply(Mailbox, &pMsgInfo->pMsgHeader->SrcAddress, GMSG_ID_VANTREL_REGISTER_ACK, &DT_UNSIGNED32,
                         &u32Version, pMsgInfo->pMsgHeader->u64Token);
  T_VANTREL_vSetStartUp(TRUE);
  if ((pRegister->u32version >> 16) > 0x0201) {
    const U32 u32Zero = 0;
    T_VANTREL_bSend(&motor, GMSG_ID_VNTL_MOTOR_INIT, &DT_UNSIGNED32, &u32Zero, 0);
  } else {
    T_VANTREL_vHandleUnitFound(TRUE);
  }
  return TRUE;
}

BOOLEAN T_VANTREL_bGmsgStartupMotorInit(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  notHandled(pMsgInfo);
  T_VANTREL_vHandleUnitFound(TRUE);
  return TRUE;
}

BOOLEAN T_VANTREL_bGmsgStartupConfigAck(MBOX, GMSG_INFO *, void *, void *) {
  if (!T_VANTREL_bIsUnitFound() || !T_VANTREL_bIsNavEnabled()) return TRUE;
  DB_DATA_TYPE autoUpload{};
  if (H_DATABASE_bFetch(FCID("SIAU"), &autoUpload, nullptr, nullptr) && (autoUpload.u32Val & 0xFF) != 0) {
    T_VANTREL_vStartAutoUpload();
    return TRUE;
  }
  T_VANTREL_bSendCommand(VN_CMD_SYNC_NAVIGATION, T_VANTREL_bIsNavAllowed(), 0);
  T_VANTREL_vSetNavSyncRequested(TRUE);
  T_VANTREL_vSetStartUp(FALSE);
  return TRUE;
}

// The status report keeps the motor; what it reports is not taken over yet.
BOOLEAN T_VANTREL_bGmsgStatusReport(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  T_VANTREL_vResetTimeout();
  notHandled(pMsgInfo);
  return TRUE;
}
BOOLEAN T_VANTREL_bGmsgExtStatus(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  T_VANTREL_vResetTimeout();
  notHandled(pMsgInfo);
  return TRUE;
}

#define NOT_BUILT(name)                                 \
  BOOLEAN name(MBOX, GMSG_INFO *pMsgInfo, void *, void *) { \
    notHandled(pMsgInfo);                               \
    return TRUE;                                        \
  }
NOT_BUILT(T_VANTREL_bGmsgStoreWendrix)
NOT_BUILT(T_VANTREL_vPresetData)
NOT_BUILT(T_VANTREL_bGmsgQueryWendrixs)
NOT_BUILT(T_VANTREL_bGmsgGetWendrixData)
NOT_BUILT(T_VANTREL_bGmsgFollowWendrix)
NOT_BUILT(T_VANTREL_bGmsgFollowWendrixAck)
NOT_BUILT(T_VANTREL_bGmsgRecordWendrix)
NOT_BUILT(T_VANTREL_bGmsgUploadWendrix)
NOT_BUILT(T_VANTREL_bGmsgDeleteWendrix)
NOT_BUILT(T_VANTREL_bGmsgMarkMultiple)
NOT_BUILT(T_VANTREL_bGmsgStoreWaypoint)
NOT_BUILT(T_VANTREL_bGmsgGoToWaypoint)
NOT_BUILT(T_VANTREL_bGmsgQueryWaypoints)
NOT_BUILT(T_VANTREL_bGmsgGetWaypoints)
NOT_BUILT(T_VANTREL_bGmsgStartStrelloq)
NOT_BUILT(T_VANTREL_bGmsgGoToStrelloq)
NOT_BUILT(T_VANTREL_bGmsgUploadWaypoint)
NOT_BUILT(T_VANTREL_bGmsgGetWaypointData)
NOT_BUILT(T_VANTREL_bGmsgDeleteWaypoint)
NOT_BUILT(T_VANTREL_bGmsgUpdateWaypoint)
NOT_BUILT(T_VANTREL_bGmsgFollowRoute)
NOT_BUILT(T_VANTREL_bGmsgUpdateRoute)
NOT_BUILT(T_VANTREL_bGmsgRouteAdd)
NOT_BUILT(T_VANTREL_bGmsgFollowContour)
NOT_BUILT(T_VANTREL_bGmsgUpdateContour)
NOT_BUILT(T_VANTREL_bGmsgStatusChange)
NOT_BUILT(T_VANTREL_bGmsgCommand)
NOT_BUILT(T_VANTREL_bGmsgOpStatus)
NOT_BUILT(T_VANTREL_bGmsgConfigItem)
NOT_BUILT(T_VANTREL_bGmsgConfigList)
NOT_BUILT(T_VANTREL_bGmsgNameChange)
NOT_BUILT(T_VANTREL_bGmsgSwUpdate)
NOT_BUILT(T_VANTREL_bGmsgScreenshot)
#undef NOT_BUILT
