// The calls in one process, inside a network namespace of the test's own: registrations, searches over the
// group and to one address, and the service agent's answers to requests made by hand.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "namespaces.h"
#include "slp/slp.h"
#include "slp/slp_wire.h"

namespace {

const char *const kOwn = "198.18.0.2";
const char *const kGroup = "239.255.255.253";
const char *const kClientUrl = "service:client.dravemont://198.18.0.2:49152/base";
const char *const kClientAttrs =
    "(service=client),(instance=base),(address=198.18.0.2),(port=49152),(unitname=Sea Bee), (unitmodel=11), "
    "(macaddress=00:11:22:33:44:55)";
const char *const kAccUrl = "service:ethacc.dravemont:1234://198.18.0.2:50001/base";
const char *const kAccAttrs = "(service=ethacc),(instance=base),(address=198.18.0.2),(port=50001),";
const char *const kNavUrl = "service:nav.dravemont://198.18.0.2:0/NULL";
const char *const kNavAttrs = "(service=nav),(instance=NULL),(address=198.18.0.2),(queue=NAV),";
const char *const kUpdateUrl = "service:ethhost.dravemont:update://198.18.0.2,50001";

std::mutex g_logMutex;
std::vector<std::string> g_log;
void keepLog(const char *pcLine) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_log.push_back(pcLine);
}
std::vector<std::string> logged() {
  std::lock_guard<std::mutex> lock(g_logMutex);
  return g_log;
}

void report(SLPHandle, SLPError err, void *pvCookie) { *static_cast<SLPError *>(pvCookie) = err; }

SLPError reg(SLPHandle h, const char *pcUrl, const char *pcAttrs, SLPBoolean fresh = SLP_TRUE) {
  SLPError err = SLP_INTERNAL_SYSTEM_ERROR;
  const SLPError result = SLPReg(h, pcUrl, 65535, "", pcAttrs, fresh, report, &err);
  EXPECT_EQ(result, err) << pcUrl;
  return err;
}

// Every callback of a search, in order: URL and lifetime, or the code.
struct Calls {
  std::vector<std::string> calls;
  std::function<void()> inside;  // run in the first callback
};
SLPBoolean onUrl(SLPHandle, const char *pcUrl, unsigned short usLifetime, SLPError err, void *pvCookie) {
  Calls *p = static_cast<Calls *>(pvCookie);
  if (p->inside) {
    p->inside();
    p->inside = nullptr;
  }
  p->calls.push_back(err == SLP_OK ? std::string(pcUrl) + " " + std::to_string(usLifetime)
                                   : "code " + std::to_string(err));
  return SLP_TRUE;
}
SLPBoolean onList(SLPHandle, const char *pcList, SLPError err, void *pvCookie) {
  static_cast<Calls *>(pvCookie)->calls.push_back(err == SLP_OK ? std::string(pcList)
                                                                : "code " + std::to_string(err));
  return SLP_TRUE;
}

std::vector<std::string> find(SLPHandle h, const char *pcType, const char *pcFilter, SLPError *pErr = nullptr) {
  Calls c;
  const SLPError err = SLPFindSrvs(h, pcType, "", pcFilter, onUrl, &c);
  if (pErr != nullptr) *pErr = err;
  return c.calls;
}

std::string withLife(const char *pcUrl) { return std::string(pcUrl) + " 65535"; }
const std::string kLast = "code 1";

// Runs the test's body inside a namespace that has this process's address, with the agent started there and
// stopped (registrations forgotten) at the end.
class SlpApi : public ::testing::Test {
 protected:
  void inNamespace(const std::function<void()> &body) {
    if (!m_spaces.permitted()) GTEST_SKIP() << m_spaces.error();
    ASSERT_TRUE(m_spaces.ready()) << m_spaces.error();
    ASSERT_TRUE(m_spaces.address(0, kOwn)) << m_spaces.error();
    {
      std::lock_guard<std::mutex> lock(g_logMutex);
      g_log.clear();
    }
    const SLPHooks hooks = {keepLog, nullptr, nullptr};
    SLPSetHooks(&hooks);
    m_spaces.in(0, [&] {
      body();
      SLPShutdown();
    });
    SLPSetHooks(nullptr);
  }
  NetNamespaces m_spaces;
};

