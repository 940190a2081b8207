// Helpers of the running-unit tests that replay a receiver log with gpsfake (its gpsd on a loopback port) and
// gpspipe into a unit's serial terminal.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>

// A loopback port nobody listens on at the moment of asking.
inline int TEST_nFreeLoopbackPort() {
  const int nSocket = socket(AF_INET, SOCK_STREAM, 0);
  struct sockaddr_in tAddr = {};
  tAddr.sin_family = AF_INET;
  tAddr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t tLength = sizeof tAddr;
  int nPort = -1;
  if (bind(nSocket, reinterpret_cast<sockaddr *>(&tAddr), sizeof tAddr) == 0 &&
      getsockname(nSocket, reinterpret_cast<sockaddr *>(&tAddr), &tLength) == 0) {
    nPort = ntohs(tAddr.sin_port);
  }
  close(nSocket);
  return nPort;
}

// Whether something answers on the loopback port now.
inline bool TEST_bLoopbackPortAnswers(int nPort) {
  const int nSocket = socket(AF_INET, SOCK_STREAM, 0);
  struct sockaddr_in tAddr = {};
  tAddr.sin_family = AF_INET;
  tAddr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  tAddr.sin_port = htons(static_cast<uint16_t>(nPort));
  const bool bAnswers = connect(nSocket, reinterpret_cast<sockaddr *>(&tAddr), sizeof tAddr) == 0;
  close(nSocket);
  return bAnswers;
}

// Takes what the descriptor (non-blocking) has into sPending and hands each whole NMEA sentence, its line end taken
// off, to fnSentence; other lines (gpsd's own reports) are dropped. False once the writer has closed.
inline bool TEST_bTakeSentences(int nFd, std::string &sPending, const std::function<void(std::string &)> &fnSentence) {
  char ac[4096];
  ssize_t n;
  while ((n = read(nFd, ac, sizeof ac)) > 0) sPending.append(ac, static_cast<size_t>(n));
  for (size_t szEnd; (szEnd = sPending.find('\n')) != std::string::npos; sPending.erase(0, szEnd + 1)) {
    std::string sLine = sPending.substr(0, szEnd);
    if (!sLine.empty() && sLine.back() == '\r') sLine.pop_back();
    if (!sLine.empty() && sLine[0] == '$') fnSentence(sLine);
  }
  return n != 0;
}
