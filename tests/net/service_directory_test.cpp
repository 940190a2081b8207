// The service directory: items kept in order and owned by it, plain-text matching, set difference, and the
// global instance handed out under its lock.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "net/service_directory.h"

namespace {

const char *const kClientA = "(service=client),(instance=base),(address=10.0.0.1),(port=49152),(unitname=A)";
const char *const kClientB = "(service=client),(instance=base),(address=10.0.0.2),(port=49152),(unitname=B)";
const char *const kSonarA = "(service=sonar),(instance=base),(address=10.0.0.1),(port=50688),transducer=1";

ServiceDirectoryType directory(const std::vector<std::string> &items) {
  ServiceDirectoryType p = U_SERVICE_DIRECTORY_pNew();
  for (const std::string &s : items) EXPECT_TRUE(U_SERVICE_DIRECTORY_bAddElement(p, U_UTILS_strdup(s.c_str())));
  return p;
}

std::vector<std::string> items(ServiceDirectoryType p) {
  std::vector<std::string> v;
  for (U32 i = 0; i < U_SERVICE_DIRECTORY_u32GetNumberOfItems(p); ++i) v.emplace_back(U_SERVICE_DIRECTORY_u32GetItem(p, i));
  return v;
}

// Another thread's try at the global directory's lock: whether it got it.
bool lockFreeElsewhere() {
  bool bGot = false;
  std::thread([&] {
    bGot = L_MUTEX_Lock(RES_GLOBAL_SERVICE_DIRECTORY) == 0;
    if (bGot) L_MUTEX_Unlock(RES_GLOBAL_SERVICE_DIRECTORY);
  }).join();
  return bGot;
}

TEST(ServiceDirectory, ItemsStayInOrderPastEveryGrowthAndANullDirectoryHoldsNothing) {
  const U32 u32Before = H_MEMORY_u32BlocksInUse();
  std::vector<std::string> many;
  for (int i = 0; i < 70; ++i) many.push_back("(service=s" + std::to_string(i) + ")");
  ServiceDirectoryType p = directory(many);
  EXPECT_EQ(items(p), many);
  EXPECT_EQ(U_SERVICE_DIRECTORY_u32GetItem(p, 70), nullptr);
  EXPECT_TRUE(U_SERVICE_DIRECTORY_pcContainsItem(p, "(service=s69)"));
  EXPECT_FALSE(U_SERVICE_DIRECTORY_pcContainsItem(p, "(service=s7"));  // whole strings only
  EXPECT_FALSE(U_SERVICE_DIRECTORY_bRemoveElement(p, "(service=s1)"));
  EXPECT_EQ(U_SERVICE_DIRECTORY_u32GetNumberOfItems(p), 70u);
  EXPECT_TRUE(U_SERVICE_DIRECTORY_vFree(p));
  EXPECT_EQ(H_MEMORY_u32BlocksInUse(), u32Before);

  EXPECT_FALSE(U_SERVICE_DIRECTORY_bAddElement(nullptr, nullptr));
  EXPECT_EQ(U_SERVICE_DIRECTORY_u32GetNumberOfItems(nullptr), 0u);
  EXPECT_EQ(U_SERVICE_DIRECTORY_u32GetItem(nullptr, 0), nullptr);
  EXPECT_FALSE(U_SERVICE_DIRECTORY_vFree(nullptr));
  ServiceDirectoryType pEmpty = U_SERVICE_DIRECTORY_pNew();
  EXPECT_EQ(U_SERVICE_DIRECTORY_u32GetItem(pEmpty, 0), nullptr);
  U_SERVICE_DIRECTORY_vPrint(pEmpty);
  U_SERVICE_DIRECTORY_vFree(pEmpty);
}

TEST(ServiceDirectory, MatchingAndDifferenceGiveNewDirectoriesOfCopies) {
  const U32 u32Before = H_MEMORY_u32BlocksInUse();
  ServiceDirectoryType pAll = directory({kClientA, kSonarA, kClientB});
  ServiceDirectoryType pEmpty = U_SERVICE_DIRECTORY_pNew();
  ServiceDirectoryType pSonar = directory({kSonarA});
  struct Case {
    const char *pcName;
    ServiceDirectoryType pResult;
    bool bNull;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"one term", U_SERVICE_DIRECTORY_pcFindElementsMatchingAttribute(pAll, "(service=client)"), false,
       {kClientA, kClientB}},
      {"no match", U_SERVICE_DIRECTORY_pcFindElementsMatchingAttribute(pAll, "(service=radar)"), true, {}},
      {"empty directory", U_SERVICE_DIRECTORY_pcFindElementsMatchingAttribute(pEmpty, "(service=client)"), true, {}},
      {"null directory", U_SERVICE_DIRECTORY_pcFindElementsMatchingAttribute(nullptr, "x"), true, {}},
      {"every term", U_SERVICE_DIRECTORY_pcFindElementsMatchingAttributes(pAll, "(instance=base)", "(address=10.0.0.1)",
                                                                          "(service=sonar)", nullptr),
       false, {kSonarA}},
      {"a term finds nothing",
       U_SERVICE_DIRECTORY_pcFindElementsMatchingAttributes(pAll, "(address=10.0.0.2)", "(service=sonar)", nullptr),
       true, {}},
      {"no first term", U_SERVICE_DIRECTORY_pcFindElementsMatchingAttributes(pAll, nullptr), true, {}},
      {"A less B in A's order", U_SERVICE_DIRECTORY_pcSetDifference(pAll, pSonar), false,
       {kClientA, kClientB}},
      {"equal directories", U_SERVICE_DIRECTORY_pcSetDifference(pAll, pAll), false, {}},
      {"empty A", U_SERVICE_DIRECTORY_pcSetDifference(pEmpty, pAll), false, {}},
      {"null B", U_SERVICE_DIRECTORY_pcSetDifference(pAll, nullptr), true, {}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.pResult == nullptr, c.bNull) << c.pcName;
    EXPECT_EQ(items(c.pResult), c.expected) << c.pcName;
    for (U32 i = 0; i < U_SERVICE_DIRECTORY_u32GetNumberOfItems(c.pResult); ++i) {
      for (U32 k = 0; k < 3; ++k) {
        EXPECT_NE(U_SERVICE_DIRECTORY_u32GetItem(c.pResult, i), U_SERVICE_DIRECTORY_u32GetItem(pAll, k)) << c.pcName;
      }
    }
    U_SERVICE_DIRECTORY_vFree(c.pResult);
  }
  U_SERVICE_DIRECTORY_vFree(pAll);
  U_SERVICE_DIRECTORY_vFree(pEmpty);
  U_SERVICE_DIRECTORY_vFree(pSonar);
  EXPECT_EQ(H_MEMORY_u32BlocksInUse(), u32Before);
}

