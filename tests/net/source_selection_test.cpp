// The source selection stand-in's reading of CORVAN_NET_SOURCES: the transducer each named sonar service
// announces, as the directory lookup of the receiving units answers it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>

#include "net/gmsg_standin.h"
#include "net/source_selection_standin.h"

namespace {

U32 address(const char *pcText) {
  in_addr addr = {};
  EXPECT_EQ(inet_pton(AF_INET, pcText, &addr), 1);
  U32 u32;
  std::memcpy(&u32, &addr.s_addr, 4);
  return u32;
}

TEST(SourceSelectionStandin, TheTransducerOfASonarServiceIsTheOneItsEntryNamesAndMalformedEntriesNameNone) {
  // The list is read once, at the first lookup.
  setenv("CORVAN_NET_SOURCES",
         "SN2D=127.0.0.2+t1,SNZP=127.0.0.2+t4,SN2D=127.0.0.3,SNT1=127.0.0.4+t1,SNZP=127.0.0.5+t0,"
         "SNZP=127.0.0.6+tx,SN2D=127.0.0.7+t256,SN2D=127.0.0.8+t,SNT2=127.0.0.9+pw",
         1);
  const struct {
    const char *pcAddress;
    U32 u32Class;
    U32 u32Transducer;
  } kCases[] = {
      {"127.0.0.2", 0, 1},  {"127.0.0.2", 1, 4},  // each class of a unit its own
      {"127.0.0.3", 0, 0},                        // none named: the attribute is missing
      {"127.0.0.2", 2, 0},                        // a class the stand-in does not select
      {"127.0.0.4", 0, 0},  {"127.0.0.5", 1, 0},  {"127.0.0.6", 1, 0}, {"127.0.0.7", 0, 0}, {"127.0.0.8", 0, 0},
      {"127.0.0.9", 0, 0},  {"127.0.0.10", 0, 0},  // no such unit
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(std::string(c.pcAddress) + " class " + std::to_string(c.u32Class));
    EXPECT_EQ(T_SLP_CLIENT_u32GetTransducerFromServerIP(address(c.pcAddress), 50688, c.u32Class), c.u32Transducer);
  }
  unsetenv("CORVAN_NET_SOURCES");
  // A test's own answer stands for every server until it is taken back.
  GMSG_STANDIN_vSetServiceTransducer(7);
  EXPECT_EQ(T_SLP_CLIENT_u32GetTransducerFromServerIP(address("127.0.0.3"), 50688, 0), 7u);
  GMSG_STANDIN_vSetServiceTransducer(0);
  EXPECT_EQ(T_SLP_CLIENT_u32GetTransducerFromServerIP(address("127.0.0.2"), 50688, 0), 1u);
}

}  // namespace
