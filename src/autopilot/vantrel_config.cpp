#include "autopilot/vantrel_config.h"

#include <cstring>

#include "autopilot/unicode.h"
#include "autopilot/vantrel_cmds.h"
#include "autopilot/vantrel_record.h"
#include "autopilot/vantrel_waypoint.h"
#include "autopilot/vantrel_wendrix.h"
#include "autopilot/vantrel_messages.h"
#include "autopilot/vantrel_task.h"
#include "card/mmc.h"
#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "settings/database.h"

namespace {

constexpr FOURCHARID kVantrelCfg[] = {FCID("SWID"), FCID("SIID"), FCID("SATO"), FCID("SIAA"),
                                      FCID("SINC"), FCID("SIOC"), FCID("SIAP"), FCID("SIBT")};
// The first session ever also hands over the unit's language, time and unit settings. Only these keys are taken
// from the motor: any other would let a peer overwrite task mailboxes and pointers.
constexpr FOURCHARID kFirstTimeCfg[] = {FCID("SWID"), FCID("SIID"), FCID("SIAA"), FCID("SIOC"), FCID("SINC"),
                                        FCID("SATO"), FCID("SLNG"), FCID("SDST"), FCID("SLTZ"), FCID("SUDP"),
                                        FCID("SUDS"), FCID("SUTE"), FCID("SUSP"), FCID("SIDF"), FCID("SITF"),
                                        FCID("SIAP"), FCID("SIBT")};
constexpr U32 kRemoteModel = 347;
constexpr U32 kScreenshotSlack = 2048;

template <size_t N>
bool contains(const FOURCHARID (&aKeys)[N], FOURCHARID Id) {
  for (FOURCHARID key : aKeys) {
    if (key == Id) return true;
  }
  return false;
}

U32 fetch(FOURCHARID Id) {
  DB_DATA_TYPE value{};
  return H_DATABASE_bFetch(Id, &value, nullptr, nullptr) ? value.u32Val : 0;
}

// The back-track distance travels in thousandths; every other value as its 32 bits.
U32 wireValue(FOURCHARID Id, DB_DATA_TYPE value) {
  return Id == FCID("SIBT") ? static_cast<U32>(value.fVal * 1000.0f) : value.u32Val;
}

void sendSwUpdate(U8 u8SubCmd, U8 u8FileId, U16 u16Version) {
  const tag_MSG_VANTREL_SWUPD update = {u8SubCmd, u8FileId, u16Version};
  T_VANTREL_vSendToMotor(GMSG_ID_VANTREL_SWUPDATE, &DT_VANTREL_SWUPD, &update);
}

void replyAck(MBOX Mailbox, const GMSG_INFO *pMsgInfo) {
  const U32 u32Ack = VN_STATUS_SUCCESS;
  U_GMSG_bSendMsgNoReply(Mailbox, &pMsgInfo->pMsgHeader->SrcAddress, GMSG_ID_VANTREL_ACK, &DT_UNSIGNED32, &u32Ack,
                         pMsgInfo->pMsgHeader->u64Token);
}

void logKey(const char *pcWhat, FOURCHARID Id) {
  log_me("autopilot: configuration item %c%c%c%c %s", static_cast<char>(Id), static_cast<char>(Id >> 8),
         static_cast<char>(Id >> 16), static_cast<char>(Id >> 24), pcWhat);
}

// One item from the motor. The task's own notice is off during the write of a shared autopilot setting, so the
// value does not go straight back to the motor.
void takeItem(FOURCHARID Id, U32 u32Value, const U32 *pu32TimeStamp) {
  if (!contains(kFirstTimeCfg, Id)) {
    logKey("refused: not a shared setting", Id);
    return;
  }
  const bool bWatched = contains(kVantrelCfg, Id);
  if (bWatched) H_DATABASE_vUnregisterMailbox(Id, M_VANTREL);
  if (Id == FCID("SIBT")) {
    H_DATABASE_bUpdateValueFloat(Id, static_cast<float>(u32Value) * 0.001f, P_NORMAL);
  } else {
    H_DATABASE_bUpdateValueU32(Id, u32Value, P_NORMAL);
  }
  if (pu32TimeStamp != nullptr) H_DATABASE_bUpdateValueU32(FCID("SICT"), *pu32TimeStamp, P_NORMAL);
  if (bWatched) H_DATABASE_bRegisterForDataWithConditions(Id, M_VANTREL, TRUE, FALSE, FALSE);
}

// Navigation synchronisation again for a motor that comes back within a session that had it.
void resyncNavigation() {
  if (T_VANTREL_bIsUnitFound() && T_VANTREL_bIsNavSyncRequested() && T_VANTREL_bIsNavAllowed()) {
    T_VANTREL_bSendCommand(VN_CMD_SYNC_NAVIGATION, 1, 0);
  }
}

struct SCREENSHOT {
  U8 *pu8Buffer = nullptr;
  U32 u32Length = 0;
  U32 u32Received = 0;
};
SCREENSHOT s_shot;

void dropScreenshot() {
  if (s_shot.pu8Buffer != nullptr) H_MEMORY_vFree(s_shot.pu8Buffer);
  s_shot = SCREENSHOT{};
}

}  // namespace

