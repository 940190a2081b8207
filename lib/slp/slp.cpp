// The calls of slp.h: the process-wide registration table, the service agent's thread that answers from it, and
// the user agent's requests, which run in the caller's thread.
#include "slp/slp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "slp/slp_attrs.h"
#include "slp/slp_wire.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char *kGroup = "239.255.255.253";
constexpr const char *kScope = "DEFAULT";
// A multicast request is sent again with the responders so far until a round brings none new; every round
// waits this long, and there are at most kRounds, so a search ends well within a second.
constexpr int kRoundMs = 200;
constexpr int kRounds = 3;
// A request to one address is tried this often, each try waiting kRoundMs.
constexpr int kUnicastTries = 3;

struct Registration {
  std::string sUrl, sType, sAttrs, sLang;
  uint16_t u16Lifetime = 0;
  Clock::time_point expiry;
};

struct Handle {
  std::string sLang;
  std::string sUnicast;  // the next request's address, once
  bool bInUse = false;
};

std::mutex g_mutex;  // the table, the hooks and the agent's state
std::vector<Registration> g_table;
SLPHooks g_hooks = {nullptr, nullptr, nullptr};
std::atomic<uint16_t> g_u16Port{427};
std::atomic<uint16_t> g_u16Xid{static_cast<uint16_t>(std::random_device{}())};

void logLine(const char *pcFormat, ...) __attribute__((format(printf, 1, 2)));
void logLine(const char *pcFormat, ...) {
  void (*pfLog)(const char *);
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    pfLog = g_hooks.pfLog;
  }
  if (pfLog == nullptr) return;
  char ac[512];
  va_list args;
  va_start(args, pcFormat);
  std::vsnprintf(ac, sizeof ac, pcFormat, args);
  va_end(args);
  pfLog(ac);
}

void *allocate(size_t sz) {
  void *(*pf)(size_t);
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    pf = g_hooks.pfMalloc;
  }
  return pf != nullptr ? pf(sz) : std::malloc(sz);
}

std::string dotted(in_addr addr) {
  char ac[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &addr, ac, sizeof ac);
  return ac;
}

// The IPv4 addresses of this host's interfaces, as text.
std::vector<std::string> ownAddresses() {
  std::vector<std::string> addresses;
  ifaddrs *pList = nullptr;
  if (getifaddrs(&pList) != 0) return addresses;
  for (ifaddrs *p = pList; p != nullptr; p = p->ifa_next) {
    if (p->ifa_addr != nullptr && p->ifa_addr->sa_family == AF_INET) {
      addresses.push_back(dotted(reinterpret_cast<sockaddr_in *>(p->ifa_addr)->sin_addr));
    }
  }
  freeifaddrs(pList);
  return addresses;
}

// The host addresses this process's registrations name, where they are addresses of this host: the agent's
// own. Several units may share a host, each serving on an address of its own; an agent answers from that address
// and knows itself by it in a request's previous responders. Called with g_mutex held.
std::vector<std::string> servedAddresses() {
  const std::vector<std::string> host = ownAddresses();
  std::vector<std::string> served;
  for (const Registration &r : g_table) {
    const size_t szStart = r.sUrl.find("://");
    if (szStart == std::string::npos) continue;
    const std::string sRest = r.sUrl.substr(szStart + 3);
    const std::string sHost = sRest.substr(0, sRest.find_first_of(":,/"));
    if (std::find(host.begin(), host.end(), sHost) != host.end() &&
        std::find(served.begin(), served.end(), sHost) == served.end()) {
      served.push_back(sHost);
    }
  }
  return served;
}

void dropExpired() {
  const Clock::time_point now = Clock::now();
  std::erase_if(g_table, [&](const Registration &r) { return r.expiry <= now; });
}

