// The bus task on a pseudo-terminal with the accessory twin (accessory_twin.py, pymodbus's ASCII framer) on the
// accessory side of the line: the twin prints each request as it decoded it and the reply it sent.
#pragma once
#include <fcntl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bus_fixture.h"
#include "test_paths.h"

inline std::vector<U8> fromHex(const std::string &sHex) {
  std::vector<U8> bytes;
  for (size_t i = 0; i + 1 < sHex.size(); i += 2)
    bytes.push_back(static_cast<U8>(std::stoul(sHex.substr(i, 2), nullptr, 16)));
  return bytes;
}

class AccessoryTwinTest : public AccessoryBusTest {
 protected:
  void TearDown() override {
    if (m_pTwin != nullptr) pclose(m_pTwin);
    AccessoryBusTest::TearDown();
  }
  bool startTwin(const std::string &sActions) {
    if (system("/usr/bin/python3 -c 'import pymodbus' 2> /dev/null") != 0) return false;
    const int nFd = m_anMaster[kPort];
    fcntl(nFd, F_SETFD, 0);  // the twin inherits the accessory side of the line
    const std::string sCommand = "/usr/bin/python3 " + TEST_sourcePath("tests/accessory/accessory_twin.py") + " --fd " +
                                 std::to_string(nFd) + " " + sActions;
    m_pTwin = popen(sCommand.c_str(), "r");
    return m_pTwin != nullptr;
  }
  std::string twinLine() {
    char acLine[1024] = "";
    if (std::fgets(acLine, sizeof(acLine), m_pTwin) == nullptr) return "";
    std::string sLine(acLine);
    if (!sLine.empty() && sLine.back() == '\n') sLine.pop_back();
    return sLine;
  }
  // Waits until the line has carried the reply the twin reports and the task listens again.
  std::vector<U8> twinReply(U32 u32HandledBefore) {
    const std::string sLine = twinLine();
    EXPECT_EQ(sLine.rfind("reply ", 0), 0u) << sLine;
    if (sLine.rfind("reply ", 0) != 0) return {};  // no reply on the line: nothing to wait for
    const std::string sHex = sLine.substr(std::min<size_t>(6, sLine.size()));
    TEST_vWaitFor([&] { return T_UART_u32HandledForTest(kPort) - u32HandledBefore >= sHex.size() + 3; });
    return fromHex(sHex);
  }

  FILE *m_pTwin = nullptr;
};
