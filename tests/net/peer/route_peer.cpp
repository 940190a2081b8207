// A unit's routing tasks and one registered mailbox that answers what it gets, for the routing tests between
// network namespaces:
//   route_peer PORT
// runs tasks 51 and 52, registers mailbox M_NMEA on PORT with a map of text messages and then, for ever:
//   a one-way GMSG_ID_NMEA_RECEIVE_DATA text T is sent back one-way as "echo:T" to the sender's mailbox;
//   a request GMSG_ID_NMEA_REQUEST_DATA T is answered "re:T", except "silent", which is kept unanswered;
//   a one-way GMSG_ID_NMEA_SEND_DIAG_GPS_DATA "late" answers the kept request now, "count" sends back
//     "counted:N", the number of GMSG_ID_NMEA_SEND_CHART_GPS_DATA bodies taken so far, "ask" sends a request
//     GMSG_ID_NAV_REQUEST_DATA "from-peer" to the sender's mailbox;
//   GMSG_ID_STATUS and disconnects are written to the output.
// Its output says what it did, one line each, "peer: ..." (the log lines of the layer go there too).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/task.h"
#include "kernel/task_table.h"
#include "net/gmsg_route.h"

namespace {

constexpr MBOX kMailbox = M_NMEA;
constexpr TASK kOwnerTask = DUMMYTASK;
U16 s_u16Port = 0;
GMSG_HEADER s_kept = {};
bool s_bKept = false;
U32 s_u32Counted = 0;

const char *text(const GMSG_INFO *pMsg) {
  return pMsg->pStructMsg != nullptr ? static_cast<const char *>(pMsg->pStructMsg) : "";
}

BOOLEAN oneWay(MBOX Mailbox, GMSG_INFO *pMsg, void *, void *) {
  const std::string sEcho = std::string("echo:") + text(pMsg);
  std::printf("peer: one-way %s\n", text(pMsg));
  const BOOLEAN bSent = U_GMSG_bSendMsgNoReply(Mailbox, &pMsg->pMsgHeader->SrcAddress, GMSG_ID_NMEA_RECEIVE_DATA,
                                               &DT_STRING, sEcho.c_str(), 0);
  std::printf("peer: echo sent %d\n", bSent);
  return TRUE;
}

BOOLEAN request(MBOX Mailbox, GMSG_INFO *pMsg, void *, void *) {
  std::printf("peer: request %s\n", text(pMsg));
  if (std::strcmp(text(pMsg), "silent") == 0) {
    s_kept = *pMsg->pMsgHeader;
    s_bKept = true;
    return TRUE;
  }
  const std::string sReply = std::string("re:") + text(pMsg);
  return U_GMSG_bReply(Mailbox, pMsg, GMSG_ID_NMEA_RECEIVE_DATA, &DT_STRING, sReply.c_str());
}

BOOLEAN command(MBOX Mailbox, GMSG_INFO *pMsg, void *, void *) {
  if (std::strcmp(text(pMsg), "late") == 0 && s_bKept) {
    GMSG_INFO kept = {};
    kept.pMsgHeader = &s_kept;
    std::printf("peer: late reply sent %d\n",
                U_GMSG_bReply(Mailbox, &kept, GMSG_ID_NMEA_RECEIVE_DATA, &DT_STRING, "re:late"));
  } else if (std::strcmp(text(pMsg), "ask") == 0) {
    std::printf("peer: asked %d\n", U_GMSG_bRequest(Mailbox, &pMsg->pMsgHeader->SrcAddress, GMSG_ID_NAV_REQUEST_DATA,
                                                     &DT_STRING, "from-peer", 0));
  } else if (std::strcmp(text(pMsg), "count") == 0) {
    const std::string sCount = "counted:" + std::to_string(s_u32Counted);
    U_GMSG_bSendMsgNoReply(Mailbox, &pMsg->pMsgHeader->SrcAddress, GMSG_ID_NMEA_RECEIVE_DATA, &DT_STRING,
                           sCount.c_str(), 0);
  }
  return TRUE;
}

BOOLEAN bulk(MBOX, GMSG_INFO *, void *, void *) {
  ++s_u32Counted;
  return TRUE;
}

BOOLEAN status(MBOX, GMSG_INFO *pMsg, void *, void *) {
  const auto *pStatus = static_cast<const GMSG_STATUS *>(pMsg->pStructMsg);
  if (pStatus != nullptr) std::printf("peer: status %u for %u\n", pStatus->u32MsgStatus, pStatus->u32MsgId);
  return TRUE;
}

const GMSG_MAP_INFO s_map[] = {
    {GMSG_ID_NMEA_RECEIVE_DATA, oneWay, &DT_STRING, nullptr, nullptr},
    {GMSG_ID_NMEA_REQUEST_DATA, request, &DT_STRING, nullptr, nullptr},
    {GMSG_ID_NMEA_SEND_DIAG_GPS_DATA, command, &DT_STRING, nullptr, nullptr},
    {GMSG_ID_NMEA_SEND_CHART_GPS_DATA, bulk, nullptr, nullptr, nullptr},
    {GMSG_ID_STATUS, status, &DT_GMSG_STATUS, nullptr, nullptr},
    {static_cast<GMSG_ID_TYPE>(0), nullptr, nullptr, nullptr, nullptr},
};

void owner(void) {
  std::printf("peer: registered %d\n", U_GMSG_bRegisterMailbox(kMailbox, RES_NMEA, SEMA_GMSG_NMEA, s_map, s_u16Port));
  for (;;) {
    void *pvMsg = L_MBOX_ReceiveWait(kMailbox);
    auto *pGeneric = static_cast<GENERIC_MESSAGE *>(pvMsg);
    if (pGeneric->Cmd == CMD_ID_GMSG_RECEIVE) {
      U_GMSG_bHandleReceive(static_cast<MSG_GMSG_RECEIVE *>(pvMsg));
    } else if (pGeneric->Cmd == CMD_ID_GMSG_DISCONNECT) {
      const GSOCKET_ADDRESS &a = static_cast<MSG_GMSG_DISCONNECT *>(pvMsg)->Address.uAddr.SocketAddress;
      std::printf("peer: disconnect %u.%u.%u.%u:%u\n", a.u32Address & 0xFF, a.u32Address >> 8 & 0xFF,
                  a.u32Address >> 16 & 0xFF, a.u32Address >> 24, a.u32Port);
    }
    H_MEMORY_vDumpMail(pvMsg);
  }
}

}  // namespace

int main(int argc, char **argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  s_u16Port = argc > 1 ? static_cast<U16>(std::strtoul(argv[1], nullptr, 10)) : 0;
  if (s_u16Port == 0) {
    std::printf("peer: usage: route_peer PORT\n");
    return 1;
  }
  const TASK_PARAM ownerParam = {8192, 100, owner};
  TASK_vSetParamForTest(kOwnerTask, &ownerParam);
  if (L_TASK_Start(GMSGTASK) != 0 || L_TASK_Start(GMSGSOCKETTASK) != 0 || L_TASK_Start(kOwnerTask) != 0) {
    std::printf("peer: tasks not started\n");
    return 1;
  }
  for (;;) pause();
}