// What the table answers to a request: false when it has nothing to say (or, with *pu16Error set, a fault).
// Called with g_mutex held.
bool answer(const SlpMessage &request, SlpMessage *pReply, uint16_t *pu16Error) {
  dropExpired();
  *pu16Error = 0;
  SlpMessage &reply = *pReply;
  reply.u16Xid = request.u16Xid;
  reply.sLang = request.sLang;
  if (!SLP_bListHolds(request.sScopes, kScope)) {
    *pu16Error = 4;  // scope not supported
    return false;
  }
  switch (request.u8Function) {
    case SLP_FN_SRVRQST:
      reply.u8Function = SLP_FN_SRVRPLY;
      for (const Registration &r : g_table) {
        if (!SLP_bTypeMatches(request.sTarget, r.sType)) continue;
        const int nMatch = SLP_nMatchFilter(request.sPredicate, r.sAttrs);
        if (nMatch < 0) {
          *pu16Error = 2;  // parse error
          return false;
        }
        if (nMatch == 1) reply.urls.push_back({r.u16Lifetime, r.sUrl});
      }
      return !reply.urls.empty();
    case SLP_FN_ATTRRQST: {
      reply.u8Function = SLP_FN_ATTRRPLY;
      const bool bUrl = request.sTarget.find("://") != std::string::npos;
      bool bFound = false;
      for (const Registration &r : g_table) {
        if (bUrl ? r.sUrl != request.sTarget : !SLP_bTypeMatches(request.sTarget, r.sType)) continue;
        const std::string s = SLP_sSelectAttrs(r.sAttrs, request.sPredicate);
        if (!reply.sList.empty() && !s.empty()) reply.sList += ',';
        reply.sList += s;
        bFound = true;
      }
      return bFound;
    }
    case SLP_FN_SRVTYPERQST: {
      reply.u8Function = SLP_FN_SRVTYPERPLY;
      std::set<std::string> seen;
      for (const Registration &r : g_table) {
        if (!request.bAllAuthorities && !SLP_bSameText(SLP_sAuthorityOf(r.sType), request.sAuthority)) continue;
        if (!seen.insert(r.sType).second) continue;
        if (!reply.sList.empty()) reply.sList += ',';
        reply.sList += r.sType;
      }
      return !seen.empty();
    }
    default:
      return false;
  }
}