TEST_F(SlpApi, SearchesFindEveryMatchingRegistrationOnceThenSayLastCall) {
  inNamespace([] {
    SLPHandle h = nullptr;
    ASSERT_EQ(SLPOpen("en", SLP_FALSE, &h), SLP_OK);
    ASSERT_EQ(reg(h, kClientUrl, kClientAttrs), SLP_OK);
    ASSERT_EQ(reg(h, kAccUrl, kAccAttrs), SLP_OK);
    ASSERT_EQ(reg(h, kNavUrl, kNavAttrs), SLP_OK);
    ASSERT_EQ(reg(h, kUpdateUrl, "(service=ethhost)"), SLP_OK);
    struct Case {
      const char *pcType, *pcFilter;
      std::vector<std::string> calls;
    } const cases[] = {
        {"service:client.dravemont", "", {withLife(kClientUrl), kLast}},
        {"service:ethacc.dravemont", "", {withLife(kAccUrl), kLast}},  // abstract type finds the concrete one
        {"service:ethacc.dravemont:1234", "", {withLife(kAccUrl), kLast}},
        {"service:ethacc.dravemont:99", "", {kLast}},
        {"service:ethhost.dravemont", "", {withLife(kUpdateUrl), kLast}},
        {"service:client.dravemont", "(&(instance=base)(address=198.18.0.2))", {withLife(kClientUrl), kLast}},
        {"service:client.dravemont", "(&(instance=base)(address=198.18.0.3))", {kLast}},
        {"service:client.dravemont", "(unit=11)", {kLast}},
        {"service:nav.dravemont", "(queue=NAV)", {withLife(kNavUrl), kLast}},
        {"service:gps.dravemont", "", {kLast}},
    };
    for (const Case &c : cases) EXPECT_EQ(find(h, c.pcType, c.pcFilter), c.calls) << c.pcType << " " << c.pcFilter;
    SLPError err = SLP_OK;
    EXPECT_TRUE(find(h, "service:client.dravemont", "(&(instance=base)", &err).empty());
    EXPECT_EQ(err, SLP_PARSE_ERROR);
    SLPClose(h);
  });
}

TEST_F(SlpApi, RegistrationsReplaceOutliveTheirHandleAndGoWithDeregistration) {
  inNamespace([] {
    SLPHandle h1 = nullptr, h2 = nullptr;
    ASSERT_EQ(SLPOpen("en", SLP_FALSE, &h1), SLP_OK);
    ASSERT_EQ(SLPOpen(nullptr, SLP_FALSE, &h2), SLP_OK);
    EXPECT_EQ(reg(h1, kNavUrl, "(service=nav),(old=1)"), SLP_OK);
    EXPECT_EQ(reg(h1, kNavUrl, kNavAttrs), SLP_OK);  // fresh again: replaces
    EXPECT_EQ(reg(h1, "service:x.dravemont://198.18.0.2:1/a", "(a=1)", SLP_FALSE), SLP_INVALID_UPDATE);
    EXPECT_EQ(reg(h1, "no url", "(a=1)"), SLP_PARAMETER_BAD);
    EXPECT_EQ(reg(h1, "service:x.dravemont://198.18.0.2:1/a", "(a=1"), SLP_PARSE_ERROR);
    SLPClose(h1);
    EXPECT_EQ(find(h2, "service:nav.dravemont", ""), (std::vector<std::string>{withLife(kNavUrl), kLast}));
    Calls attrs;
    ASSERT_EQ(SLPFindAttrs(h2, kNavUrl, "", "", onList, &attrs), SLP_OK);
    EXPECT_EQ(attrs.calls, (std::vector<std::string>{kNavAttrs, kLast}));
    Calls queue;
    ASSERT_EQ(SLPFindAttrs(h2, kNavUrl, "", "queue", onList, &queue), SLP_OK);
    EXPECT_EQ(queue.calls, (std::vector<std::string>{"(queue=NAV)", kLast}));
    SLPError err = SLP_INTERNAL_SYSTEM_ERROR;
    EXPECT_EQ(SLPDereg(h2, kNavUrl, report, &err), SLP_OK);
    EXPECT_EQ(err, SLP_OK);
    EXPECT_EQ(SLPDereg(h2, kNavUrl, report, &err), SLP_INVALID_REGISTRATION);
    EXPECT_EQ(err, SLP_INVALID_REGISTRATION);
    EXPECT_EQ(find(h2, "service:nav.dravemont", ""), (std::vector<std::string>{kLast}));
    SLPClose(h2);
  });
}

