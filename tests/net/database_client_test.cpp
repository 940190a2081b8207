// The remote settings-database client: what each request puts on the wire, and the decoding of new-data
// answers, also from bodies a peer got wrong.
#include "net/database_client.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/memory.h"
#include "net/gmsg_id.h"
#include "gmsg_double.h"
#include "net/net_messages.h"

namespace {

constexpr MBOX kClientMailbox = M_NAV;
constexpr U32 kDatabase = 0x030012C6;  // 198.18.0.3, first octet in the lowest byte
constexpr U32 kDatabasePort = 50700;

using Bytes = std::vector<U8>;

Bytes operator+(Bytes a, const Bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Bytes le32(U32 u) { return {static_cast<U8>(u), static_cast<U8>(u >> 8), static_cast<U8>(u >> 16), static_cast<U8>(u >> 24)}; }
const Bytes kVersion = le32(1), kMarker = le32(DATATYPE_POINTER_MARKER), kAbc = {'a', 'b', 'c', 0};

class DatabaseClient : public testing::Test {
 protected:
  void SetUp() override {
    GMSG_vMakeSocketAddress(&m_address, kDatabase, kDatabasePort);
    ASSERT_TRUE(DATABASE_bClientInitDatabase(&m_client, &m_address, kClientMailbox));
    takeSent();
  }
  void TearDown() override {
    GMSG_DOUBLE_vFailSendsTo(kDatabase, FALSE);
    takeSent();
  }
  static std::vector<GMSG_DOUBLE_SENT> takeSent() {
    std::vector<GMSG_DOUBLE_SENT> sent(8);
    sent.resize(GMSG_DOUBLE_u32TakeSent(sent.data(), static_cast<U32>(sent.size())));
    return sent;
  }
  // The one request sent since the last look: from the client's mailbox to the database.
  Bytes onlyRequest(GMSG_ID_TYPE eId) {
    const std::vector<GMSG_DOUBLE_SENT> sent = takeSent();
    EXPECT_EQ(sent.size(), 1u);
    if (sent.size() != 1) return {};
    EXPECT_EQ(sent[0].Mailbox, kClientMailbox);
    EXPECT_EQ(std::memcmp(&sent[0].Address, &m_address, sizeof m_address), 0);
    EXPECT_EQ(sent[0].MsgId, eId);
    return sent[0].whole;
  }

  GMSG_ADDRESS m_address{};
  DATABASE_CLIENT m_client{};
};

TEST_F(DatabaseClient, EachRequestGoesFromTheClientsMailboxToTheDatabaseWithItsBody) {
  ASSERT_TRUE(DATABASE_bClientFetchData(&m_client, "abc", 7));
  EXPECT_EQ(onlyRequest(GMSG_ID_DATABASE_FETCH), kVersion + kMarker + kAbc) << "12 bytes: version, marker, text";
  ASSERT_TRUE(DATABASE_bClientUnregisterData(&m_client, "abc", 7));
  EXPECT_EQ(onlyRequest(GMSG_ID_DATABASE_UNREGISTER), kVersion + kMarker + kAbc);

  // The three truth values are condition bits 0, 1 and 2.
  const struct {
    BOOLEAN bChange, bInvalidate, bUpdate;
    U32 u32Flags;
  } flags[] = {{TRUE, FALSE, TRUE, 5}, {FALSE, FALSE, FALSE, 0}, {TRUE, FALSE, FALSE, 1},
               {FALSE, TRUE, FALSE, 2}, {FALSE, FALSE, TRUE, 4}, {TRUE, TRUE, TRUE, 7}};
  for (const auto &f : flags) {
    SCOPED_TRACE(f.u32Flags);
    ASSERT_TRUE(DATABASE_bClientRegisterData(&m_client, "abc", f.bChange, f.bInvalidate, f.bUpdate, 7));
    EXPECT_EQ(onlyRequest(GMSG_ID_DATABASE_REGISTER), kVersion + kMarker + kAbc + le32(f.u32Flags));
  }

  // An update carries the value serialised with its own descriptor, as a buffer.
  const U32 u32Value = 0x11223344;
  ASSERT_TRUE(DATABASE_bClientUpdateData(&m_client, "abc", &DT_UNSIGNED32, &u32Value, 7));
  EXPECT_EQ(onlyRequest(GMSG_ID_DATABASE_UPDATE), kVersion + kMarker + kAbc + le32(4) + le32(u32Value));
}

TEST_F(DatabaseClient, ARequestThatCannotBeSentOrAValueThatCannotBeSerialisedIsFalseAndLogged) {
  // A descriptor of no format cannot be written: nothing is sent.
  const G_DATA_TYPE undefined = {.pTypeId = "undefined", .nSizeofType = 4};
  const U32 u32Value = 1;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(DATABASE_bClientUpdateData(&m_client, "abc", &undefined, &u32Value, 7));
  EXPECT_FALSE(DATABASE_bClientUpdateData(&m_client, "abc", &DT_UNSIGNED32, nullptr, 7));
  std::string sLog = testing::internal::GetCapturedStdout();
  EXPECT_NE(sLog.find("DATABASE_bClientUpdateData: Error Serializing Data for abc"), std::string::npos) << sLog;
  EXPECT_TRUE(takeSent().empty());

  GMSG_DOUBLE_vFailSendsTo(kDatabase, TRUE);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(DATABASE_bClientUpdateData(&m_client, "abc", &DT_UNSIGNED32, &u32Value, 7));
  sLog = testing::internal::GetCapturedStdout();
  EXPECT_NE(sLog.find("DATABASE_bClientUpdateData: Error Processing Request for abc"), std::string::npos) << sLog;
  EXPECT_FALSE(DATABASE_bClientFetchData(&m_client, "abc", 7));
  EXPECT_FALSE(DATABASE_bClientRegisterData(&m_client, "abc", TRUE, FALSE, TRUE, 7));
  EXPECT_FALSE(DATABASE_bClientUnregisterData(&m_client, "abc", 7));
}

// A new-data body as the message layer rebuilds it from the wire.
struct Received {
  GMSG_DATABASE_NEW_DATA *p = nullptr;
  explicit Received(const Bytes &value, U32 bValid = 1) {
    GMSG_DATABASE_NEW_DATA sent = {const_cast<char *>("abc"), bValid,
                                   {static_cast<U32>(value.size()), const_cast<U8 *>(value.data())}};
    p = static_cast<GMSG_DATABASE_NEW_DATA *>(
        GMSG_DOUBLE_pvRebuild(&D_GMSG_DATABASE_NEW_DATA, GMSG_DOUBLE_vSerialise(&D_GMSG_DATABASE_NEW_DATA, &sent)));
  }
  ~Received() {
    if (p != nullptr) D_GMSG_DATABASE_NEW_DATA.pfDeallocate(p, TRUE, &D_GMSG_DATABASE_NEW_DATA);
  }
};

TEST_F(DatabaseClient, ANewValueIsRebuiltFromTheAnswersBufferAndAnEmptyOrBrokenOneGivesNoDatum) {
  // A value with a text of its own: the update's descriptor rebuilds it.
  GMSG_DATABASE_REGISTER value = {const_cast<char *>("depth.alarm"), 0xA5};
  const Received good(GMSG_DOUBLE_vSerialise(&D_GMSG_DATABASE_REGISTER, &value));
  ASSERT_NE(good.p, nullptr);
  EXPECT_STREQ(good.p->pDataId, "abc");
  EXPECT_EQ(good.p->bValid, 1u);
  void *pv = nullptr;
  ASSERT_TRUE(DATABASE_bGetNewData(good.p, &pv, &D_GMSG_DATABASE_REGISTER));
  ASSERT_NE(pv, nullptr);
  EXPECT_STREQ(static_cast<GMSG_DATABASE_REGISTER *>(pv)->pDataId, "depth.alarm");
  EXPECT_EQ(static_cast<GMSG_DATABASE_REGISTER *>(pv)->u32ConditionFlags, 0xA5u);
  EXPECT_TRUE(DATABASE_bFreeNewData(good.p, pv, &D_GMSG_DATABASE_REGISTER));
  EXPECT_FALSE(DATABASE_bFreeNewData(good.p, nullptr, &D_GMSG_DATABASE_REGISTER));

  // Bodies that hold no value: no datum, and the datum pointer is cleared.
  const Bytes cut = GMSG_DOUBLE_vSerialise(&D_GMSG_DATABASE_REGISTER, &value);
  const struct {
    const char *pcName;
    Bytes value;
    const char *pcLogged;
  } bad[] = {{"buffer size 0", {}, nullptr},
             {"value cut short", Bytes(cut.begin(), cut.end() - 2), "DATABASE_bGetNewData: Deserialization failed"},
             {"another version", le32(9) + Bytes(cut.begin() + 4, cut.end()),
              "DATABASE_bGetNewData: Deserialization failed"}};
  for (const auto &b : bad) {
    SCOPED_TRACE(b.pcName);
    const Received received(b.value);
    ASSERT_NE(received.p, nullptr);
    void *pvNone = &value;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(DATABASE_bGetNewData(received.p, &pvNone, &D_GMSG_DATABASE_REGISTER));
    const std::string sLog = testing::internal::GetCapturedStdout();
    EXPECT_EQ(pvNone, nullptr);
    if (b.pcLogged != nullptr) {
      EXPECT_NE(sLog.find(b.pcLogged), std::string::npos) << sLog;
    }
  }
  const Received empty(Bytes{});
  EXPECT_FALSE(DATABASE_bFreeNewData(empty.p, &value, &D_GMSG_DATABASE_REGISTER)) << "an empty buffer owns nothing";
  void *pvNone = &value;
  EXPECT_FALSE(DATABASE_bGetNewData(nullptr, &pvNone, &D_GMSG_DATABASE_REGISTER));
  EXPECT_EQ(pvNone, nullptr);
}

}  // namespace
