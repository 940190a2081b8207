// The receiver and the parsers with the AIS pool: the input arrives byte by byte on a GPS port and on an AIS
// port, as the serial lines hand it over; then the pool is aged once, as the navigation task does each second.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "ais_test_util.h"
#include "fuzz_seeds.h"
#include "kernel/mutex.h"
#include "kernel/queue.h"
#include "nmea/ais/ais_nmea.h"
#include "nmea/ais/ais_pool.h"
#include "nmea/uart_task.h"
#include "parse_fixture.h"
#include "task_runner.h"

namespace {

// The recorded receiver logs of the replay tests (their first 3,000 bytes, header lines left out), and AIS
// position and static reports of the decoder tests, whole and in parts.
std::vector<FuzzSeed> seeds() {
  std::vector<FuzzSeed> out;
  for (const char *pcLog : {"nmea/data/coastal_gp.log", "nmea/data/damaged_twin.log", "nmea/data/mixed_binary.log",
                            "nmea/data/heading_sensor.log", "navmgr/data/ais_targets.log"}) {
    std::ifstream in(std::string(CORVAN_SOURCE_DIR) + "/tests/" + pcLog, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(in)), {});
    size_t at = 0;
    while (at < s.size() && s[at] == '#') at = s.find('\n', at) == std::string::npos ? s.size() : s.find('\n', at) + 1;
    if (at >= s.size()) std::exit(1);
    s = s.substr(at, 3000);
    out.emplace_back(s.begin(), s.end());
  }
  std::string sAis = "!" + aisSingle(aisClassA(AisPosition{})) + "\r\n";
  for (const std::string &sPart : aisParts(aisStatic(AisStatic{}), 40)) sAis += "!" + sPart + "\r\n";
  out.emplace_back(sAis.begin(), sAis.end());
  return out;
}

// What a receiver's set-up sends (a u-blox one is some 200 bytes) outgrows a transmit queue, and the sender waits
// until the queue has room: something has to take the bytes.
void vTakeTransmitted() {
  for (U8 u8Channel = 0; u8Channel < UART_CHANNELS; ++u8Channel) L_QUEUE_Purge(T_UART_nGetQueue(u8Channel, TRUE));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  if (!TEST_bFreshParsers()) __builtin_trap();
  FUZZ_vWriteSeedsIfAsked(seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  T_NMEA_vResetParsersForTest();
  T_NMEA_vAisInitPool();
  // Each input finds the ports as the task's start leaves them, so that a finding shows on its own.
  T_NMEA_pInitPortInfo(ID_EXTERNAL_GPS);
  T_NMEA_pInitPortInfo(ID_EXTERNAL_AIS);
  // As the port's task: what the port code sends to a receiver (a hot start) sleeps, and the test clock moves to the
  // end of each sleep.
  const ERC erc = TEST_nRunAsTask<TEST_TASK_C>(
      [&] {
        for (PORT_INDEX ePort : {PORT_INDEX_EXTERNAL_GPS, PORT_INDEX_EXTERNAL_AIS}) {
          NMEA_PORT_INFO *pPort =
              T_NMEA_pGetPortInfo(ePort == PORT_INDEX_EXTERNAL_GPS ? ID_EXTERNAL_GPS : ID_EXTERNAL_AIS);
          for (size_t i = 0; i < size; ++i) T_NMEA_vReceiveEntry(pPort, ePort, data[i]);
        }
      },
      [](const std::function<bool()> &fnDone) {
        TEST_vRunClockUntil(TEST_TASK_C, [&] {
          vTakeTransmitted();
          return fnDone();
        });
      });
  if (erc != 0) __builtin_trap();
  L_MUTEX_LockWait(RES_AIS_DATA);
  for (S32 i = 0; i < static_cast<S32>(T_NMEA_u32GetAisNumOfTargets());) {
    ais_DeviceInfo *pTarget = nullptr;
    if (!T_NMEA_bScanAisPoints(i, &pTarget) || !T_NMEA_bAisCheckTimeout(pTarget, static_cast<UINT>(i))) ++i;
  }
  L_MUTEX_Unlock(RES_AIS_DATA);
  return 0;
}