TEST_F(SlpApi, ARegistrationLapsesWhenItsLifetimeEnds) {
  inNamespace([] {
    SLPHandle h = nullptr;
    ASSERT_EQ(SLPOpen("en", SLP_FALSE, &h), SLP_OK);
    SLPError err = SLP_INTERNAL_SYSTEM_ERROR;
    ASSERT_EQ(SLPReg(h, kClientUrl, 2, "", kClientAttrs, SLP_TRUE, report, &err), SLP_OK);
    EXPECT_EQ(find(h, "service:client.dravemont", ""),
              (std::vector<std::string>{std::string(kClientUrl) + " 2", kLast}));
    // The deadline only bounds a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (find(h, "service:client.dravemont", "").size() != 1 && std::chrono::steady_clock::now() < deadline) {
    }
    EXPECT_EQ(find(h, "service:client.dravemont", ""), (std::vector<std::string>{kLast}));
    SLPClose(h);
  });
}

TEST_F(SlpApi, ServiceTypesOfTheNamingAuthorityComeOnceInOneList) {
  inNamespace([] {
    SLPHandle h = nullptr;
    ASSERT_EQ(SLPOpen("en", SLP_FALSE, &h), SLP_OK);
    ASSERT_EQ(reg(h, kClientUrl, kClientAttrs), SLP_OK);
    ASSERT_EQ(reg(h, "service:client.dravemont://198.18.0.2:49152/aux", kClientAttrs), SLP_OK);
    ASSERT_EQ(reg(h, kAccUrl, kAccAttrs), SLP_OK);
    ASSERT_EQ(reg(h, "service:printer.other://198.18.0.2:1/x", "(a=1)"), SLP_OK);
    Calls types;
    ASSERT_EQ(SLPFindSrvTypes(h, "dravemont", "", onList, &types), SLP_OK);
    EXPECT_EQ(types.calls,
              (std::vector<std::string>{"service:client.dravemont,service:ethacc.dravemont:1234", kLast}));
    Calls none;
    ASSERT_EQ(SLPFindSrvTypes(h, "nobody", "", onList, &none), SLP_OK);
    EXPECT_EQ(none.calls, (std::vector<std::string>{kLast}));
    SLPClose(h);
  });
}

TEST_F(SlpApi, ASearchSentToOneAddressIsAnsweredByItsAgentAlone) {
  inNamespace([] {
    SLPHandle h = nullptr;
    ASSERT_EQ(SLPOpen("en", SLP_FALSE, &h), SLP_OK);
    ASSERT_EQ(reg(h, kClientUrl, kClientAttrs), SLP_OK);
    ASSERT_EQ(SLPAssociateIP(h, "not an address"), SLP_PARAMETER_BAD);
    ASSERT_EQ(SLPAssociateIP(h, kOwn), SLP_OK);
    EXPECT_EQ(find(h, "service:client.dravemont", "(&(instance=base)(address=198.18.0.2))"),
              (std::vector<std::string>{withLife(kClientUrl), kLast}));
    ASSERT_EQ(SLPAssociateIP(h, kOwn), SLP_OK);
    EXPECT_EQ(find(h, "service:gps.dravemont", ""), (std::vector<std::string>{kLast}));
    // Nobody answers at another address.
    ASSERT_EQ(SLPAssociateIP(h, "198.18.0.9"), SLP_OK);
    SLPError err = SLP_OK;
    EXPECT_EQ(find(h, "service:client.dravemont", "", &err), (std::vector<std::string>{"code -19"}));
    EXPECT_EQ(err, SLP_NETWORK_TIMED_OUT);
    // The address counted for that one request only.
    EXPECT_EQ(find(h, "service:client.dravemont", ""), (std::vector<std::string>{withLife(kClientUrl), kLast}));
    SLPClose(h);
  });
}

TEST_F(SlpApi, ACallbackMayUseAnotherHandleButNotItsOwn) {
  inNamespace([] {
    SLPHandle h1 = nullptr, h2 = nullptr;
    ASSERT_EQ(SLPOpen("en", SLP_FALSE, &h1), SLP_OK);
    ASSERT_EQ(SLPOpen("en", SLP_FALSE, &h2), SLP_OK);
    ASSERT_EQ(reg(h1, kClientUrl, kClientAttrs), SLP_OK);
    Calls outer, inner;
    SLPError errOwn = SLP_OK, errOther = SLP_INTERNAL_SYSTEM_ERROR;
    outer.inside = [&] {
      errOwn = SLPFindSrvs(h1, "service:client.dravemont", "", "", onUrl, &inner);
      errOther = SLPFindAttrs(h2, kClientUrl, "", "", onList, &inner);
    };
    ASSERT_EQ(SLPFindSrvs(h1, "service:client.dravemont", "", "", onUrl, &outer), SLP_OK);
    EXPECT_EQ(errOwn, SLP_HANDLE_IN_USE);
    EXPECT_EQ(errOther, SLP_OK);
    EXPECT_EQ(inner.calls, (std::vector<std::string>{kClientAttrs, kLast}));
    EXPECT_EQ(outer.calls, (std::vector<std::string>{withLife(kClientUrl), kLast}));
    SLPHandle hAsync = nullptr;
    EXPECT_EQ(SLPOpen("en", SLP_TRUE, &hAsync), SLP_NOT_IMPLEMENTED);
    SLPClose(h1);
    SLPClose(h2);
  });
}