// The service agent: one thread with a socket on the port, a member of the group on every interface that can
// carry multicast, until SLPShutdown or the end of the process.
class Agent {
 public:
  ~Agent() { stop(); }
  void start() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_thread.joinable()) return;
    if (pipe2(m_aWake, O_CLOEXEC | O_NONBLOCK) != 0) {
      logLine("SLP: the service agent cannot start: %s", std::strerror(errno));
      return;
    }
    // Bound and in the group before the first handle is handed out, so that a request right after it is heard.
    std::string sFault;
    const int nSocket = open(&sFault);
    std::set<unsigned> joined;
    if (nSocket >= 0) join(nSocket, &joined);
    m_thread = std::thread([this, nSocket, joined, sFault] { run(nSocket, joined, sFault); });
  }
  void stop() { wake(kStop); }
  // The registrations changed: the agent takes up the addresses they name at once.
  void refresh() { wake(kRefresh); }

 private:
  static constexpr char kStop = 0, kRefresh = 1;

  void wake(char c) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_thread.joinable()) return;
    if (write(m_aWake[1], &c, 1) != 1) logLine("SLP: the service agent cannot be woken");
    if (c != kStop) return;
    m_thread.join();
    close(m_aWake[0]);
    close(m_aWake[1]);
  }

  void run(int nSocket, std::set<unsigned> joined, std::string sLastFault) {
    // A socket on each address the registrations name: a request sent to one of them reaches the agent that
    // serves it, also where several agents share the host (the group's requests reach them all).
    std::map<std::string, int> unicast;
    for (bool bStop = false; !bStop;) {
      if (nSocket < 0) nSocket = open(&sLastFault);
      if (nSocket >= 0) join(nSocket, &joined);
      const std::vector<std::string> served = takeUpServedAddresses(&unicast);
      std::vector<pollfd> afd = {{m_aWake[0], POLLIN, 0}, {nSocket, POLLIN, 0}};
      for (const auto &[sAddress, nOne] : unicast) afd.push_back({nOne, POLLIN, 0});
      if (poll(afd.data(), afd.size(), 1000) <= 0) continue;
      char ac[16];
      for (ssize_t n = afd[0].revents != 0 ? read(m_aWake[0], ac, sizeof ac) : 0; n > 0; --n) {
        bStop = bStop || ac[n - 1] == kStop;
      }
      // The group's socket last: requests sent to this address before one to the group are served before it.
      for (size_t i = afd.size() - 1; !bStop && i >= 1; --i) {
        if (afd[i].fd >= 0 && afd[i].revents != 0) serve(afd[i].fd, served);
      }
    }
    if (nSocket >= 0) close(nSocket);
    for (const auto &[sAddress, nOne] : unicast) close(nOne);
  }

  // The addresses the registrations name, each with its socket open where it can be.
  static std::vector<std::string> takeUpServedAddresses(std::map<std::string, int> *pUnicast) {
    std::vector<std::string> served;
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      served = servedAddresses();
    }
    for (auto it = pUnicast->begin(); it != pUnicast->end();) {
      if (std::find(served.begin(), served.end(), it->first) != served.end()) {
        ++it;
        continue;
      }
      close(it->second);
      it = pUnicast->erase(it);
    }
    for (const std::string &sAddress : served) {
      if (pUnicast->count(sAddress) != 0) continue;
      std::string sFault;
      const int nSocket = open(&sFault, sAddress.c_str());
      if (nSocket >= 0) (*pUnicast)[sAddress] = nSocket;
    }
    return served;
  }

  // On the port at pcAddress, or at every address of the host.
  static int open(std::string *psLastFault, const char *pcAddress = nullptr) {
    const int nSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int nOne = 1;
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(g_u16Port.load());
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    if (pcAddress != nullptr) inet_pton(AF_INET, pcAddress, &addr.sin_addr);
    if (nSocket >= 0 && setsockopt(nSocket, SOL_SOCKET, SO_REUSEADDR, &nOne, sizeof nOne) == 0 &&
        setsockopt(nSocket, IPPROTO_IP, IP_PKTINFO, &nOne, sizeof nOne) == 0 &&
        bind(nSocket, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0) {
      psLastFault->clear();
      return nSocket;
    }
    // Said once, then tried again every second quietly.
    const std::string sFault = std::strerror(errno);
    if (sFault != *psLastFault) {
      logLine("SLP: the service agent cannot use port %u: %s", g_u16Port.load(), sFault.c_str());
      *psLastFault = sFault;
    }
    if (nSocket >= 0) close(nSocket);
    return -1;
  }

  // Joins the group on interfaces that came up since; ones that went away lost their membership with them.
  static void join(int nSocket, std::set<unsigned> *pJoined) {
    std::set<unsigned> present;
    ifaddrs *pList = nullptr;
    if (getifaddrs(&pList) != 0) return;
    for (ifaddrs *p = pList; p != nullptr; p = p->ifa_next) {
      if ((p->ifa_flags & IFF_UP) == 0 || (p->ifa_flags & IFF_MULTICAST) == 0) continue;
      const unsigned uIndex = if_nametoindex(p->ifa_name);
      if (uIndex == 0 || !present.insert(uIndex).second || pJoined->count(uIndex) != 0) continue;
      ip_mreqn req = {};
      inet_pton(AF_INET, kGroup, &req.imr_multiaddr);
      req.imr_ifindex = static_cast<int>(uIndex);
      if (setsockopt(nSocket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &req, sizeof req) == 0 || errno == EADDRINUSE) {
        pJoined->insert(uIndex);
      }
    }
    freeifaddrs(pList);
    std::erase_if(*pJoined, [&](unsigned u) { return present.count(u) == 0; });
  }

  // served: the addresses this agent's registrations name, as the loop took them up.
  static void serve(int nSocket, const std::vector<std::string> &served) {
    uint8_t au8[65536];
    sockaddr_in from = {};
    iovec iov = {au8, sizeof au8};
    alignas(cmsghdr) char acControl[256];
    msghdr msg = {};
    msg.msg_name = &from;
    msg.msg_namelen = sizeof from;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = acControl;
    msg.msg_controllen = sizeof acControl;
    const ssize_t ssz = recvmsg(nSocket, &msg, 0);
    if (ssz < 0) return;
    bool bMulticast = false;
    std::string sTo;  // the address a request was sent to
    for (cmsghdr *p = CMSG_FIRSTHDR(&msg); p != nullptr; p = CMSG_NXTHDR(&msg, p)) {
      if (p->cmsg_level == IPPROTO_IP && p->cmsg_type == IP_PKTINFO) {
        in_pktinfo info;
        std::memcpy(&info, CMSG_DATA(p), sizeof info);
        bMulticast = IN_MULTICAST(ntohl(info.ipi_addr.s_addr));
        sTo = dotted(info.ipi_addr);
      }
    }
    const std::string sFrom = dotted(from.sin_addr);
    SlpMessage request;
    std::string sReason;
    if ((msg.msg_flags & MSG_TRUNC) != 0 || !SLP_bDecode(au8, static_cast<size_t>(ssz), &request, &sReason)) {
      if (sReason.empty()) sReason = "larger than any datagram";
      logLine("SLP: dropped a datagram from %s: %s", sFrom.c_str(), sReason.c_str());
      return;
    }
    if (request.u8Function != SLP_FN_SRVRQST && request.u8Function != SLP_FN_ATTRRQST &&
        request.u8Function != SLP_FN_SRVTYPERQST) {
      logLine("SLP: dropped a datagram from %s: function %u is no request", sFrom.c_str(), request.u8Function);
      return;
    }
    bMulticast = bMulticast || (request.u16Flags & kSlpFlagMulticast) != 0;
    SlpMessage reply;
    uint16_t u16Error = 0;
    bool bAnswer;
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      bAnswer = answer(request, &reply, &u16Error);
    }
    const bool bServed = !served.empty();
    const std::vector<std::string> own = bServed ? served : ownAddresses();
    // Agents that already answered are named in the request.
    for (const std::string &sOwn : own) {
      if (SLP_bListHolds(request.sPrList, sOwn)) return;
    }
    if (u16Error != 0) {
      logLine("SLP: request %u from %s refused with error %u", request.u16Xid, sFrom.c_str(), u16Error);
      reply = SlpMessage();
      reply.u8Function = static_cast<uint8_t>(request.u8Function + 1);
      reply.u16Xid = request.u16Xid;
      reply.sLang = request.sLang;
      reply.u16Error = u16Error;
    }
    // Silence on multicast unless there is something to say; a request to this address alone always hears.
    if (bMulticast && !bAnswer) return;
    const std::string sDatagram = SLP_sEncode(reply);
    // A request to one address is answered from it; one to the group from the address this agent serves.
    const std::string sSource = !bMulticast ? sTo : bServed ? own.front() : std::string();
    if (!sendReply(nSocket, sDatagram, from, sSource)) {
      logLine("SLP: no reply to %s: %s", sFrom.c_str(), std::strerror(errno));
    }
  }

  // From sSource when given (the requester lists responders by the address a reply comes from), else from the
  // address the host's routing picks.
  static bool sendReply(int nSocket, const std::string &sDatagram, const sockaddr_in &to, const std::string &sSource) {
    iovec iov = {const_cast<char *>(sDatagram.data()), sDatagram.size()};
    msghdr msg = {};
    msg.msg_name = const_cast<sockaddr_in *>(&to);
    msg.msg_namelen = sizeof to;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    alignas(cmsghdr) char acControl[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    if (!sSource.empty()) {
      in_pktinfo info = {};
      inet_pton(AF_INET, sSource.c_str(), &info.ipi_spec_dst);
      msg.msg_control = acControl;
      msg.msg_controllen = sizeof acControl;
      cmsghdr *p = CMSG_FIRSTHDR(&msg);
      p->cmsg_level = IPPROTO_IP;
      p->cmsg_type = IP_PKTINFO;
      p->cmsg_len = CMSG_LEN(sizeof info);
      std::memcpy(CMSG_DATA(p), &info, sizeof info);
    }
    return sendmsg(nSocket, &msg, 0) >= 0;
  }

  std::mutex m_mutex;
  std::thread m_thread;
  int m_aWake[2] = {-1, -1};
};

