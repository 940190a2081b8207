// Attribute lists, filters, URLs and service types as the agents read them.
#include <gtest/gtest.h>

#include <string>

#include "slp/slp.h"
#include "slp/slp_attrs.h"

namespace {

const char *const kClient =
    "(service=client),(instance=base),(address=198.18.0.2),(port=49152),(unitname=Sea Bee), (unitmodel=11), "
    "(macaddress=00:11:22:33:44:55)";

struct AttrCase {
  const char *pcList;
  const char *pcTag;
  int nResult;  // SLP_OK or SLP_PARSE_ERROR
  const char *pcValue;
};

TEST(SlpParseAttrs, FindsTheWholeTagAndGivesItsValueAsWritten) {
  const AttrCase cases[] = {
      {kClient, "unitmodel", SLP_OK, "11"},  // after ", ("
      {kClient, "macaddress", SLP_OK, "00:11:22:33:44:55"},
      {kClient, "UnitName", SLP_OK, "Sea Bee"},
      {kClient, "unit", SLP_PARSE_ERROR, nullptr},
      {"(transducer-beams=3),(transducer=1)", "transducer", SLP_OK, "1"},
      {"(transducer-beams=3)", "transducer", SLP_PARSE_ERROR, nullptr},
      {"(service=a),(queue=NAV),", "queue", SLP_OK, "NAV"},  // the trailing comma of no own attributes
      {"(list=1,2,3),(b=x)", "list", SLP_OK, "1,2,3"},
      {"(a=1),keyword,(b=2)", "b", SLP_OK, "2"},
      {"(empty=)", "empty", SLP_OK, ""},
      {"(a=1", "a", SLP_PARSE_ERROR, nullptr},      // not closed
      {"(a=1)x,(b=2)", "b", SLP_PARSE_ERROR, nullptr},  // text after a term
      {"", "a", SLP_PARSE_ERROR, nullptr},
  };
  for (const AttrCase &c : cases) {
    char *pcValue = nullptr;
    EXPECT_EQ(SLPParseAttrs(c.pcList, c.pcTag, &pcValue), c.nResult) << c.pcList << " / " << c.pcTag;
    if (c.pcValue != nullptr) {
      ASSERT_NE(pcValue, nullptr) << c.pcList;
      EXPECT_STREQ(pcValue, c.pcValue) << c.pcList;
    } else {
      EXPECT_EQ(pcValue, nullptr) << c.pcList;
    }
    SLPFree(pcValue);
  }
}

TEST(SlpFilter, EqualityConjunctionsAndTheEmptyPredicate) {
  struct Case {
    const char *pcFilter;
    int nMatch;
  } const cases[] = {
      {"", 1},
      {"  ", 1},
      {"(&(instance=base)(address=198.18.0.2))", 1},
      {"(&(instance=base)(address=198.18.0.3))", 0},
      {"(&(instance=aux)(address=198.18.0.2))", 0},
      {"(service=client)", 1},
      {"(SERVICE=CLIENT)", 1},
      {"(unitmodel=11)", 1},
      {"(unit=11)", 0},  // whole tags only
      {"(|(service=gps)(service=client))", 1},
      {"(!(service=gps))", 1},
      {"(macaddress=00:11:*)", 1},
      {"(unitname=*)", 1},
      {"(nothing=*)", 0},
      {"(unitmodel>=10)", 1},
      {"(unitmodel<=10)", 0},
      {"(&(instance=base)", -1},
      {"(instance=base", -1},
      {"instance=base", -1},
      {"(&)", -1},
      {"(=base)", -1},
      {"(a=b)(c=d)", -1},
      {"((((((((((((((((((((a=b))))))))))))))))))))", -1},  // deeper than any real filter
  };
  for (const Case &c : cases) EXPECT_EQ(SLP_nMatchFilter(c.pcFilter, kClient), c.nMatch) << c.pcFilter;
}

TEST(SlpSelectAttrs, KeepsTheRegisteredTextOfEveryChosenTerm) {
  EXPECT_EQ(SLP_sSelectAttrs(kClient, ""), kClient);
  EXPECT_EQ(SLP_sSelectAttrs(kClient, "unitmodel,address"), "(address=198.18.0.2),(unitmodel=11)");
  EXPECT_EQ(SLP_sSelectAttrs("(queue=NAV),(port=0),", "queue"), "(queue=NAV)");
  EXPECT_EQ(SLP_sSelectAttrs(kClient, "none"), "");
}

TEST(SlpTypes, AbstractTypesFindTheirConcreteOnesAndNoOthers) {
  struct Case {
    const char *pcRequested, *pcRegistered;
    bool bMatch;
  } const cases[] = {
      {"service:ethacc.dravemont", "service:ethacc.dravemont:1234", true},
      {"service:ethacc.dravemont", "service:ethacc.dravemont", true},
      {"SERVICE:ETHACC.DRAVEMONT", "service:ethacc.dravemont", true},
      {"service:ethacc.dravemont:1234", "service:ethacc.dravemont", false},
      {"service:ethacc.dravemont", "service:ethacc.dravemontx", false},
      {"service:eth", "service:ethacc.dravemont", false},
      {"", "service:a", false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(SLP_bTypeMatches(c.pcRequested, c.pcRegistered), c.bMatch) << c.pcRequested << " " << c.pcRegistered;
  }
  EXPECT_EQ(SLP_sAuthorityOf("service:ethacc.dravemont:1234"), "dravemont");
  EXPECT_EQ(SLP_sAuthorityOf("service:client.dravemont"), "dravemont");
  EXPECT_EQ(SLP_sAuthorityOf("service:printer:lpr"), "");
  EXPECT_EQ(SLP_sTypeOfUrl("service:client.dravemont://1.2.3.4:5/base"), "service:client.dravemont");
}

TEST(SlpParseSrvURL, SplitsTypeHostPortAndPath) {
  struct Case {
    const char *pcUrl;
    int nResult;
    const char *pcType, *pcHost;
    int nPort;
    const char *pcPart;
  } const cases[] = {
      {"service:client.dravemont://192.168.1.20:49152/base", SLP_OK, "service:client.dravemont", "192.168.1.20",
       49152, "/base"},
      {"service:nav.dravemont://192.168.1.20:0/NULL", SLP_OK, "service:nav.dravemont", "192.168.1.20", 0, "/NULL"},
      {"service:ethhost.dravemont:update://10.0.0.1,50001", SLP_OK, "service:ethhost.dravemont:update",
       "10.0.0.1,50001", 0, ""},
      {"service:a.dravemont://host", SLP_OK, "service:a.dravemont", "host", 0, ""},
      {"service:a://[fe80::1]:427/x", SLP_OK, "service:a", "[fe80::1]", 427, "/x"},
      {"service:a.dravemont://1.2.3.4:65536/x", SLP_PARSE_ERROR, nullptr, nullptr, 0, nullptr},
      {"service:a.dravemont://1.2.3.4:12a/x", SLP_PARSE_ERROR, nullptr, nullptr, 0, nullptr},
      {"service:a.dravemont://1.2.3.4:/x", SLP_PARSE_ERROR, nullptr, nullptr, 0, nullptr},
      {"service:a.dravemont:///x", SLP_PARSE_ERROR, nullptr, nullptr, 0, nullptr},
      {"service:a.dravemont", SLP_PARSE_ERROR, nullptr, nullptr, 0, nullptr},
      {"://1.2.3.4", SLP_PARSE_ERROR, nullptr, nullptr, 0, nullptr},
  };
  for (const Case &c : cases) {
    SLPSrvURL *p = nullptr;
    ASSERT_EQ(SLPParseSrvURL(c.pcUrl, &p), c.nResult) << c.pcUrl;
    if (c.nResult != SLP_OK) {
      EXPECT_EQ(p, nullptr);
      continue;
    }
    EXPECT_STREQ(p->s_pcSrvType, c.pcType) << c.pcUrl;
    EXPECT_STREQ(p->s_pcHost, c.pcHost) << c.pcUrl;
    EXPECT_EQ(p->s_iPort, c.nPort) << c.pcUrl;
    EXPECT_STREQ(p->s_pcNetFamily, "") << c.pcUrl;
    EXPECT_STREQ(p->s_pcSrvPart, c.pcPart) << c.pcUrl;
    SLPFree(p);
  }
}

// Results come from the allocator the program set.
int g_nAllocated = 0;
void *countingMalloc(size_t sz) {
  ++g_nAllocated;
  return malloc(sz);
}
void countingFree(void *pv) {
  --g_nAllocated;
  free(pv);
}

TEST(SlpHooks, ResultsComeFromAndGoBackToTheProgramsAllocator) {
  const SLPHooks hooks = {nullptr, countingMalloc, countingFree};
  SLPSetHooks(&hooks);
  SLPSrvURL *p = nullptr;
  char *pc = nullptr;
  ASSERT_EQ(SLPParseSrvURL("service:a.dravemont://1.2.3.4:5/x", &p), SLP_OK);
  ASSERT_EQ(SLPParseAttrs("(a=1)", "a", &pc), SLP_OK);
  EXPECT_EQ(g_nAllocated, 2);
  SLPFree(p);
  SLPFree(pc);
  EXPECT_EQ(g_nAllocated, 0);
  SLPSetHooks(nullptr);
}

}  // namespace
