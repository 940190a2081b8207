// The owner of one registered mailbox in a test task: the client calls a test (or benchmark) makes run in the
// owner task's loop, and what reaches the owner's map is recorded. Used by the routing tests between
// namespaces (route_fixture.h) and bench/route_namespaces.cpp.
#pragma once
#include <arpa/inet.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/memory.h"
#include "kernel/task.h"
#include "kernel/task_table.h"
#include "net/gmsg_route.h"

namespace route_test {

constexpr const char *kOwnAddress = "198.18.0.2";
constexpr const char *kPeerAddress = "198.18.0.3";
constexpr U16 kOwnPort = 50816;
constexpr U16 kPeerPort = 50560;
constexpr MBOX kMailbox = M_NAV;
constexpr TASK kOwnerTask = DUMMYTASK;
constexpr GMSG_ID_TYPE kUnmappedNav9 = static_cast<GMSG_ID_TYPE>((13u << 16) + 9);

inline GMSG_ADDRESS address(const char *pcAddress, U32 u32Port) {
  in_addr a = {};
  inet_pton(AF_INET, pcAddress, &a);
  GMSG_ADDRESS address;
  GMSG_vMakeSocketAddress(&address, a.s_addr, u32Port);
  return address;
}

// What reached the owner's map.
struct Got {
  U32 u32MsgId = 0;
  U32 u32Flags = 0;
  bool bReply = false;
  bool bRequestCopy = false;  // a matched reply carries the request's rebuilt body
  std::string sText;
  GMSG_STATUS status = {};
  U64 u64Token = 0;
};

struct Owner {
  std::mutex mutex;
  std::deque<std::packaged_task<BOOLEAN()>> calls;
  std::vector<Got> got;
  std::vector<GMSG_ADDRESS> disconnects;
  bool bHold = false;  // received messages are kept undispatched
  std::vector<MSG_GMSG_RECEIVE *> held;
};

inline Owner &owner() {
  static Owner s_owner;
  return s_owner;
}

inline void record(GMSG_INFO *pMsg) {
  Got got;
  got.u32MsgId = pMsg->pMsgHeader->u32MsgId;
  got.u32Flags = pMsg->pMsgHeader->u32MsgFlags;
  got.bReply = pMsg->bReply != FALSE;
  got.bRequestCopy = pMsg->pRequestMsg != nullptr;
  got.u64Token = pMsg->pMsgHeader->u64Token;
  if (pMsg->pDataType == &DT_STRING && pMsg->pStructMsg != nullptr) {
    got.sText = static_cast<const char *>(pMsg->pStructMsg);
  }
  if (pMsg->pDataType == &DT_GMSG_STATUS && pMsg->pStructMsg != nullptr) {
    got.status = *static_cast<const GMSG_STATUS *>(pMsg->pStructMsg);
  }
  std::lock_guard<std::mutex> lock(owner().mutex);
  owner().got.push_back(got);
}

inline BOOLEAN recordText(MBOX, GMSG_INFO *pMsg, void *, void *) {
  record(pMsg);
  return TRUE;
}

// A request is answered "self:T" with GMSG_ID_NMEA_RECEIVE_DATA.
inline BOOLEAN answer(MBOX Mailbox, GMSG_INFO *pMsg, void *, void *) {
  record(pMsg);
  const std::string sReply =
      std::string("self:") + (pMsg->pStructMsg != nullptr ? static_cast<const char *>(pMsg->pStructMsg) : "");
  return U_GMSG_bReply(Mailbox, pMsg, GMSG_ID_NMEA_RECEIVE_DATA, &DT_STRING, sReply.c_str());
}

inline BOOLEAN refuse(MBOX, GMSG_INFO *pMsg, void *, void *) {
  record(pMsg);
  return FALSE;
}

inline const GMSG_MAP_INFO s_map[] = {
    {GMSG_ID_NMEA_RECEIVE_DATA, recordText, &DT_STRING, nullptr, nullptr},
    {GMSG_ID_NAV_RECEIVE_DATA, recordText, &DT_STRING, nullptr, nullptr},
    {GMSG_ID_NAV_REQUEST_DATA, answer, &DT_STRING, nullptr, nullptr},
    {GMSG_ID_NMEA_REQUEST_DATA, refuse, &DT_STRING, nullptr, nullptr},
    {GMSG_ID_STATUS, recordText, &DT_GMSG_STATUS, nullptr, nullptr},
    {static_cast<GMSG_ID_TYPE>(0), nullptr, nullptr, nullptr, nullptr},
};

inline void ownerLoop(void) {
  Owner &o = owner();
  for (;;) {
    for (;;) {
      std::packaged_task<BOOLEAN()> call;
      {
        std::lock_guard<std::mutex> lock(o.mutex);
        if (o.calls.empty()) break;
        call = std::move(o.calls.front());
        o.calls.pop_front();
      }
      call();
    }
    void *pvMsg = L_MBOX_ReceiveWaitTicks(kMailbox, 2);
    if (pvMsg == nullptr) continue;
    const CMD_ID eCmd = static_cast<GENERIC_MESSAGE *>(pvMsg)->Cmd;
    if (eCmd == CMD_ID_GMSG_RECEIVE) {
      bool bHold;
      {
        std::lock_guard<std::mutex> lock(o.mutex);
        bHold = o.bHold;
        if (bHold) o.held.push_back(static_cast<MSG_GMSG_RECEIVE *>(pvMsg));
      }
      if (bHold) continue;
      U_GMSG_bHandleReceive(static_cast<MSG_GMSG_RECEIVE *>(pvMsg));
    } else if (eCmd == CMD_ID_GMSG_DISCONNECT) {
      std::lock_guard<std::mutex> lock(o.mutex);
      o.disconnects.push_back(static_cast<MSG_GMSG_DISCONNECT *>(pvMsg)->Address);
    }
    H_MEMORY_vDumpMail(pvMsg);
  }
}

// Starts the routing tasks and the owner task; their sockets are made in the caller's network namespace.
inline void startRouting() {
  const TASK_PARAM ownerParam = {8192, 100, ownerLoop};
  TASK_vSetParamForTest(kOwnerTask, &ownerParam);
  L_TASK_Start(GMSGTASK);
  L_TASK_Start(GMSGSOCKETTASK);
  L_TASK_Start(kOwnerTask);
}

// Runs a client call in the owner task; its result.
inline BOOLEAN call(std::function<BOOLEAN()> fn) {
  std::packaged_task<BOOLEAN()> task(std::move(fn));
  std::future<BOOLEAN> result = task.get_future();
  {
    std::lock_guard<std::mutex> lock(owner().mutex);
    owner().calls.push_back(std::move(task));
  }
  return result.get();
}

// Dispatches the held messages in the owner task and stops holding.
inline void dispatchHeld() {
  call([] {
    std::vector<MSG_GMSG_RECEIVE *> held;
    {
      std::lock_guard<std::mutex> lock(owner().mutex);
      held.swap(owner().held);
      owner().bHold = false;
    }
    for (MSG_GMSG_RECEIVE *pMsg : held) {
      U_GMSG_bHandleReceive(pMsg);
      H_MEMORY_vDumpMail(pMsg);
    }
    return TRUE;
  });
}

// Waits (polling; the deadline only bounds a hang) until the condition holds.
inline bool await(const std::function<bool()> &fn, int nSeconds = 30) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
  while (!fn()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    usleep(2000);
  }
  return true;
}

// The first recorded message that matches, moved out.
inline bool take(const std::function<bool(const Got &)> &fn, Got *pGot, int nSeconds = 30) {
  return await(
      [&] {
        std::lock_guard<std::mutex> lock(owner().mutex);
        for (auto it = owner().got.begin(); it != owner().got.end(); ++it) {
          if (fn(*it)) {
            *pGot = *it;
            owner().got.erase(it);
            return true;
          }
        }
        return false;
      },
      nSeconds);
}

inline bool takeText(const std::string &sText, Got *pGot, int nSeconds = 30) {
  return take([&](const Got &g) { return g.sText == sText; }, pGot, nSeconds);
}

}  // namespace route_test
