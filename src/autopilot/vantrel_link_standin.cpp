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
void T_VANTREL_vRegister_StrelloqNow_Zephrin(BOOLEAN) {}
void T_VANTREL_vRegister_SaveStrelloq_Zephrin(BOOLEAN) {}
void T_VANTREL_vRegister_ResumeNav_Zephrin(BOOLEAN) {}

