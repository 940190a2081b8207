// GPS sharing, server side, over the recording network stand-in: what peers may send must not wear the unit down.
#include <string>

#include "binary_frames.h"
#include "net/gmsg_standin.h"
#include "nmea/nmea_internal.h"
#include "nmea_task_fixture.h"

namespace {

constexpr GMSG_ID_TYPE kRequest = 0x160001;
constexpr GMSG_ID_TYPE kData = 0x160004;

class NmeaShareTest : public NmeaTaskTest {
 protected:
  void SetUp() override {
    NmeaTaskTest::SetUp();
    if (IsSkipped()) return;
    startNmea();
    forwarded();
  }
  static GMSG_ADDRESS peer(U32 u32Host) {
    GMSG_ADDRESS address = {};
    GMSG_vMakeSocketAddress(&address, 127u | u32Host << 24, 50560);
    return address;
  }
  void request(U32 u32Host, U32 u32Register) {
    const U32 au32Body[2] = {u32Register, ID_EXTERNAL_GPS};
    const GMSG_ADDRESS address = peer(u32Host);
    GMSG_STANDIN_vInjectReceive(M_NMEA, &address, kRequest, au32Body, sizeof(au32Body));
  }
  // Sentences sent to clients since the last call.
  static U32 forwarded() {
    GMSG_STANDIN_SENT aSent[64];
    U32 u32Count = 0;
    for (U32 n; (n = GMSG_STANDIN_u32TakeSent(aSent, 64)) != 0;) {
      for (U32 i = 0; i < n; ++i) u32Count += aSent[i].MsgId == kData ? 1 : 0;
    }
    return u32Count;
  }
  U32 forwardOne() {
    sync();
    T_NMEA_bSendToNetworkDestinations("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", ID_EXTERNAL_GPS);
    return forwarded();
  }
};

// More registrations than the destination list holds: the refused ones leave no record behind, so once the
// clients leave, as many new ones are served again.
TEST_F(NmeaShareTest, RefusedRegistrationsKeepNoRecordAndNewClientsAreServedAfterTheOldLeave) {
  for (U32 u32Host = 1; u32Host <= 25; ++u32Host) request(u32Host, 1);
  EXPECT_EQ(forwardOne(), 20u);
  for (U32 u32Host = 1; u32Host <= 25; ++u32Host) request(u32Host, 0);
  EXPECT_EQ(forwardOne(), 0u);
  for (int nRound = 0; nRound < 3; ++nRound) {
    for (U32 u32Host = 31; u32Host <= 50; ++u32Host) request(u32Host, 1);
    EXPECT_EQ(forwardOne(), 20u) << nRound;
    for (U32 u32Host = 31; u32Host <= 50; ++u32Host) request(u32Host, 0);
    EXPECT_EQ(forwardOne(), 0u) << nRound;
  }
}

// A received text longer than a sentence can be is dropped before it is copied; a sentence is parsed as the
// network GPS's.
TEST_F(NmeaShareTest, OverlongReceivedTextIsDroppedAndASentenceIsParsedOnTheNetworkPort) {
  const GMSG_ADDRESS server = peer(9);
  const std::string sSentence = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
  for (size_t szLength : {size_t{151}, size_t{400}}) {
    const std::string sLong(szLength, 'A');
    GMSG_STANDIN_vInjectReceive(M_NMEA, &server, kData, sLong.c_str(), static_cast<U32>(szLength + 1));
  }
  GMSG_STANDIN_vInjectReceive(M_NMEA, &server, kData, sSentence.c_str(), static_cast<U32>(sSentence.size() + 1));
  sync();
  const std::vector<std::string> asParsed = T_NMEA_asTakeParsedForTest();
  ASSERT_EQ(asParsed.size(), 1u);
  EXPECT_EQ(asParsed[0], std::to_string(PORT_INDEX_NETWORK_GPS) + " " + sSentence);
}

// A u-blox position accuracy on channel 0 reaches the external GPS's clients as a checksummed PUBXEPE text, its
// '$' left off as with every sentence passed on.
TEST_F(NmeaShareTest, UbloxPositionAccuracyReachesTheClientsAsAText) {
  request(1, 1);
  runSystem(3);
  TEST_vWaitFor([] { return T_UART_taskOwnerForTest(0) == NMEATASK; });
  sync();
  forwarded();
  std::vector<U8> au8Payload(28);
  TEST_vPutLE32(au8Payload, 20, 2500);  // hAcc in mm
  feed(0, "\r\n" + TEST_sUbxFrame(0x01, 0x02, au8Payload));
  sync();
  std::vector<std::string> asTexts;
  GMSG_STANDIN_SENT aSent[16];
  for (U32 n; (n = GMSG_STANDIN_u32TakeSent(aSent, 16)) != 0;) {
    for (U32 i = 0; i < n; ++i) {
      if (aSent[i].MsgId == kData) asTexts.emplace_back(reinterpret_cast<const char *>(aSent[i].aBody));
    }
  }
  EXPECT_EQ(asTexts, std::vector<std::string>{TEST_sChecksummed("PUBXEPE,2.500000").substr(1)});
}

}  // namespace