// Requests made by hand to the agent: a socket of the test's own, and the replies it gets.
class Asker {
 public:
  Asker() {
    m_nSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in any = {};
    any.sin_family = AF_INET;
    bind(m_nSocket, reinterpret_cast<sockaddr *>(&any), sizeof any);
  }
  ~Asker() { close(m_nSocket); }
  void send(const std::string &sDatagram, const char *pcTo) {
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(427);
    inet_pton(AF_INET, pcTo, &to.sin_addr);
    ASSERT_EQ(sendto(m_nSocket, sDatagram.data(), sDatagram.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to),
              static_cast<ssize_t>(sDatagram.size()));
  }
  // The next reply; false after the deadline, which only bounds a hang.
  bool reply(SlpMessage *pReply) {
    pollfd fd = {m_nSocket, POLLIN, 0};
    if (poll(&fd, 1, 30000) != 1) return false;
    uint8_t au8[2000];
    const ssize_t ssz = recv(m_nSocket, au8, sizeof au8, 0);
    std::string sReason;
    return ssz > 0 && SLP_bDecode(au8, static_cast<size_t>(ssz), pReply, &sReason);
  }

 private:
  int m_nSocket = -1;
};

SlpMessage serviceRequest(uint16_t u16Xid, const char *pcType, const char *pcPrList = "") {
  SlpMessage m;
  m.u8Function = SLP_FN_SRVRQST;
  m.u16Xid = u16Xid;
  m.sLang = "en";
  m.sPrList = pcPrList;
  m.sTarget = pcType;
  m.sScopes = "DEFAULT";
  return m;
}

TEST_F(SlpApi, TheAgentIsSilentOnTheGroupWithoutAnAnswerAndDropsMalformedDatagramsWithAReason) {
  inNamespace([] {
    SLPHandle h = nullptr;
    ASSERT_EQ(SLPOpen("en", SLP_FALSE, &h), SLP_OK);
    ASSERT_EQ(reg(h, kClientUrl, kClientAttrs), SLP_OK);
    Asker asker;
    // Each request the agent must not answer is followed by one it answers: datagrams are served in order, so
    // the reply that comes is the second's when the first was passed over.
    struct Case {
      const char *pcName;
      std::string sSilent;
      const char *pcTo;
    };
    std::string sBad = SLP_sEncode(serviceRequest(1, "service:client.dravemont"));
    sBad[17] = 0x7F;  // the previous-responder list's length runs past the end
    SlpMessage stray = serviceRequest(5, "");
    stray.u8Function = SLP_FN_SRVRPLY;
    SlpMessage otherScope = serviceRequest(4, "service:client.dravemont");
    otherScope.sScopes = "ENGINE";
    const Case cases[] = {
        {"no match on the group", SLP_sEncode(serviceRequest(2, "service:gps.dravemont")), kGroup},
        {"own address among the previous responders",
         SLP_sEncode(serviceRequest(3, "service:client.dravemont", "198.18.0.7,198.18.0.2")), kGroup},
        {"another scope on the group", SLP_sEncode(otherScope), kGroup},
        {"malformed", sBad, kOwn},
        {"a reply", SLP_sEncode(stray), kOwn},
    };
    uint16_t u16Xid = 100;
    for (const Case &c : cases) {
      asker.send(c.sSilent, c.pcTo);
      asker.send(SLP_sEncode(serviceRequest(++u16Xid, "service:client.dravemont", "198.18.0.7")), kGroup);
      SlpMessage reply;
      ASSERT_TRUE(asker.reply(&reply)) << c.pcName << ::testing::PrintToString(logged());
      EXPECT_EQ(reply.u16Xid, u16Xid) << c.pcName;
      EXPECT_EQ(reply.u8Function, SLP_FN_SRVRPLY) << c.pcName;
      ASSERT_EQ(reply.urls.size(), 1u) << c.pcName;
      EXPECT_EQ(reply.urls[0].sUrl, kClientUrl);
      EXPECT_EQ(reply.urls[0].u16Lifetime, 65535);
      EXPECT_EQ(reply.sLang, "en");
    }
    const std::vector<std::string> lines = logged();
    auto said = [&](const std::string &s) {
      for (const std::string &line : lines) {
        if (line.find(s) != std::string::npos) return true;
      }
      return false;
    };
    EXPECT_TRUE(said("SLP: dropped a datagram from 198.18.0.2: previous-responder list runs past the message end"));
    EXPECT_TRUE(said("SLP: dropped a datagram from 198.18.0.2: function 2 is no request"));
    // To this address alone, a request hears even when nothing matches or the scope is not served.
    struct Direct {
      SlpMessage request;
      uint16_t u16Error;
    };
    otherScope.u16Xid = 200;
    const Direct direct[] = {{serviceRequest(201, "service:gps.dravemont"), 0}, {otherScope, 4}};
    for (const Direct &d : direct) {
      asker.send(SLP_sEncode(d.request), kOwn);
      SlpMessage reply;
      ASSERT_TRUE(asker.reply(&reply));
      EXPECT_EQ(reply.u16Xid, d.request.u16Xid);
      EXPECT_EQ(reply.u16Error, d.u16Error);
      EXPECT_TRUE(reply.urls.empty());
    }
    SLPClose(h);
  });
}