Agent g_agent;

// One request from the user agent: to the handle's associated address, or to the group in rounds with the
// responders so far. pfTake gets every well-formed reply to it.
template <typename Take>
SLPError request(Handle &handle, SlpMessage message, Take pfTake) {
  const std::string sTo = handle.sUnicast;
  handle.sUnicast.clear();
  const bool bMulticast = sTo.empty();
  sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons(g_u16Port.load());
  if (inet_pton(AF_INET, bMulticast ? kGroup : sTo.c_str(), &to.sin_addr) != 1) return SLP_PARAMETER_BAD;
  const int nSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (nSocket < 0) {
    logLine("SLP: no socket for a request: %s", std::strerror(errno));
    return SLP_NETWORK_INIT_FAILED;
  }
  message.u16Xid = g_u16Xid.fetch_add(1);
  message.sLang = handle.sLang;
  message.sScopes = kScope;
  message.u16Flags = bMulticast ? kSlpFlagMulticast : 0;
  const uint8_t u8Reply = static_cast<uint8_t>(message.u8Function + 1);
  std::set<std::string> responders;
  // Off the caller's stack: tasks may have small ones.
  std::vector<uint8_t> buffer(65536);
  SLPError err = bMulticast ? SLP_OK : SLP_NETWORK_TIMED_OUT;
  bool bSent = false;
  const int nRounds = bMulticast ? kRounds : kUnicastTries;
  for (int nRound = 0; nRound < nRounds; ++nRound) {
    const std::string sDatagram = SLP_sEncode(message);
    if (sendto(nSocket, sDatagram.data(), sDatagram.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to) < 0) {
      logLine("SLP: request %u to %s not sent: %s", message.u16Xid, bMulticast ? kGroup : sTo.c_str(),
              std::strerror(errno));
      if (!bSent) err = bMulticast ? SLP_OK : SLP_NETWORK_ERROR;
      break;
    }
    bSent = true;
    bool bNew = false, bDone = false;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(kRoundMs);
    for (Clock::time_point now = Clock::now(); now < end && !bDone; now = Clock::now()) {
      pollfd fd = {nSocket, POLLIN, 0};
      const int nWait = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count());
      if (poll(&fd, 1, nWait + 1) <= 0) continue;
      sockaddr_in from = {};
      socklen_t len = sizeof from;
      const ssize_t ssz = recvfrom(nSocket, buffer.data(), buffer.size(), MSG_TRUNC,
                                   reinterpret_cast<sockaddr *>(&from), &len);
      if (ssz < 0) continue;
      const std::string sFrom = dotted(from.sin_addr);
      SlpMessage reply;
      std::string sReason;
      if (static_cast<size_t>(ssz) > buffer.size()) {
        sReason = "larger than any datagram";
      } else if (!bMulticast && from.sin_addr.s_addr != to.sin_addr.s_addr) {
        sReason = "the request went to " + sTo + " alone";
      } else if (SLP_bDecode(buffer.data(), static_cast<size_t>(ssz), &reply, &sReason)) {
        if (reply.u8Function != u8Reply) {
          sReason = "function " + std::to_string(reply.u8Function) + " does not answer the request";
        } else if (reply.u16Xid != message.u16Xid) {
          sReason = "XID " + std::to_string(reply.u16Xid) + " is not the request's";
        }
      }
      if (!sReason.empty()) {
        logLine("SLP: dropped a datagram from %s: %s", sFrom.c_str(), sReason.c_str());
        continue;
      }
      if (!bMulticast) {
        if (reply.u16Error != 0) {
          err = static_cast<SLPError>(-static_cast<int>(reply.u16Error));
        } else {
          err = SLP_OK;
          pfTake(reply);
        }
        bDone = true;
      } else if (responders.insert(sFrom).second) {
        bNew = true;
        if (reply.u16Error == 0) {
          pfTake(reply);
        } else {
          logLine("SLP: %s answered request %u with error %u", sFrom.c_str(), message.u16Xid, reply.u16Error);
        }
      }
    }
    if (bDone || (bMulticast && nRound > 0 && !bNew)) break;
    if (bMulticast) {
      message.sPrList.clear();
      for (const std::string &s : responders) {
        if (message.sPrList.size() + s.size() + 1 > 1000) break;  // the request must stay one datagram
        if (!message.sPrList.empty()) message.sPrList += ',';
        message.sPrList += s;
      }
    }
  }
  close(nSocket);
  return err;
}

