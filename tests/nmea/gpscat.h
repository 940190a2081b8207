// gpsd's packet sniffer over bytes the unit sent: how many whole packets of each type it found.
#pragma once
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

// Writes the bytes to the file and runs `gpscat -t` on it; the tool's output goes to *psOut. Types as gpscat
// names them: 1 NMEA, 4 SiRF, 11 UBX, -1 bytes it could not frame.
inline std::map<std::string, int> TEST_gpscatPacketTypes(const std::string &sBytes, const std::string &sFile,
                                                         std::string *psOut) {
  std::ofstream(sFile, std::ios::binary) << sBytes;
  std::map<std::string, int> types;
  FILE *pPipe = popen(("gpscat -t " + sFile + " 2>&1").c_str(), "r");
  if (pPipe == nullptr) return types;
  char acLine[1024];
  while (std::fgets(acLine, sizeof(acLine), pPipe) != nullptr) *psOut += acLine;
  pclose(pPipe);
  std::istringstream in(*psOut);
  // A packet's line starts "TYPE (LENGTH@OFFSET): "; a binary packet's own line-feed bytes continue it.
  for (std::string sLine; std::getline(in, sLine);) {
    const size_t szParen = sLine.find(" (");
    if (szParen == std::string::npos || sLine.find("): ", szParen) == std::string::npos ||
        sLine.find_first_not_of("-0123456789") != szParen) {
      continue;
    }
    ++types[sLine.substr(0, szParen)];
  }
  return types;
}
