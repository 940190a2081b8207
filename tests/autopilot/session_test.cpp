// The session cipher against the motor simulator's python3-cryptography and the openssl command: the
// authentication reply, envelope lengths, the IV counter, refused envelopes, and a second motor after a lost one.
#include <gtest/gtest.h>

#include <cstring>

#include "autopilot/aes.h"
#include "autopilot/vantrel_messages.h"
#include "autopilot/vantrel_task.h"
#include "kernel/memory.h"
#include "settings/database.h"
#include "vantrel_support.h"

namespace {

// An inner body of n plain bytes, to measure envelopes by.
const G_DATA_TYPE *bytesType(S32 n) {
  static G_DATA_TYPE s_aTypes[16];
  s_aTypes[n] = {.pTypeId = "test bytes", .eDataFormat = G_DF_OPAQUE, .nSizeofType = n, .nAlignment = 1};
  return &s_aTypes[n];
}
G_DATA_TYPE envelopeOf(const G_DATA_TYPE *const *ppInner) {
  G_DATA_TYPE t = DT_VANTREL_COMMAND;
  t.DataTypes = ppInner;
  return t;
}

void keySession(const U8 *pu8Key, const U8 *pu8Iv) {
  U_VNCRYPT_vSetDataKey(pu8Key);
  U_VNCRYPT_vSetIVector(pu8Iv);
}

const U8 kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const U8 kIv[16] = {0xF0, 0xFF, 0xFF, 0xFF, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC};

class VantrelSession : public ::testing::Test {
 protected:
  void SetUp() override {
    TEST_vInstallVantrelTestKey();
    keySession(kKey, kIv);
  }
  void TearDown() override { U_VNCRYPT_vEndSession(); }
};

TEST_F(VantrelSession, EnvelopeLengthFollowsTheInnerBody) {
  U8 au8Body[16] = {};
  for (S32 n = 0; n <= 15; ++n) {
    const G_DATA_TYPE *apInner[] = {bytesType(n), nullptr};
    const G_DATA_TYPE envelope = envelopeOf(apInner);
    EXPECT_EQ(GMSG_DOUBLE_vSerialise(&envelope, au8Body).size(), n <= 14 ? 32u : 48u) << n;
  }
  const tag_MSG_VANTREL_CMD command = {41, 5, 0};
  EXPECT_EQ(GMSG_DOUBLE_vSerialise(&DT_VANTREL_COMMAND, &command).size(), 48u);
}

// Two commands: IVs 11 apart in the first word, the rest the motor's; both decipher with the openssl command.
TEST_F(VantrelSession, ConsecutiveEnvelopesStepTheIvAndDecipherWithOpenssl) {
  ASSERT_TRUE(TEST_bHaveCommand("openssl"));
  const tag_MSG_VANTREL_CMD command = {41, 5, 0};
  std::vector<U8> envelopes[2];
  for (auto &envelope : envelopes) envelope = GMSG_DOUBLE_vSerialise(&DT_VANTREL_COMMAND, &command);
  std::vector<std::vector<U8>> plain;
  for (int i = 0; i < 2; ++i) {
    const std::string sIn = TEST_dataDirectory() + "/envelope.bin", sOut = TEST_dataDirectory() + "/plain.bin";
    std::ofstream(sIn, std::ios::binary).write(reinterpret_cast<const char *>(envelopes[i].data()),
                                               static_cast<std::streamsize>(envelopes[i].size()));
    ASSERT_TRUE(TEST_bRun("openssl enc -d -aes-128-cbc -nopad -K " + TEST_hex(kKey, 16) +
                          " -iv 00000000000000000000000000000000 -in '" + sIn + "' -out '" + sOut + "'"));
    std::ifstream in(sOut, std::ios::binary);
    plain.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ASSERT_EQ(plain.back().size(), 48u);
  }
  for (int i = 0; i < 2; ++i) {
    U32 u32First = 0;
    memcpy(&u32First, plain[i].data(), 4);
    EXPECT_EQ(u32First, 0xFFFFFFF0u + 11u * static_cast<U32>(i + 1)) << "the counter wraps";
    EXPECT_EQ(memcmp(plain[i].data() + 4, kIv + 4, 12), 0);
    EXPECT_EQ(plain[i][16] | plain[i][17] << 8, 16);
    EXPECT_EQ(TEST_hex(plain[i].data() + 18, 16), "01000000290000000500000000000000");
  }
  // The padding is the IV as it was before the message's step.
  EXPECT_EQ(memcmp(plain[1].data() + 34, plain[0].data() + 2, 14), 0);
}

TEST_F(VantrelSession, ReceivedEnvelopesAreCheckedBeforeTheirLengthIsBelieved) {
  const tag_MSG_VANTREL_CMD command = {24, 1, 0};
  const std::vector<U8> good = GMSG_DOUBLE_vSerialise(&DT_VANTREL_COMMAND, &command);
  // Refused without deciphering: 16 and 40 bytes; a 32-byte envelope saying 15 (more than 32 - 18) and one
  // saying 14, enciphered by the openssl command.
  struct Case {
    std::vector<U8> body;
    bool bAccepted;
  };
  std::vector<Case> cases = {{std::vector<U8>(16, 0), false}, {std::vector<U8>(40, 0), false}, {good, true}};
  for (U8 u8Length : {U8{15}, U8{14}}) {
    const std::string sOut = TEST_dataDirectory() + "/env32.bin";
    const std::string sPlain = TEST_dataDirectory() + "/plain32.bin";
    std::vector<U8> plain(32, 0);
    plain[16] = u8Length;
    std::ofstream(sPlain, std::ios::binary).write(reinterpret_cast<const char *>(plain.data()), 32);
    ASSERT_TRUE(TEST_bRun("openssl enc -aes-128-cbc -nopad -K " + TEST_hex(kKey, 16) +
                          " -iv 00000000000000000000000000000000 -in '" + sPlain + "' -out '" + sOut + "'"));
    std::ifstream in(sOut, std::ios::binary);
    cases.push_back({std::vector<U8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                     u8Length == 14});
  }
  const G_DATA_TYPE *apInner[] = {bytesType(14), nullptr};
  const G_DATA_TYPE fourteen = envelopeOf(apInner);
  for (const Case &c : cases) {
    const G_DATA_TYPE *pType = c.body.size() == 32 ? &fourteen : &DT_VANTREL_COMMAND;
    void *pv = GMSG_DOUBLE_pvRebuild(pType, c.body);
    EXPECT_EQ(pv != nullptr, c.bAccepted) << c.body.size() << " bytes";
    if (pv != nullptr) pType->pfDeallocate(pv, TRUE, pType);
  }
  // Nothing enciphered is read before the session is keyed.
  U_VNCRYPT_vEndSession();
  EXPECT_EQ(GMSG_DOUBLE_pvRebuild(&DT_VANTREL_COMMAND, good), nullptr);
}

// The motor's block through the task's handler: the reply goes back to the motor and deciphers as the motor
// expects; the block of another address is refused, and after the motor is lost a second motor is refused
// enciphered bodies until it authenticates.
class VantrelAuthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    H_DATABASE_vInit();
    T_VANTREL_vResetForTest();
    T_VANTREL_vSetServiceRegistrar([](const char *, const char *, U16, const char *) { return 0; });
    T_VANTREL_vStartUp();
    TEST_vInstallVantrelTestKey();
    GMSG_DOUBLE_vSetAddress(0x0200A8C0u);
    T_VANTREL_vTick();  // announced: the map is registered
    TEST_takeSent();
    m_sKeyFile = TEST_vantrelKeyFile();
  }
  void TearDown() override {
    T_VANTREL_vResetForTest();
    T_VANTREL_vSetServiceRegistrar(nullptr);
    while (void *pv = L_MBOX_Receive(M_VANTREL)) H_MEMORY_vDumpMail(pv);
  }
  static void deliver() {
    while (void *pv = L_MBOX_Receive(M_VANTREL)) T_VANTREL_vHandleMail(pv);
  }
  static GMSG_ADDRESS address(U32 u32Address) {
    GMSG_ADDRESS a;
    GMSG_vMakeSocketAddress(&a, u32Address, 50945);
    return a;
  }
  void registerMotor(U32 u32Address) {
    const tag_GMSG_VANTREL_REGISTER reg = {0x02010000, 50945};
    const GMSG_ADDRESS a = address(u32Address);
    GMSG_DOUBLE_vInjectReceive(M_VANTREL, &a, GMSG_ID_VANTREL_REGISTER, &reg, sizeof reg);
    deliver();
    TEST_takeSent();
  }
  // Sends the simulator's block from the address; the reply's hex, or "" when none went back.
  std::string authenticate(U32 u32Address, const std::string &sRandom, const std::string &sKey,
                           const std::string &sChal) {
    const std::string sOut = TEST_dataDirectory() + "/auth.hex";
    EXPECT_TRUE(TEST_bMotorSim("auth '" + m_sKeyFile + "' " + sRandom + " " + sKey + " " + sChal + " '" + sOut + "'"));
    const GMSG_ADDRESS a = address(u32Address);
    GMSG_DOUBLE_vInjectSerialised(M_VANTREL, &a, GMSG_ID_VANTREL_AUTH, TEST_unhex(TEST_readLines(sOut).at(0)));
    deliver();
    for (const GMSG_DOUBLE_SENT &sent : TEST_takeSent()) {
      if (sent.MsgId == GMSG_ID_VANTREL_AUTH) {
        EXPECT_EQ(sent.Address.uAddr.SocketAddress.u32Address, u32Address);
        return TEST_hex(sent.whole.data(), sent.whole.size());
      }
    }
    return "";
  }
  static bool commandTaken(const std::string &sKey, const std::string &sIv) {
    std::vector<U8> plain(48, 0);
    memcpy(plain.data(), TEST_unhex(sIv).data(), 16);
    plain[16] = 16;
    plain[18] = 1;
    const std::vector<U8> key = TEST_unhex(sKey);
    U32 rk[AES_MAX_ROUND_KEY_WORDS];
    const int nRounds = U_AES_nSetupEncrypt(rk, key.data(), 128);
    U_VNCRYPT_vChainEncrypt(plain.data(), 48, rk, nRounds);
    void *pv = GMSG_DOUBLE_pvRebuild(&DT_VANTREL_COMMAND, plain);
    if (pv != nullptr) DT_VANTREL_COMMAND.pfDeallocate(pv, TRUE, &DT_VANTREL_COMMAND);
    return pv != nullptr;
  }
  std::string m_sKeyFile;
};