void T_VANTREL_vVantrelConfigSync(void) {
  const bool bFirst = T_VANTREL_bConsumeFirstTimeFound();
  const FOURCHARID *pKeys = bFirst ? kFirstTimeCfg : kVantrelCfg;
  const U32 u32Count = bFirst ? std::size(kFirstTimeCfg) : std::size(kVantrelCfg);
  auto *pItems = static_cast<tag_MSG_VANTREL_DBCONFIG *>(H_MEMORY_pvMallocNoWait(u32Count * 8));
  if (pItems == nullptr) {
    log_me("autopilot: no memory for the %u configuration items; the motor's configuration not sent", u32Count);
    return;
  }
  U32 u32TimeStamp = fetch(FCID("SICT"));
  if (u32TimeStamp == 0) {
    u32TimeStamp = fetch(FCID("IDTM"));
    if (u32TimeStamp != 0) H_DATABASE_bUpdateValueU32(FCID("SICT"), u32TimeStamp, P_NORMAL);
  }
  for (U32 i = 0; i < u32Count; ++i) {
    DB_DATA_TYPE value{};
    H_DATABASE_bFetch(pKeys[i], &value, nullptr, nullptr);
    pItems[i] = {pKeys[i], wireValue(pKeys[i], value)};
  }
  const tag_MSG_VANTREL_CFGLIST list = {u32TimeStamp, u32Count, {static_cast<S32>(u32Count), pItems}};
  T_VANTREL_vSendToMotor(GMSG_ID_VANTREL_STARTUP_CONFIG, &DT_VANTREL_CFGLIST, &list);
  H_MEMORY_vFree(pItems);
}

void T_VANTREL_vSetActiveStr(const char *pcName) {
  T_VANTREL_vSetActiveName(pcName);
  char acName[13] = {};
  T_VANTREL_vGetActiveStr(acName);
  tag_GMSG_VNTL_U_NAME_CHANGE change = {0, VN_CMD_UPDATE_WENDRIX_NAME, {}};
  UCHAR16 auName[13] = {};
  U_UNICODE_vFromQV(auName, acName, 13, fetch(FCID("SLNG")));
  std::memcpy(change.uName, auName, sizeof change.uName);
  T_VANTREL_vSendToMotor(GMSG_ID_VNTL_U_NAME_CHANGE, &DT_VNTL_U_NAME_CHANGE, &change);
}

void T_VANTREL_vQuerySwVersions(U32 u32Flags) {
  if (u32Flags & 2) sendSwUpdate(VANTREL_SWUPD_HAVE_VERSION, 'R', 0xFFFF);
  if (u32Flags & 1) sendSwUpdate(VANTREL_SWUPD_HAVE_VERSION, 'C', 0xFFFF);
}

void T_VANTREL_vRequestSwUpdate(U32 u32Model, U16 u16Port) {
  sendSwUpdate(VANTREL_SWUPD_LOAD_FILE, u32Model == kRemoteModel ? 'R' : 'C', u16Port);
}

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
  T_VANTREL_vQuerySwVersions(3);
  T_VANTREL_vSetStartUp(TRUE);
  if ((pRegister->u32version >> 16) > 0x0201) {
    const U32 u32Zero = 0;
    T_VANTREL_bSend(&motor, GMSG_ID_VNTL_MOTOR_INIT, &DT_UNSIGNED32, &u32Zero, 0);
    return TRUE;
  }
  T_VANTREL_vSetMotor(0, TRUE);  // an older motor: type unknown, no lockouts
  resyncNavigation();
  T_VANTREL_vHandleUnitFound(TRUE);
  return TRUE;
}