// A request to the network, and for the group this process's own registrations too, whether or not the group
// loops back.
template <typename Take>
SLPError ask(Handle &handle, const SlpMessage &message, Take take) {
  if (handle.sUnicast.empty()) {
    SlpMessage own, local = message;
    local.sScopes = kScope;
    uint16_t u16Error = 0;
    std::lock_guard<std::mutex> lock(g_mutex);
    if (answer(local, &own, &u16Error)) take(own);
  }
  return request(handle, message, take);
}

// No scope list means the one scope there is.
bool served(const char *pcScopeList) {
  return pcScopeList == nullptr || *pcScopeList == '\0' || SLP_bListHolds(pcScopeList, kScope);
}

// Runs fn on the handle unless it is already busy (a callback calling back into its own handle).
template <typename Fn>
SLPError onHandle(SLPHandle hSLP, Fn fn) {
  Handle *pHandle = static_cast<Handle *>(hSLP);
  if (pHandle == nullptr) return SLP_PARAMETER_BAD;
  if (pHandle->bInUse) return SLP_HANDLE_IN_USE;
  pHandle->bInUse = true;
  const SLPError err = fn(*pHandle);
  pHandle->bInUse = false;
  return err;
}

// A copy in the caller's allocator, freed with SLPFree.
char *copy(const std::string &s) {
  char *pc = static_cast<char *>(allocate(s.size() + 1));
  if (pc != nullptr) std::memcpy(pc, s.c_str(), s.size() + 1);
  return pc;
}

}  // namespace