constexpr U32 kMotor = 0x0300A8C0u, kOther = 0x0900A8C0u, kSecond = 0x0400A8C0u;
const char *const kRandom = "00112233445566778899aabbccddeeff";
const char *const kSessionKey = "0f0e0d0c0b0a09080706050403020100";
const char *const kChal = "a0a1a2a3a4a5a6a7a8a9aaabacadaeaf";

TEST_F(VantrelAuthTest, TheRegisteredMotorGetsTheReplyItExpectsAndNoOtherPeerIsHeard) {
  registerMotor(kMotor);
  EXPECT_EQ(authenticate(kOther, kRandom, kSessionKey, kChal), "") << "another address keys nothing";
  EXPECT_FALSE(commandTaken(kSessionKey, kRandom));
  const std::string sReply = authenticate(kMotor, kRandom, kSessionKey, kChal);
  ASSERT_EQ(sReply.size(), 96u);
  EXPECT_TRUE(TEST_bMotorSim("check-auth '" + m_sKeyFile + "' " + kRandom + " " + kSessionKey + " " + kChal + " " +
                             sReply));
  EXPECT_TRUE(commandTaken(kSessionKey, kRandom));
}

TEST_F(VantrelAuthTest, ASecondMotorAfterALostOneIsRefusedUntilItAuthenticates) {
  registerMotor(kMotor);
  ASSERT_NE(authenticate(kMotor, kRandom, kSessionKey, kChal), "");
  ASSERT_TRUE(T_VANTREL_bIsUnitFound());
  for (int i = 0; i < 20; ++i) T_VANTREL_vTick();  // silent: lost
  ASSERT_FALSE(T_VANTREL_bIsUnitFound());
  registerMotor(kSecond);
  EXPECT_FALSE(commandTaken(kSessionKey, kRandom)) << "the old key serves no one";
  const char *const kSecondKey = "1111111111111111aaaaaaaaaaaaaaaa";
  ASSERT_NE(authenticate(kSecond, kRandom, kSecondKey, kChal), "");
  EXPECT_TRUE(commandTaken(kSecondKey, kRandom));
}

}  // namespace

namespace {

// An id of the class outside the map is dropped without a reply.
TEST_F(VantrelAuthTest, AnIdOutsideTheMapIsDroppedWithoutAReply) {
  registerMotor(kMotor);
  const U32 u32Body = 1;
  const GMSG_ADDRESS a = address(kMotor);
  GMSG_DOUBLE_vInjectReceive(M_VANTREL, &a, static_cast<GMSG_ID_TYPE>(0x1C0049), &u32Body, sizeof u32Body);
  deliver();
  EXPECT_TRUE(TEST_takeSent().empty());
}

}  // namespace