TEST_F(SlpApi, RepliesThatDoNotAnswerTheRequestAreDroppedWithAReason) {
  inNamespace([] {
    // A responder of the test's own holds the port, so the agent of this process cannot have it.
    const uint16_t u16Port = 42700;
    const int nSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_port = htons(u16Port);
    ASSERT_EQ(bind(nSocket, reinterpret_cast<sockaddr *>(&at), sizeof at), 0);
    SLPSetPort(u16Port);
    SLPHandle h = nullptr;
    ASSERT_EQ(SLPOpen("en", SLP_FALSE, &h), SLP_OK);
    std::thread responder([nSocket] {
      pollfd fd = {nSocket, POLLIN, 0};
      if (poll(&fd, 1, 30000) != 1) return;
      uint8_t au8[2000];
      sockaddr_in from = {};
      socklen_t len = sizeof from;
      const ssize_t ssz = recvfrom(nSocket, au8, sizeof au8, 0, reinterpret_cast<sockaddr *>(&from), &len);
      SlpMessage request;
      std::string sReason;
      if (ssz <= 0 || !SLP_bDecode(au8, static_cast<size_t>(ssz), &request, &sReason)) return;
      SlpMessage reply;
      reply.u8Function = SLP_FN_SRVRPLY;
      reply.u16Xid = request.u16Xid;
      reply.sLang = "en";
      reply.urls = {{65535, kClientUrl}};
      SlpMessage otherXid = reply, otherFunction = reply;
      otherXid.u16Xid = static_cast<uint16_t>(request.u16Xid + 1);
      otherFunction.u8Function = SLP_FN_ATTRRPLY;
      std::string sOverrun = SLP_sEncode(reply);
      sOverrun[19] = 9;  // more entries than it holds
      for (const std::string &s : {std::string("\x02\x02\x00"), sOverrun, SLP_sEncode(otherXid),
                                   SLP_sEncode(otherFunction), SLP_sEncode(reply)}) {
        sendto(nSocket, s.data(), s.size(), 0, reinterpret_cast<sockaddr *>(&from), len);
      }
    });
    ASSERT_EQ(SLPAssociateIP(h, kOwn), SLP_OK);
    EXPECT_EQ(find(h, "service:client.dravemont", ""), (std::vector<std::string>{withLife(kClientUrl), kLast}));
    responder.join();
    close(nSocket);
    SLPClose(h);
    SLPSetPort(427);
    const std::vector<std::string> lines = logged();
    for (const char *pc : {"SLP: the service agent cannot use port 42700: Address already in use",
                           "SLP: dropped a datagram from 198.18.0.2: shorter than a header",
                           "SLP: dropped a datagram from 198.18.0.2: URL entry runs past the message end",
                           "SLP: dropped a datagram from 198.18.0.2: XID",
                           "SLP: dropped a datagram from 198.18.0.2: function 7 does not answer the request"}) {
      EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                             [&](const std::string &s) { return s.rfind(pc, 0) == 0; }),
                lines.end())
          << pc << ::testing::PrintToString(lines);
    }
  });
}

}  // namespace