extern "C" {

SLPError SLPOpen(const char *pcLang, SLPBoolean isAsync, SLPHandle *phSLP) {
  if (phSLP == nullptr) return SLP_PARAMETER_BAD;
  *phSLP = nullptr;
  if (isAsync) return SLP_NOT_IMPLEMENTED;
  Handle *pHandle = new (std::nothrow) Handle;
  if (pHandle == nullptr) return SLP_MEMORY_ALLOC_FAILED;
  pHandle->sLang = pcLang != nullptr && *pcLang != '\0' ? pcLang : "en";
  g_agent.start();
  *phSLP = pHandle;
  return SLP_OK;
}

void SLPClose(SLPHandle hSLP) { delete static_cast<Handle *>(hSLP); }

SLPError SLPReg(SLPHandle hSLP, const char *pcSrvURL, unsigned short usLifetime, const char *, const char *pcAttrs,
                SLPBoolean fresh, SLPRegReport callback, void *pvCookie) {
  return onHandle(hSLP, [&](Handle &handle) {
    SLPError err = SLP_OK;
    const std::string sType = pcSrvURL != nullptr ? SLP_sTypeOfUrl(pcSrvURL) : "";
    std::vector<SlpAttrTerm> terms;
    if (sType.empty() || usLifetime == 0 || callback == nullptr) {
      err = SLP_PARAMETER_BAD;
    } else if (pcAttrs != nullptr && !SLP_bSplitAttrs(pcAttrs, &terms)) {
      err = SLP_PARSE_ERROR;
    } else {
      std::lock_guard<std::mutex> lock(g_mutex);
      dropExpired();
      auto it = std::find_if(g_table.begin(), g_table.end(), [&](const Registration &r) { return r.sUrl == pcSrvURL; });
      if (it == g_table.end() && !fresh) {
        err = SLP_INVALID_UPDATE;
      } else {
        if (it == g_table.end()) it = g_table.insert(g_table.end(), Registration());
        it->sUrl = pcSrvURL;
        it->sType = sType;
        it->sAttrs = pcAttrs != nullptr ? pcAttrs : "";
        it->sLang = handle.sLang;
        it->u16Lifetime = usLifetime;
        it->expiry = Clock::now() + std::chrono::seconds(usLifetime);
      }
    }
    if (err == SLP_OK) g_agent.refresh();
    if (callback != nullptr) callback(hSLP, err, pvCookie);
    return err;
  });
}

SLPError SLPDereg(SLPHandle hSLP, const char *pcSrvURL, SLPRegReport callback, void *pvCookie) {
  return onHandle(hSLP, [&](Handle &) {
    SLPError err = SLP_OK;
    if (pcSrvURL == nullptr || callback == nullptr) {
      err = SLP_PARAMETER_BAD;
    } else {
      std::lock_guard<std::mutex> lock(g_mutex);
      if (std::erase_if(g_table, [&](const Registration &r) { return r.sUrl == pcSrvURL; }) == 0) {
        err = SLP_INVALID_REGISTRATION;
      }
    }
    if (callback != nullptr) callback(hSLP, err, pvCookie);
    return err;
  });
}

SLPError SLPFindSrvs(SLPHandle hSLP, const char *pcServiceType, const char *pcScopeList, const char *pcSearchFilter,
                     SLPSrvURLCallback callback, void *pvCookie) {
  return onHandle(hSLP, [&](Handle &handle) {
    if (pcServiceType == nullptr || *pcServiceType == '\0' || callback == nullptr) return SLP_PARAMETER_BAD;
    if (!served(pcScopeList)) return SLP_SCOPE_NOT_SUPPORTED;
    const std::string sFilter = pcSearchFilter != nullptr ? pcSearchFilter : "";
    if (SLP_nMatchFilter(sFilter, "") < 0) return SLP_PARSE_ERROR;
    SlpMessage message;
    message.u8Function = SLP_FN_SRVRQST;
    message.sTarget = pcServiceType;
    message.sPredicate = sFilter;
    std::vector<SlpUrlEntry> found;
    std::set<std::string> seen;
    auto take = [&](const SlpMessage &reply) {
      for (const SlpUrlEntry &e : reply.urls) {
        if (seen.insert(e.sUrl).second) found.push_back(e);
      }
    };
    const SLPError err = ask(handle, message, take);
    if (err != SLP_OK) {
      callback(hSLP, nullptr, 0, err, pvCookie);
      return err;
    }
    for (const SlpUrlEntry &e : found) {
      if (!callback(hSLP, e.sUrl.c_str(), e.u16Lifetime, SLP_OK, pvCookie)) return SLP_OK;
    }
    callback(hSLP, nullptr, 0, SLP_LAST_CALL, pvCookie);
    return SLP_OK;
  });
}

SLPError SLPFindAttrs(SLPHandle hSLP, const char *pcURLOrServiceType, const char *pcScopeList, const char *pcAttrIds,
                      SLPAttrCallback callback, void *pvCookie) {
  return onHandle(hSLP, [&](Handle &handle) {
    if (pcURLOrServiceType == nullptr || *pcURLOrServiceType == '\0' || callback == nullptr) {
      return SLP_PARAMETER_BAD;
    }
    if (!served(pcScopeList)) return SLP_SCOPE_NOT_SUPPORTED;
    SlpMessage message;
    message.u8Function = SLP_FN_ATTRRQST;
    message.sTarget = pcURLOrServiceType;
    message.sPredicate = pcAttrIds != nullptr ? pcAttrIds : "";
    std::vector<std::string> lists;
    auto take = [&](const SlpMessage &reply) {
      if (std::find(lists.begin(), lists.end(), reply.sList) == lists.end()) lists.push_back(reply.sList);
    };
    const SLPError err = ask(handle, message, take);
    if (err != SLP_OK) {
      callback(hSLP, nullptr, err, pvCookie);
      return err;
    }
    for (const std::string &s : lists) {
      if (!callback(hSLP, s.c_str(), SLP_OK, pvCookie)) return SLP_OK;
    }
    callback(hSLP, nullptr, SLP_LAST_CALL, pvCookie);
    return SLP_OK;
  });
}

SLPError SLPFindSrvTypes(SLPHandle hSLP, const char *pcNamingAuthority, const char *pcScopeList,
                         SLPSrvTypeCallback callback, void *pvCookie) {
  return onHandle(hSLP, [&](Handle &handle) {
    if (callback == nullptr) return SLP_PARAMETER_BAD;
    if (!served(pcScopeList)) return SLP_SCOPE_NOT_SUPPORTED;
    SlpMessage message;
    message.u8Function = SLP_FN_SRVTYPERQST;
    message.bAllAuthorities = pcNamingAuthority != nullptr && std::strcmp(pcNamingAuthority, "*") == 0;
    message.sAuthority = pcNamingAuthority != nullptr && !message.bAllAuthorities ? pcNamingAuthority : "";
    std::vector<std::string> types;
    auto take = [&](const SlpMessage &reply) {
      std::string_view sv = reply.sList;
      for (;;) {
        const size_t szComma = sv.find(',');
        const std::string s(SLP_svTrim(sv.substr(0, szComma)));
        if (!s.empty() && std::find(types.begin(), types.end(), s) == types.end()) types.push_back(s);
        if (szComma == std::string_view::npos) break;
        sv.remove_prefix(szComma + 1);
      }
    };
    const SLPError err = ask(handle, message, take);
    if (err != SLP_OK) {
      callback(hSLP, nullptr, err, pvCookie);
      return err;
    }
    std::string sList;
    for (const std::string &s : types) sList += (sList.empty() ? "" : ",") + s;
    if (!types.empty() && !callback(hSLP, sList.c_str(), SLP_OK, pvCookie)) return SLP_OK;
    callback(hSLP, nullptr, SLP_LAST_CALL, pvCookie);
    return SLP_OK;
  });
}

SLPError SLPAssociateIP(SLPHandle hSLP, const char *pcUnicastIP) {
  Handle *pHandle = static_cast<Handle *>(hSLP);
  in_addr addr = {};
  if (pHandle == nullptr || pcUnicastIP == nullptr || inet_pton(AF_INET, pcUnicastIP, &addr) != 1) {
    return SLP_PARAMETER_BAD;
  }
  pHandle->sUnicast = pcUnicastIP;
  return SLP_OK;
}

SLPError SLPParseSrvURL(const char *pcSrvURL, SLPSrvURL **ppSrvURL) {
  if (pcSrvURL == nullptr || ppSrvURL == nullptr) return SLP_PARAMETER_BAD;
  *ppSrvURL = nullptr;
  const std::string_view svUrl = pcSrvURL;
  const size_t szScheme = svUrl.find("://");
  if (szScheme == std::string_view::npos || szScheme == 0) return SLP_PARSE_ERROR;
  const std::string_view svType = svUrl.substr(0, szScheme);
  std::string_view svRest = svUrl.substr(szScheme + 3);
  const size_t szPath = svRest.find('/');
  std::string_view svHostPort = svRest.substr(0, szPath);
  const std::string_view svPart = szPath == std::string_view::npos ? "" : svRest.substr(szPath);
  // The host is whatever precedes a ":port" (an address in brackets may hold colons of its own).
  std::string_view svHost = svHostPort;
  int nPort = 0;
  const size_t szBracket = svHostPort[0] == '[' ? svHostPort.find(']') : 0;
  const size_t szColon = szBracket == std::string_view::npos ? std::string_view::npos : svHostPort.find(':', szBracket);
  if (szColon != std::string_view::npos) {
    const std::string_view svPort = svHostPort.substr(szColon + 1);
    if (svPort.empty() || svPort.size() > 5) return SLP_PARSE_ERROR;
    for (char c : svPort) {
      if (c < '0' || c > '9') return SLP_PARSE_ERROR;
      nPort = nPort * 10 + (c - '0');
    }
    if (nPort > 65535) return SLP_PARSE_ERROR;
    svHost = svHostPort.substr(0, szColon);
  }
  if (svHost.empty()) return SLP_PARSE_ERROR;
  // One block: the record, then its strings.
  const size_t szStrings = svType.size() + svHost.size() + svPart.size() + 4;
  char *pcBlock = static_cast<char *>(allocate(sizeof(SLPSrvURL) + szStrings));
  if (pcBlock == nullptr) return SLP_MEMORY_ALLOC_FAILED;
  SLPSrvURL *p = reinterpret_cast<SLPSrvURL *>(pcBlock);
  char *pc = pcBlock + sizeof(SLPSrvURL);
  auto put = [&](std::string_view sv) {
    char *pcStart = pc;
    std::memcpy(pc, sv.data(), sv.size());
    pc[sv.size()] = '\0';
    pc += sv.size() + 1;
    return pcStart;
  };
  p->s_pcSrvType = put(svType);
  p->s_pcHost = put(svHost);
  p->s_iPort = nPort;
  p->s_pcNetFamily = put("");
  p->s_pcSrvPart = put(svPart);
  *ppSrvURL = p;
  return SLP_OK;
}

SLPError SLPParseAttrs(const char *pcAttrList, const char *pcAttrId, char **ppcAttrVal) {
  if (pcAttrList == nullptr || pcAttrId == nullptr || ppcAttrVal == nullptr) return SLP_PARAMETER_BAD;
  *ppcAttrVal = nullptr;
  std::string sValue;
  if (!SLP_bFindAttr(pcAttrList, pcAttrId, &sValue)) return SLP_PARSE_ERROR;
  *ppcAttrVal = copy(sValue);
  return *ppcAttrVal != nullptr ? SLP_OK : SLP_MEMORY_ALLOC_FAILED;
}

void SLPFree(void *pvMem) {
  if (pvMem == nullptr) return;
  void (*pf)(void *);
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    pf = g_hooks.pfFree;
  }
  if (pf != nullptr) {
    pf(pvMem);
  } else {
    std::free(pvMem);
  }
}

void SLPSetHooks(const SLPHooks *pHooks) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_hooks = pHooks != nullptr ? *pHooks : SLPHooks{nullptr, nullptr, nullptr};
}

void SLPSetPort(unsigned short usPort) { g_u16Port = usPort; }

void SLPShutdown(void) {
  g_agent.stop();
  std::lock_guard<std::mutex> lock(g_mutex);
  g_table.clear();
}

}  // extern "C"
