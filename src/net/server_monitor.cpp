#include "net/server_monitor.h"

#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/tick.h"
#include "net/net_messages.h"

namespace {

typedef struct {
  GMSG_ADDRESS gaServerAddress;
  MBOX mboxId;
  BOOLEAN bActive;
  U32 u32LastMessageReceivedTime;
  U32 u32TimeoutTimeInterval;
  const char *pUserName;
  bool bHandedOut;
} SERVER_MONITOR_TYPE;

SERVER_MONITOR_TYPE mtServerMonitorArray[SERVER_MONITOR_COUNT + 1];

class MonitorLock {
 public:
  MonitorLock() { L_MUTEX_LockWait(RES_SRVMONITOR); }
  ~MonitorLock() { L_MUTEX_Unlock(RES_SRVMONITOR); }
  MonitorLock(const MonitorLock &) = delete;
  MonitorLock &operator=(const MonitorLock &) = delete;
};

U32 u32Now() { return H_TICK_u32ReadFreeRunningTimerInMilliSeconds(); }

// Runs f on the entry under the lock; a handle never handed out (or given back) does nothing.
template <typename F>
void withEntry(U32 u32Handle, F f) {
  MonitorLock lock;
  if (u32Handle < SERVER_MONITOR_COUNT && mtServerMonitorArray[u32Handle].bHandedOut) f(mtServerMonitorArray[u32Handle]);
}

}  // namespace

U32 U_SERVER_MONITOR_u32Allocate(void) {
  MonitorLock lock;
  for (U32 i = 0; i < SERVER_MONITOR_COUNT; ++i) {
    SERVER_MONITOR_TYPE &m = mtServerMonitorArray[i];
    if (m.bHandedOut) continue;
    m = SERVER_MONITOR_TYPE{};
    m.bHandedOut = true;
    m.u32TimeoutTimeInterval = SERVER_MONITOR_DEFAULT_TIMEOUT_MS;
    m.u32LastMessageReceivedTime = u32Now();
    return i;
  }
  log_me("U_SERVER_MONITOR_u32Allocate: all %u monitors in use\n", static_cast<unsigned>(SERVER_MONITOR_COUNT));
  return SERVER_MONITOR_NONE;
}

void U_SERVER_MONITOR_vSetServerAddress(U32 u32Handle, const GMSG_ADDRESS *pAddress) {
  if (pAddress == nullptr) return;
  withEntry(u32Handle, [&](SERVER_MONITOR_TYPE &m) {
    m.gaServerAddress = *pAddress;
    m.u32LastMessageReceivedTime = u32Now();
  });
}

void U_SERVER_MONITOR_vSetMailbox(U32 u32Handle, MBOX Mailbox) {
  withEntry(u32Handle, [&](SERVER_MONITOR_TYPE &m) { m.mboxId = Mailbox; });
}

void U_SERVER_MONITOR_vSetTimeoutInterval(U32 u32Handle, U32 u32Ms) {
  withEntry(u32Handle, [&](SERVER_MONITOR_TYPE &m) { m.u32TimeoutTimeInterval = u32Ms; });
}

void U_SERVER_MONITOR_vSetUserName(U32 u32Handle, const char *pcName) {
  withEntry(u32Handle, [&](SERVER_MONITOR_TYPE &m) { m.pUserName = pcName; });
}

void U_SERVER_MONITOR_vSetActive(U32 u32Handle, BOOLEAN bActive) {
  withEntry(u32Handle, [&](SERVER_MONITOR_TYPE &m) {
    m.bActive = bActive ? TRUE : FALSE;
    m.u32LastMessageReceivedTime = u32Now();
  });
}

void U_SERVER_MONITOR_vReceivedMessage(U32 u32Handle) {
  withEntry(u32Handle, [&](SERVER_MONITOR_TYPE &m) { m.u32LastMessageReceivedTime = u32Now(); });
}

void U_SERVER_MONITOR_vCheckForTimeouts(void) {
  MonitorLock lock;
  const U32 u32TimeNow = u32Now();
  for (U32 i = 0; i < SERVER_MONITOR_COUNT; ++i) {
    SERVER_MONITOR_TYPE &m = mtServerMonitorArray[i];
    if (!m.bHandedOut || !m.bActive) continue;
    // Unsigned difference: right across the millisecond timer's wrap-around.
    const U32 u32TimeInterval = u32TimeNow - m.u32LastMessageReceivedTime;
    if (u32TimeInterval <= m.u32TimeoutTimeInterval) continue;
    log_me("U_SERVER_MONITOR_vCheckForTimeouts: Timeout! pName = %s u32TimeNow = %d u32TimeInterval = %d "
           "mtServerMonitorArray[%d].u32TimeoutTimeInterval = %d\n",
           m.pUserName != nullptr ? m.pUserName : "", static_cast<int>(u32TimeNow), static_cast<int>(u32TimeInterval),
           static_cast<int>(i), static_cast<int>(m.u32TimeoutTimeInterval));
    m.u32LastMessageReceivedTime = u32TimeNow;
    // Never wait for a block while the table is locked: without one the monitor stays active and is
    // reported again after another full time-out.
    auto *pMsg = static_cast<MSG_GMSG_DISCONNECT *>(H_MEMORY_pvMallocNoWait(sizeof(MSG_GMSG_DISCONNECT)));
    if (pMsg == nullptr) {
      log_me("U_SERVER_MONITOR_vCheckForTimeouts: no memory for the notice of monitor %d\n", static_cast<int>(i));
      continue;
    }
    *pMsg = MSG_GMSG_DISCONNECT{};
    pMsg->header.Cmd = CMD_ID_SERVER_MONITOR_TIMEOUT;
    pMsg->Mailbox = m.mboxId;
    pMsg->Address = m.gaServerAddress;
    if (L_MBOX_Send(m.mboxId, pMsg, 3, 0) != 0) {
      log_me("U_SERVER_MONITOR_vCheckForTimeouts: notice of monitor %d not posted to mailbox %d\n",
             static_cast<int>(i), static_cast<int>(m.mboxId));
      H_MEMORY_vFree(pMsg);
      continue;
    }
    m.bActive = FALSE;
  }
}

void SERVER_MONITOR_vReleaseForTest(U32 u32Handle) {
  withEntry(u32Handle, [](SERVER_MONITOR_TYPE &m) { m = SERVER_MONITOR_TYPE{}; });
}
