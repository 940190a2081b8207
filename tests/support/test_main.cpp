// The main of every test program. When more than one test is chosen, the chosen tests of the suites marked with
// TEST_RUN_APART run each in a child process of this program, after the other tests ran here; the program fails
// when any did.
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <set>
#include <string>
#include <vector>

#include "run_apart.h"

extern char **environ;

namespace {

std::set<std::string> &apartSuites() {
  static std::set<std::string> s_set;
  return s_set;
}

// The suite's own name: a parameterised suite is named "Prefix/Suite".
std::string baseName(const std::string &sSuite) {
  const size_t at = sSuite.rfind('/');
  return at == std::string::npos ? sSuite : sSuite.substr(at + 1);
}

// Exit status of one test run in a child process of this program.
int runChild(const char *pcSelf, const std::string &sTest) {
  const std::string sFilter = "--gtest_filter=" + sTest;
  char *apcArgs[] = {const_cast<char *>(pcSelf), const_cast<char *>(sFilter.c_str()), nullptr};
  setenv("CORVAN_TEST_APART", "1", 1);
  pid_t pid = -1;
  const int nSpawn = posix_spawn(&pid, pcSelf, nullptr, nullptr, apcArgs, environ);
  unsetenv("CORVAN_TEST_APART");
  if (nSpawn != 0) return 127;
  int nStatus = 0;
  while (waitpid(pid, &nStatus, 0) < 0) {
  }
  return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + WTERMSIG(nStatus);
}

// gtest's wildcard match: '*' any run of characters, '?' any one.
bool bGlob(const char *pcPattern, const char *pcName) {
  if (*pcPattern == '\0') return *pcName == '\0';
  if (*pcPattern == '*') return bGlob(pcPattern + 1, pcName) || (*pcName != '\0' && bGlob(pcPattern, pcName + 1));
  return *pcName != '\0' && (*pcPattern == '?' || *pcPattern == *pcName) && bGlob(pcPattern + 1, pcName + 1);
}

bool bAnyOf(const std::string &sPatterns, const std::string &sName) {
  size_t start = 0;
  for (;;) {
    const size_t end = sPatterns.find(':', start);
    if (bGlob(sPatterns.substr(start, end - start).c_str(), sName.c_str())) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

// Whether gtest's filter ("positive:patterns-negative:patterns") chooses the test.
bool bChosen(const std::string &sFilter, const std::string &sName) {
  const size_t dash = sFilter.find('-');
  const std::string sPositive = sFilter.substr(0, dash);
  return bAnyOf(sPositive.empty() ? "*" : sPositive, sName) &&
         (dash == std::string::npos || !bAnyOf(sFilter.substr(dash + 1), sName));
}

// CTest counts a test as skipped by this exit code alone, never by what the output says: a suite whose set-up
// failed prints "[  SKIPPED ]" for its tests and must still fail.
constexpr int kSkipped = 77;

// gtest's result, or kSkipped when every chosen test skipped itself and nothing failed.
int runChosen() {
  const int nResult = RUN_ALL_TESTS();
  const testing::UnitTest *ptUnit = testing::UnitTest::GetInstance();
  if (nResult == 0 && ptUnit->skipped_test_count() > 0 && ptUnit->successful_test_count() == 0) return kSkipped;
  return nResult;
}

}  // namespace

bool TEST_bRunApart(const char *pcSuite) {
  apartSuites().insert(pcSuite);
  return true;
}

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests) || getenv("CORVAN_TEST_APART") != nullptr || apartSuites().empty()) {
    return runChosen();
  }
  const std::string sFilter = GTEST_FLAG_GET(filter);
  std::vector<std::string> apart;
  std::string sExclude;
  size_t chosen = 0;
  const testing::UnitTest *ptUnit = testing::UnitTest::GetInstance();
  for (int nSuite = 0; nSuite < ptUnit->total_test_suite_count(); nSuite++) {
    const testing::TestSuite *ptSuite = ptUnit->GetTestSuite(nSuite);
    const bool bApart = apartSuites().count(baseName(ptSuite->name())) != 0;
    if (bApart) sExclude += std::string(":") + ptSuite->name() + ".*";
    for (int nTest = 0; nTest < ptSuite->total_test_count(); nTest++) {
      const std::string sTest = std::string(ptSuite->name()) + "." + ptSuite->GetTestInfo(nTest)->name();
      if (!bChosen(sFilter, sTest)) continue;
      chosen++;
      if (bApart) apart.push_back(sTest);
    }
  }
  // One test (as CTest runs them) has the process to itself already.
  if (chosen <= 1 || apart.empty()) return runChosen();
  GTEST_FLAG_SET(filter, sFilter + (sFilter.find('-') == std::string::npos ? "-" + sExclude.substr(1) : sExclude));
  const int nResult = RUN_ALL_TESTS();

  std::vector<std::string> failed;
  for (const std::string &sTest : apart) {
    fflush(stdout);
    const int nChild = runChild(argv[0], sTest);
    if (nChild != 0 && nChild != kSkipped) failed.push_back(sTest);
  }
  printf("[==========] %zu tests ran in processes of their own, %zu failed.\n", apart.size(), failed.size());
  for (const std::string &sTest : failed) printf("[  FAILED  ] %s (in its own process)\n", sTest.c_str());
  return nResult != 0 || !failed.empty() ? 1 : 0;
}
