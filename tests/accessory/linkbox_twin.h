// The link-box twin (linkbox_twin.py) as a child of the test: its two pseudo-terminals, endpoint A for unit 1 and
// B for unit 2, and its log of every request at address 3.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "accessory/acc_comm.h"
#include "accessory/gateway_regs.h"
#include "accessory/u_accessory.h"
#include "slave_process.h"

class LinkBoxTwin : public Slave {
 public:
  explicit LinkBoxTwin(std::vector<std::string> words = {})
      : Slave(TEST_sourcePath("tests/accessory/linkbox_twin.py"), std::move(words)) {
    for (const char *pcName : {"A", "B"}) {
      const std::string sMark = std::string("pty ") + pcName + " ";
      if (!waitFor(sMark)) return;
      const size_t at = out().rfind(sMark) + sMark.size();
      m_asPty.push_back(out().substr(at, out().find('\n', at) - at));
    }
  }
  bool ready() const { return m_asPty.size() == 2; }
  // A command line ("A silent", "version 4899"): true once the twin holds it.
  bool command(const std::string &sLine) { return tell(sLine) && waitFor("ok " + sLine); }
  const std::string &pty(int nEndpoint) const { return m_asPty[nEndpoint]; }
  // The endpoint's log lines so far that start with one of the prefixes ("A write 32", "A read 64"), prefix and
  // all, in order.
  std::vector<std::string> lines(const std::vector<std::string> &prefixes) const {
    std::vector<std::string> found;
    size_t at = 0;
    for (size_t end; (end = out().find('\n', at)) != std::string::npos; at = end + 1) {
      const std::string sLine = out().substr(at, end - at);
      for (const std::string &sPrefix : prefixes) {
        if (sLine.rfind(sPrefix, 0) == 0) {
          found.push_back(sLine);
          break;
        }
      }
    }
    return found;
  }

 private:
  std::vector<std::string> m_asPty;
};

// A twin endpoint's terminal opened raw for a test that talks to it itself; -1 when it cannot be.
inline int TWIN_nOpenEndpoint(const std::string &sPty) {
  const int nFd = open(sPty.c_str(), O_RDWR | O_NOCTTY);
  struct termios t;
  if (nFd < 0 || tcgetattr(nFd, &t) != 0) return nFd;
  cfmakeraw(&t);
  tcsetattr(nFd, TCSANOW, &t);
  return nFd;
}

// One request (address, function, fields; no LRC) to the endpoint; the reply's bytes without its LRC, empty
// when none came within a minute.
inline std::vector<U8> TWIN_transact(int nFd, const U8 *pu8Request, U32 u32Bytes) {
  char acFrame[2 * ACC_COMM_MAX_REQUEST + 8];
  const U32 u32Chars = ACC_COMM_u32FormatFrame(pu8Request, u32Bytes, acFrame);
  if (write(nFd, acFrame, u32Chars) != static_cast<ssize_t>(u32Chars)) return {};
  std::string sLine;
  while (sLine.empty() || sLine.back() != '\n') {
    struct pollfd tPoll = {nFd, POLLIN, 0};
    char c;
    if (poll(&tPoll, 1, 60000) != 1 || read(nFd, &c, 1) != 1) break;
    sLine += c;
  }
  std::vector<U8> bytes;
  for (size_t i = 1; i + 4 < sLine.size(); i += 2) bytes.push_back(static_cast<U8>(std::stoul(sLine.substr(i, 2), nullptr, 16)));
  return bytes;
}

// The test in a unit's place on one of the twin's endpoints: register requests framed as the unit frames them.
class LinkBoxEndpoint {
 public:
  explicit LinkBoxEndpoint(const std::string &sPty) : m_nFd(TWIN_nOpenEndpoint(sPty)) {}
  ~LinkBoxEndpoint() {
    if (m_nFd >= 0) close(m_nFd);
  }
  LinkBoxEndpoint(const LinkBoxEndpoint &) = delete;
  LinkBoxEndpoint &operator=(const LinkBoxEndpoint &) = delete;
  bool ready() const { return m_nFd >= 0; }
  // One request; the reply's bytes (address, function, ...) without its LRC.
  std::vector<U8> transact(const std::vector<U8> &request) {
    return TWIN_transact(m_nFd, request.data(), static_cast<U32>(request.size()));
  }
  void writeRegisters(U16 u16First, const std::vector<U16> &values) {
    std::vector<U8> request = {GATEWAY_ADDRESS, 16, static_cast<U8>(u16First >> 8), static_cast<U8>(u16First), 0,
                               static_cast<U8>(values.size()), static_cast<U8>(2 * values.size())};
    for (U16 u16 : values) {
      request.push_back(static_cast<U8>(u16 >> 8));
      request.push_back(static_cast<U8>(u16));
    }
    const std::vector<U8> reply = transact(request);
    ASSERT_GE(reply.size(), 2u);
    EXPECT_EQ(reply[1], 16);
  }
  std::vector<U16> readRegisters(U16 u16First, U16 u16Count) {
    const std::vector<U8> reply =
        transact({GATEWAY_ADDRESS, 3, static_cast<U8>(u16First >> 8), static_cast<U8>(u16First), 0, static_cast<U8>(u16Count)});
    std::vector<U16> values;
    if (reply.size() != 3u + 2u * u16Count) {
      ADD_FAILURE() << "reply of " << reply.size() << " bytes";
      return std::vector<U16>(u16Count);
    }
    for (int i = 0; i < u16Count; ++i) values.push_back(U_ACCESSORY_vExtractRegister(reply.data(), i));
    return values;
  }

 private:
  int m_nFd;
};
