// Service discovery over the unit's own SLP layer, inside a network namespace with this unit's address on
// "eth0": the registration texts, the entries a search hands back, filters by instance and address, attributes,
// service types, and nothing left allocated.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "kernel/memory.h"
#include "namespaces.h"
#include "net/service.h"
#include "slp/slp.h"

namespace {

const char *const kOwn = "198.18.0.2";
const U32 kOwnAddress = 0x020012C6u;  // 198.18.0.2, first octet in the lowest byte

GMSG_ADDRESS socketAddress(U32 u32Port) {
  GMSG_ADDRESS a;
  GMSG_vMakeSocketAddress(&a, kOwnAddress, u32Port);
  return a;
}

GMSG_ADDRESS queueAddress(const char *pcName) {
  GMSG_ADDRESS a{};
  a.MsgAddressType = GMSG_ADDRESS_QUEUE;
  std::snprintf(a.uAddr.QueueAddress.acName, sizeof a.uAddr.QueueAddress.acName, "%s", pcName);
  return a;
}

struct Found {
  std::string sURL, sService, sInstance, sAddress;
  bool operator==(const Found &o) const {
    return sURL == o.sURL && sService == o.sService && sInstance == o.sInstance && sAddress == o.sAddress;
  }
};
std::ostream &operator<<(std::ostream &os, const Found &f) {
  return os << f.sURL << " | " << f.sService << " | " << f.sInstance << " | " << f.sAddress;
}

std::string text(const GMSG_ADDRESS &a) {
  if (a.MsgAddressType == GMSG_ADDRESS_QUEUE) return std::string("queue ") + a.uAddr.QueueAddress.acName;
  return std::to_string(a.uAddr.SocketAddress.u32Address) + ":" + std::to_string(a.uAddr.SocketAddress.u32Port);
}

// A search's entries; "failed" when it reported FALSE.
std::vector<Found> search(SERVICE_HANDLE h, const char *pcService, const char *pcInstance, U32 u32Ip,
                          const char *pcFilter, SERVICE_SEARCH_SCOPE eScope, bool *pbGood = nullptr) {
  SERVICE_SEARCH_INFO info{};
  const bool bGood = SERVICE_bSearch(h, &info, pcService, pcInstance, u32Ip, pcFilter, eScope) == TRUE;
  if (pbGood != nullptr) *pbGood = bGood;
  std::vector<Found> v;
  for (S32 i = 0; bGood && i < info.nCount; ++i) {
    const SERVICE_ENTRY &e = info.ServiceInfoArray[i];
    v.push_back({e.pcURL, e.pcService != nullptr ? e.pcService : "(none)",
                 e.pcInstance != nullptr ? e.pcInstance : "(none)", text(e.MsgAddress)});
  }
  EXPECT_TRUE(SERVICE_bFreeSearchInfo(&info));
  return v;
}

std::string attributes(SERVICE_HANDLE h, const char *pcURL, const char *pcIds = nullptr) {
  SERVICE_ENTRY entry{};
  entry.pcURL = const_cast<char *>(pcURL);
  char *pcList = nullptr;
  if (!SERVICE_bGetAttributes(h, &entry, pcIds, &pcList)) return "failed";
  const std::string s = pcList != nullptr ? pcList : "(none)";
  SERVICE_bFreeAttribute(pcList);
  return s;
}

void report(SLPHandle, SLPError err, void *pvCookie) { *static_cast<SLPError *>(pvCookie) = err; }

class Service : public ::testing::Test {
 protected:
  void inNamespace(const std::function<void(SERVICE_HANDLE)> &body) {
    if (!m_spaces.permitted()) GTEST_SKIP() << m_spaces.error();
    ASSERT_TRUE(m_spaces.ready()) << m_spaces.error();
    ASSERT_TRUE(m_spaces.address(0, kOwn)) << m_spaces.error();
    m_spaces.in(0, [&] {
      const U32 u32Before = H_MEMORY_u32BlocksInUse();
      SERVICE_HANDLE h = SERVICE_hOpenServiceHandle();
      ASSERT_NE(h, nullptr);
      body(h);
      SERVICE_vCloseServiceHandle(h);
      SLPShutdown();
      EXPECT_EQ(H_MEMORY_u32BlocksInUse(), u32Before) << "the layer kept blocks of the program's allocator";
    });
  }
  NetNamespaces m_spaces;
};

TEST_F(Service, RegistrationsAreFoundWithTheirTextsAndAddresses) {
  inNamespace([](SERVICE_HANDLE h) {
    const GMSG_ADDRESS client = socketAddress(49152), nav = socketAddress(50816), queue = queueAddress("NAVQ");
    ASSERT_TRUE(SERVICE_bRegister(h, "client", "base", &client, "(unitname=A), (unitmodel=11)"));
    ASSERT_TRUE(SERVICE_bRegister(h, "navigation", nullptr, &nav, nullptr));
    ASSERT_TRUE(SERVICE_bRegister(h, "navigation", "", &nav, nullptr));  // the same "NULL" instance again
    ASSERT_TRUE(SERVICE_bRegister(h, "radio", "base", &queue, "(band=vhf)"));
    // A peer's queue name longer than the address can hold: that service is left out of a result.
    SLPError err = SLP_OK;
    ASSERT_EQ(SLPReg(h, "service:radio.dravemont://198.18.0.2:0/aux", 65535, "",
                     "(service=radio),(instance=aux),(address=198.18.0.2),(queue=ABCDEFGHIJKLMNOP),", SLP_TRUE,
                     report, &err),
              SLP_OK);

    struct Case {
      const char *pcService;
      const char *pcURL;
      const char *pcAttributes;
      std::vector<Found> found;
    };
    const Case cases[] = {
        {"service:client", "service:client.dravemont://198.18.0.2:49152/base",
         "(service=client),(instance=base),(address=198.18.0.2),(port=49152),(unitname=A), (unitmodel=11)",
         {{"service:client.dravemont://198.18.0.2:49152/base", "client", "base", text(client)}}},
        {"service:navigation", "service:navigation.dravemont://198.18.0.2:50816/NULL",
         "(service=navigation),(instance=NULL),(address=198.18.0.2),(port=50816),",
         {{"service:navigation.dravemont://198.18.0.2:50816/NULL", "navigation", "(none)", text(nav)}}},
        {"service:radio", "service:radio.dravemont://198.18.0.2:0/base",
         "(service=radio),(instance=base),(address=198.18.0.2),(queue=NAVQ),(band=vhf)",
         {{"service:radio.dravemont://198.18.0.2:0/base", "radio", "base", "queue NAVQ"}}},
    };
    for (const Case &c : cases) {
      bool bGood = false;
      EXPECT_EQ(search(h, c.pcService, nullptr, 0, nullptr, SERVICE_SEARCH_GLOBAL, &bGood), c.found) << c.pcService;
      EXPECT_TRUE(bGood) << c.pcService;
      EXPECT_EQ(attributes(h, c.pcURL), c.pcAttributes) << c.pcService;
    }
    char *pcValue = nullptr;
    const std::string sList = attributes(h, cases[0].pcURL);
    ASSERT_TRUE(SERVICE_bParseAttribute(sList.c_str(), "unitmodel", &pcValue));
    EXPECT_STREQ(pcValue, "11");
    SERVICE_bFreeAttribute(pcValue);
    EXPECT_FALSE(SERVICE_bParseAttribute(sList.c_str(), "unit", &pcValue));

    SERVICE_TYPE_INFO types{};
    ASSERT_TRUE(SERVICE_bGetServiceTypeInfo(h, &types));
    std::set<std::string> typeSet;
    for (S32 i = 0; i < types.nCount; ++i) typeSet.insert(types.pcServiceTypes[i]);
    EXPECT_EQ(typeSet, (std::set<std::string>{"service:client", "service:navigation", "service:radio"}));
    EXPECT_TRUE(SERVICE_bFreeServiceTypeInfo(&types));

    EXPECT_TRUE(SERVICE_bUnregister(h, "navigation", "", &nav));
    EXPECT_TRUE(search(h, "service:navigation", nullptr, 0, nullptr, SERVICE_SEARCH_GLOBAL).empty());
    EXPECT_FALSE(SERVICE_bSearch(h, nullptr, "service:client", nullptr, 0, nullptr, SERVICE_SEARCH_GLOBAL));
    GMSG_ADDRESS bad = client;
    bad.MsgAddressType = 7;
    EXPECT_FALSE(SERVICE_bRegister(h, "client", "base", &bad, nullptr));
  });
}

TEST_F(Service, SearchesNarrowByInstanceAddressAndFilter) {
  inNamespace([](SERVICE_HANDLE h) {
    const GMSG_ADDRESS base = socketAddress(50624), aux = socketAddress(50625);
    ASSERT_TRUE(SERVICE_bRegister(h, "temperatureStream", "base", &base, "(source=0)"));
    ASSERT_TRUE(SERVICE_bRegister(h, "temperatureStream", "aux", &aux, "(source=1)"));
    struct Case {
      const char *pcName;
      const char *pcInstance;
      U32 u32Ip;
      const char *pcFilter;
      SERVICE_SEARCH_SCOPE eScope;
      std::set<std::string> instances;
      bool bGood = true;
    };
    const Case cases[] = {
        {"global", nullptr, 0, nullptr, SERVICE_SEARCH_GLOBAL, {"base", "aux"}},
        {"instance", "aux", 0, "", SERVICE_SEARCH_GLOBAL, {"aux"}},
        {"local", nullptr, 0, nullptr, SERVICE_SEARCH_LOCAL, {"base", "aux"}},
        {"own address and filter", "base", kOwnAddress, "(source=0)", SERVICE_SEARCH_ADDRESS, {"base"}},
        {"filter matching none", nullptr, 0, "(source=2)", SERVICE_SEARCH_GLOBAL, {}},
        {"an address nobody answers from", nullptr, 0x090012C6u, nullptr, SERVICE_SEARCH_ADDRESS, {}, false},
        {"no such scope", nullptr, 0, nullptr, static_cast<SERVICE_SEARCH_SCOPE>(3), {}, false},
    };
    for (const Case &c : cases) {
      bool bGood = false;
      std::set<std::string> instances;
      for (const Found &f : search(h, "service:temperatureStream", c.pcInstance, c.u32Ip, c.pcFilter, c.eScope, &bGood)) {
        instances.insert(f.sInstance);
      }
      EXPECT_EQ(bGood, c.bGood) << c.pcName;
      EXPECT_EQ(instances, c.instances) << c.pcName;
    }
  });
}

}  // namespace