TEST(ServiceDirectory, TheGlobalDirectoryIsHandedOutUnderItsLockOnceSet) {
  ASSERT_TRUE(U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(nullptr));
  // Before the first set: NULL, and no lock is left held.
  EXPECT_EQ(U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory(), nullptr);
  EXPECT_TRUE(lockFreeElsewhere());

  const U32 u32Before = H_MEMORY_u32BlocksInUse();
  ASSERT_TRUE(U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(directory({kClientA})));
  ServiceDirectoryType p = U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(items(p), std::vector<std::string>{kClientA});
  EXPECT_FALSE(lockFreeElsewhere());
  // The holder may set anew (the lock is recursive); the old directory goes with its items.
  EXPECT_TRUE(U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(directory({kClientB, kSonarA})));
  U_SERVICE_DIRECTORY_vReleaseGobalServiceDirectory(p);
  EXPECT_TRUE(lockFreeElsewhere());
  p = U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory();
  EXPECT_EQ(items(p), (std::vector<std::string>{kClientB, kSonarA}));
  U_SERVICE_DIRECTORY_vReleaseGobalServiceDirectory(p);
  EXPECT_TRUE(U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(nullptr));
  EXPECT_EQ(H_MEMORY_u32BlocksInUse(), u32Before);
}

}  // namespace
