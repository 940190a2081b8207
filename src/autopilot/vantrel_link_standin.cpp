// Stand-ins of the autopilot link's later pieces (see the header).
#include "autopilot/vantrel_link_standin.h"

#include <atomic>
#include <cstdio>

#include "autopilot/vantrel_export.h"
#include "autopilot/vantrel_messages.h"
#include "autopilot/vantrel_state.h"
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

}  // namespace

BOOLEAN T_VANTREL_bCheckNavAllowed(void) {
  const BOOLEAN bAllowed = T_VANTREL_bIsUnitFound() && T_VANTREL_bIsNavEnabled() && !T_VANTREL_bIsInCmdLockout() &&
                                   !T_VANTREL_bIsInPropLockout()
                               ? TRUE
                               : FALSE;
  if (bAllowed == T_VANTREL_bIsNavAllowed()) return FALSE;
  T_VANTREL_vSetNavAllowed(bAllowed);
  H_DATABASE_bUpdateValueU32(FCID("IPNE"), bAllowed, P_NORMAL);
  return TRUE;
}

void T_VANTREL_vStatusMenusElsewhere(U32 u32Code, U32 u32Param) {
  switch (u32Code) {
    case VANTREL_STATUS_none:
    case VANTREL_STATUS_RECORD_UPDATE:
    case VANTREL_STATUS_PROP_STATE:
    case VANTREL_STATUS_CRUISECONTROL:
    case VANTREL_STATUS_START_UPLOAD:
    case VANTREL_STATUS_STOP_UPLOAD:
    case VANTREL_STATUS_PROP_LOCKOUT:
    case VANTREL_STATUS_COMMAND_LOCKOUT:
    case VANTREL_STATUS_MOTOR_STATE:
    case VANTREL_STATUS_TWR_ERASED:
      return;
    default:
      log_me("autopilot: status change %u (%u): the quick menus are not told yet", u32Code, u32Param);
  }
}
void T_VANTREL_vSetupDynamicMenuItems(void) {}
void T_VANTREL_vMenuNotice(FOURCHARID, U32) {}
void T_VANTREL_vRemoveSaveStrelloqItems(void) {}
void T_VANTREL_vRemoveBackTrackItems(void) {}

#define NOT_BUILT(name)                                 \
  BOOLEAN name(MBOX, GMSG_INFO *pMsgInfo, void *, void *) { \
    notHandled(pMsgInfo);                               \
    return TRUE;                                        \
  }
NOT_BUILT(T_VANTREL_bGmsgStartStrelloq)
NOT_BUILT(T_VANTREL_bGmsgGoToStrelloq)
#undef NOT_BUILT
