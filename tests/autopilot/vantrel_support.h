// What the autopilot link tests share: the test key (the built-in key is not part of the source), the motor
// simulator of data/, and the sends the routing double recorded.
#pragma once
#include <fstream>
#include <string>
#include <vector>

#include "autopilot/vncrypt.h"
#include "gmsg_double.h"
#include "oracle.h"

// The test's authentication key: bytes 0x40 to 0x5F, through the key seam and in a file for the simulator.
inline std::string TEST_vantrelKeyFile() {
  const std::string sPath = TEST_dataDirectory() + "/vantrel_test_key.bin";
  std::ofstream out(sPath, std::ios::binary);
  for (int i = 0; i < 32; ++i) out.put(static_cast<char>(0x40 + i));
  return sPath;
}
inline void TEST_vInstallVantrelTestKey() {
  U_VNCRYPT_vSetKeySource(
      [](U8 au8Stored[32]) -> BOOLEAN {
        for (int i = 0; i < 32; ++i) au8Stored[i] = static_cast<U8>(0x40 + i);
        return TRUE;
      },
      nullptr);
  U_VNCRYPT_vInit();
}

// Runs the motor simulator with the words; true when it exits with 0.
inline bool TEST_bMotorSim(const std::string &sWords) {
  return TEST_bRun("/usr/bin/python3 '" + CORVAN_TEST_DATA + "/motor_sim.py' " + sWords);
}

inline std::vector<GMSG_DOUBLE_SENT> TEST_takeSent() {
  std::vector<GMSG_DOUBLE_SENT> sent(64);
  sent.resize(GMSG_DOUBLE_u32TakeSent(sent.data(), static_cast<U32>(sent.size())));
  return sent;
}
