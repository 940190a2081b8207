// The service commands of the factory test.
#include "factory/inlinetest_service.h"

#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "factory/inlinetest_checks.h"
#include "factory/inlinetest_spawn.h"
#include "factory/inlinetest_state.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/sema.h"
#include "kernel/shutdown.h"
#include "kernel/tick.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/store/nav_store_bulk.h"
#include "platform/shell.h"
#include "settings/nvram.h"
#include "settings/nvram_task.h"
#include "settings/version.h"

namespace {

void reply(U8 *pu8Buffer, const char *pcText) {
  std::snprintf(reinterpret_cast<char *>(pu8Buffer), INLINETEST_BUFFER_SIZE, "%s", pcText);
}

// The status line, under the screen's mutex.
void setStatusLine(const char *pcText, U32 u32Limit) {
  L_MUTEX_LockWait(RES_INLINETEST);
  std::snprintf(T_INLINETEST_pState()->acStartingTest, u32Limit, "%s", pcText);
  L_MUTEX_Unlock(RES_INLINETEST);
}

// The owner data "c" stores: 253 zero bytes, of which the settings task keeps the 252 of the block.
struct OWNER_DATA {
  PERSONALIZATION_DATA_BLOCK block;
  U8 u8End;
};

// Shell commands run on the host only when the person running it allows them.
bool hostShellAllowed() {
  const char *pc = std::getenv("CORVAN_FACTORY_SHELL");
  return pc != nullptr && std::strcmp(pc, "1") == 0;
}

}  // namespace

BOOLEAN T_INLINETEST_bDisplayMsg(U8 *pu8Buffer) {
  const char *pcData = reinterpret_cast<const char *>(pu8Buffer);
  setStatusLine(pcData[0] != '\0' ? pcData : "Waiting for Test Command", INLINETEST_TEXT_SIZE);
  return TRUE;
}

BOOLEAN T_INLINETEST_bReturnSoftwareVersion(U8 *pu8Buffer) {
  const VERSION_INFO *pVersion = VERSION_pversion_infoGetCurrentVersion();
  std::snprintf(reinterpret_cast<char *>(pu8Buffer), INLINETEST_BUFFER_SIZE, "%.*s\n\r",
                static_cast<int>(sizeof pVersion->version), reinterpret_cast<const char *>(pVersion->version));
  return TRUE;
}

BOOLEAN T_INLINETEST_bClearUserInfo(U8 *pu8Buffer) {
  MBOX mbox = 0;
  if (H_DATABASE_bFetchMailbox(FCID("TNVR"), &mbox)) {
    static OWNER_DATA s_ownerData;
    s_ownerData = OWNER_DATA{};
    auto *pMsg = static_cast<MSG_WRITE_PERSONALIZED *>(H_MEMORY_pvMalloc(sizeof(MSG_WRITE_PERSONALIZED)));
    pMsg->Header.Cmd = CMD_ID_WRITE_PERSONALIZED;
    pMsg->pPersonData = &s_ownerData.block;
    pMsg->bSuccess = FALSE;
    if (L_MBOX_SendWait(mbox, pMsg, NORMAL_PRIORITY, SEMA_TEST_CONNECT) != 0 || !pMsg->bSuccess) {
      log_me("factory test: owner data not cleared");
    }
    H_MEMORY_vFree(pMsg);
  }
  T_NAV_vDeleteAllTracksWaypointsRoutes(TRUE);
  reply(pu8Buffer, "#ACK\n\r");
  return TRUE;
}

BOOLEAN T_INLINETEST_bHandleScratchNVR(U8 *pu8Buffer) {
  L_MUTEX_LockWait(RES_INLINETEST);
  std::snprintf(T_INLINETEST_pState()->acStartingTest, INLINETEST_TEXT_SIZE, "%s", "Erasing NVR");
  T_INLINETEST_pState()->eCurrentTest = WAITING_FOR_TEST;
  L_MUTEX_Unlock(RES_INLINETEST);
  L_CLOCK_Sleep(10);
  static const FOURCHARID kKept[] = {FCID("TTST"), FCID("TVUE"), FCID("TDSP"), 0};
  U_SHUTDOWN_vShutdown(kKept);
  H_NVRAM_bScratchNVR(NVR_SCRATCH_CODE1, NVR_SCRATCH_CODE2);
  T_NAV_NVRAM_vErase();
  T_NAV_NVRAM_vInit();
  T_NVRAM_vInitHardware();
  H_NVRAM_vFlashWriteBack();
  setStatusLine("NVR Erased", 100);
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
  reply(pu8Buffer, "");
  return TRUE;
}

BOOLEAN T_INLINETEST_bChecksumMaps(U8 *pu8Buffer) {
  H_INLINETEST_bVerifyMapChecksums(H_INLINETEST_pcMapChecksumList());
  reply(pu8Buffer, "\n\r");
  return TRUE;
}

BOOLEAN T_INLINETEST_bLinuxCommand(U8 *pu8Buffer) {
  const char *pcCommand = reinterpret_cast<const char *>(pu8Buffer);
  std::printf("Trying system command %s\n", pcCommand);
  std::fflush(stdout);
  int nStatus;
  if (hostShellAllowed()) {
    const char *const argv[] = {"/bin/sh", "-c", pcCommand, nullptr};
    errno = 0;
    nStatus = INLINETEST_nSpawn(argv, false);
  } else {
    nStatus = H_SHELL_nRun(pcCommand);
  }
  if (nStatus == 0) {
    reply(pu8Buffer, "Command Completed Successfully!\n\r");
  } else {
    std::perror("syscmd failed!");
    reply(pu8Buffer, "Error in system command!\n\r");
  }
  return TRUE;
}

BOOLEAN T_INLINETEST_bLinuxGPUCheck(U8 *pu8Buffer) {
  std::printf("Trying dmesg | grep sgx");
  std::fflush(stdout);
  reply(pu8Buffer, H_SHELL_nRun("dmesg | grep sgx") == 0 ? "GPU present\n\r" : "No GPU\n\r");
  return TRUE;
}