BOOLEAN T_VANTREL_bGmsgStartupMotorInit(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  if (const auto *pList = static_cast<const tag_MSG_VANTREL_CFGLIST *>(pMsgInfo->pStructMsg)) {
    const auto *pItems = static_cast<const tag_MSG_VANTREL_DBCONFIG *>(pList->daConfigItems.pvElements);
    for (U32 i = 0, n = VANTREL_u32ListItems(pList); i < n; ++i) {
      const U32 u32Value = pItems[i].u32ConfigValu;
      switch (pItems[i].tConfigId) {
        case FCID("IICL"):
          T_VANTREL_vSetCmdLockout(u32Value != 0 ? TRUE : FALSE);
          break;
        case FCID("IIPL"):
          T_VANTREL_vSetPropLockout(u32Value != 0 ? TRUE : FALSE);
          break;
        case FCID("IITL"):
          T_VANTREL_vSetTrimLockout(static_cast<U8>(u32Value));
          break;
        case FCID("IIMS"):
          T_VANTREL_vSetMotorState(u32Value);
          break;
        case FCID("IIMT"):
          T_VANTREL_vSetMotor(u32Value, FALSE);
          break;
        default:
          break;
      }
    }
  }
  resyncNavigation();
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

BOOLEAN T_VANTREL_bGmsgConfigItem(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  if (const auto *pItem = static_cast<const tag_MSG_VANTREL_CFGITEM *>(pMsgInfo->pStructMsg)) {
    takeItem(pItem->tConfigId, pItem->u32ConfigValu, &pItem->u32TimeStamp);
  }
  replyAck(Mailbox, pMsgInfo);
  return TRUE;
}

BOOLEAN T_VANTREL_bGmsgConfigList(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  if (const auto *pList = static_cast<const tag_MSG_VANTREL_CFGLIST *>(pMsgInfo->pStructMsg)) {
    H_DATABASE_bUpdateValueU32(FCID("SICT"), pList->u32TimeStamp, P_NORMAL);
    const auto *pItems = static_cast<const tag_MSG_VANTREL_DBCONFIG *>(pList->daConfigItems.pvElements);
    for (U32 i = 0, n = VANTREL_u32ListItems(pList); i < n; ++i) {
      takeItem(pItems[i].tConfigId, pItems[i].u32ConfigValu, nullptr);
    }
  }
  replyAck(Mailbox, pMsgInfo);
  return TRUE;
}

BOOLEAN T_VANTREL_bGmsgNameChange(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *, void *) {
  if (const auto *pChange = static_cast<const tag_GMSG_VNTL_U_NAME_CHANGE *>(pMsgInfo->pStructMsg)) {
    UCHAR16 auName[13] = {};
    std::memcpy(auName, pChange->uName, sizeof pChange->uName);
    char acName[13] = {};
    U_UNICODE_vToQV(acName, auName, 13, fetch(FCID("SLNG")));
    T_VANTREL_vSetActiveName(acName);
  }
  replyAck(Mailbox, pMsgInfo);
  return TRUE;
}

BOOLEAN T_VANTREL_bGmsgSwUpdate(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *pUpdate = static_cast<const tag_MSG_VANTREL_SWUPD *>(pMsgInfo->pStructMsg);
  if (pUpdate != nullptr && pUpdate->u8SubCmd == VANTREL_SWUPD_HAVE_VERSION) {
    T_VANTREL_vSetSwVersion(pUpdate->u8FileId, pUpdate->u16Version);
  }
  return TRUE;
}

BOOLEAN T_VANTREL_bGmsgScreenshot(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  const auto *pShot = static_cast<const tag_MSG_VANTREL_SCREENSHOT *>(pMsgInfo->pStructMsg);
  if (pShot == nullptr) return TRUE;
  if (pShot->u32SubCmd == 0) {
    dropScreenshot();
    if (pShot->u32Offset > VANTREL_SCREENSHOT_MAX_BYTES) {
      log_me("autopilot: screen picture of %u bytes refused (at most %u)", pShot->u32Offset,
             VANTREL_SCREENSHOT_MAX_BYTES);
      return TRUE;
    }
    s_shot.pu8Buffer = static_cast<U8 *>(H_MEMORY_pvMallocNoWait(pShot->u32Offset + kScreenshotSlack));
    if (s_shot.pu8Buffer == nullptr) {
      log_me("autopilot: no memory for a screen picture of %u bytes; dropped", pShot->u32Offset);
      return TRUE;
    }
    s_shot.u32Length = pShot->u32Offset;
  } else if (pShot->u32SubCmd == 1) {
    const U32 u32Chunk = pShot->daData.nCount > 0 ? static_cast<U32>(pShot->daData.nCount) : 0;
    if (s_shot.pu8Buffer == nullptr || u32Chunk == 0 || pShot->u32Offset != s_shot.u32Received ||
        u32Chunk > s_shot.u32Length - s_shot.u32Received) {
      log_me("autopilot: screen picture chunk at %u of %u bytes ignored", pShot->u32Offset, u32Chunk);
      return TRUE;
    }
    std::memcpy(s_shot.pu8Buffer + s_shot.u32Received, pShot->daData.pvElements, u32Chunk);
    s_shot.u32Received += u32Chunk;
  } else if (pShot->u32SubCmd == 2) {
    if (s_shot.pu8Buffer == nullptr || s_shot.u32Received != s_shot.u32Length) {
      log_me("autopilot: screen picture ended at %u of %u bytes; dropped", s_shot.u32Received, s_shot.u32Length);
      dropScreenshot();
      return TRUE;
    }
    auto *pMsg = static_cast<MSG_VANTREL_SCREENSHOT *>(H_MEMORY_pvCalloc(1, sizeof(MSG_VANTREL_SCREENSHOT)));
    pMsg->header.Cmd = CMD_ID_VANTREL_SCREENSHOT;
    pMsg->u32Length = s_shot.u32Length;
    pMsg->pData = s_shot.pu8Buffer;
    s_shot = SCREENSHOT{};
    if (L_MBOX_Send(M_MMC, pMsg, NORMAL_PRIORITY, 0) != 0) {
      H_MEMORY_vFree(pMsg->pData);
      H_MEMORY_vFree(pMsg);
    }
  }
  return TRUE;
}

void T_VANTREL_vResetConfigForTest(void) { dropScreenshot(); }
