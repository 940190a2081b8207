// The datagrams: what the agents send decodes to what was meant, and every malformed datagram is refused with
// a reason, never read past its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "slp/slp_wire.h"

namespace {

bool decode(const std::string &s, SlpMessage *p, std::string *psReason) {
  return SLP_bDecode(reinterpret_cast<const uint8_t *>(s.data()), s.size(), p, psReason);
}

SlpMessage request() {
  SlpMessage m;
  m.u8Function = SLP_FN_SRVRQST;
  m.u16Flags = kSlpFlagMulticast;
  m.u16Xid = 0x1234;
  m.sLang = "en";
  m.sPrList = "198.18.0.3";
  m.sTarget = "service:client.dravemont";
  m.sScopes = "DEFAULT";
  m.sPredicate = "(&(instance=base)(address=198.18.0.2))";
  return m;
}

SlpMessage serviceReply() {
  SlpMessage m;
  m.u8Function = SLP_FN_SRVRPLY;
  m.u16Xid = 0x1234;
  m.sLang = "en";
  m.urls = {{65535, "service:client.dravemont://198.18.0.2:49152/base"},
            {65535, "service:nav.dravemont://198.18.0.2:0/NULL"}};
  return m;
}

// Sets the length field to the datagram's size.
std::string fixLength(std::string s) {
  if (s.size() < 5) return s;
  s[2] = static_cast<char>(s.size() >> 16);
  s[3] = static_cast<char>(s.size() >> 8);
  s[4] = static_cast<char>(s.size());
  return s;
}

TEST(SlpWire, EveryMessageDecodesToWhatWasEncoded) {
  SlpMessage attrRequest = request();
  attrRequest.u8Function = SLP_FN_ATTRRQST;
  attrRequest.sTarget = "service:client.dravemont://198.18.0.2:49152/base";
  attrRequest.sPredicate = "queue";
  SlpMessage typeRequest = request();
  typeRequest.u8Function = SLP_FN_SRVTYPERQST;
  typeRequest.sAuthority = "dravemont";
  typeRequest.sTarget.clear();
  typeRequest.sPredicate.clear();
  SlpMessage allTypes = typeRequest;
  allTypes.bAllAuthorities = true;
  allTypes.sAuthority.clear();
  SlpMessage attrReply = serviceReply();
  attrReply.u8Function = SLP_FN_ATTRRPLY;
  attrReply.urls.clear();
  attrReply.sList = "(service=client),(instance=base), (unitmodel=11),";
  SlpMessage typeReply = attrReply;
  typeReply.u8Function = SLP_FN_SRVTYPERPLY;
  typeReply.sList = "service:client.dravemont,service:nav.dravemont";
  SlpMessage failed = serviceReply();
  failed.urls.clear();
  failed.u16Error = 4;
  for (const SlpMessage &m : {request(), serviceReply(), attrRequest, typeRequest, allTypes, attrReply, typeReply,
                              failed}) {
    SlpMessage back;
    std::string sReason;
    ASSERT_TRUE(decode(SLP_sEncode(m), &back, &sReason)) << int(m.u8Function) << ": " << sReason;
    EXPECT_EQ(back.u8Function, m.u8Function);
    EXPECT_EQ(back.u16Flags, m.u16Flags);
    EXPECT_EQ(back.u16Xid, m.u16Xid);
    EXPECT_EQ(back.sLang, m.sLang);
    EXPECT_EQ(back.sPrList, m.sPrList);
    EXPECT_EQ(back.sTarget, m.sTarget);
    EXPECT_EQ(back.sScopes, m.sScopes);
    EXPECT_EQ(back.sPredicate, m.sPredicate);
    EXPECT_EQ(back.bAllAuthorities, m.bAllAuthorities);
    EXPECT_EQ(back.sAuthority, m.sAuthority);
    EXPECT_EQ(back.u16Error, m.u16Error);
    EXPECT_EQ(back.sList, m.sList);
    ASSERT_EQ(back.urls.size(), m.urls.size());
    for (size_t i = 0; i < m.urls.size(); ++i) {
      EXPECT_EQ(back.urls[i].sUrl, m.urls[i].sUrl);
      EXPECT_EQ(back.urls[i].u16Lifetime, m.urls[i].u16Lifetime);
    }
  }
}

TEST(SlpWire, AuthenticationBlocksAfterAnEntryArePassedOver) {
  std::string s = SLP_sEncode(serviceReply());
  // The first entry's block count (after reserved, lifetime, URL length and URL) becomes 1, with a block of
  // descriptor, length 12, time stamp, an empty index and two bytes of authentication.
  const size_t szCount = 20 + 5 + serviceReply().urls[0].sUrl.size();
  s[szCount] = 1;
  s.insert(szCount + 1, std::string("\x00\x02\x00\x0C\x00\x00\x00\x01\x00\x00\xAB\xCD", 12));
  s = fixLength(s);
  SlpMessage back;
  std::string sReason;
  ASSERT_TRUE(decode(s, &back, &sReason)) << sReason;
  ASSERT_EQ(back.urls.size(), 2u);
  EXPECT_EQ(back.urls[1].sUrl, serviceReply().urls[1].sUrl);
}

TEST(SlpWire, AReplyTooLargeForOneDatagramCarriesWhatFitsAndSaysSo) {
  SlpMessage m = serviceReply();
  m.urls.assign(100, {65535, "service:client.dravemont://198.18.0.2:49152/" + std::string(40, 'x')});
  const std::string s = SLP_sEncode(m);
  EXPECT_LE(s.size(), kSlpMaxDatagram);
  SlpMessage back;
  std::string sReason;
  ASSERT_TRUE(decode(s, &back, &sReason)) << sReason;
  EXPECT_NE(back.u16Flags & kSlpFlagOverflow, 0);
  EXPECT_GT(back.urls.size(), 10u);
  EXPECT_LT(back.urls.size(), 100u);
}

TEST(SlpWire, MalformedDatagramsAreRefusedWithAReason) {
  const std::string sRequest = SLP_sEncode(request());
  const std::string sReply = SLP_sEncode(serviceReply());
  // Offsets in the request: header 14 + "en", then the previous-responder list's length at 16.
  const size_t szPr = 16;
  // In the reply: error at 16, count at 18, the first entry at 20 (reserved, lifetime, URL length at 23).
  const size_t szCount = 18, szUrlLength = 23;
  struct Case {
    const char *pcName;
    std::string s;
    const char *pcReason;  // a part of the reason
  };
  auto with = [](std::string s, size_t at, std::initializer_list<int> bytes) {
    for (int b : bytes) s[at++] = static_cast<char>(b);
    return s;
  };
  std::vector<Case> cases = {
      {"empty", "", "shorter than a header"},
      {"header only in part", sRequest.substr(0, 10), "shorter than a header"},
      {"version 1", with(sRequest, 0, {1}), "version"},
      {"length field larger than the datagram", with(sRequest, 2, {0, 0x10, 0}), "length field"},
      {"length field smaller than the datagram", sRequest + "x", "length field"},
      {"reserved flags", with(sRequest, 6, {0x01}), "reserved flag"},
      {"no language tag", with(sRequest, 12, {0, 0}), "language tag"},
      {"language tag past the end", with(sRequest, 12, {0xFF, 0xFF}), "language tag"},
      {"string past the end", with(sRequest, szPr, {0xFF, 0xF0}), "runs past the message end"},
      {"string one byte too long", with(sRequest, sRequest.size() - 2, {0, 1}), "runs past the message end"},
      {"NUL inside a string", with(sRequest, szPr + 2, {0}), "NUL"},
      {"bytes after the body", fixLength(sRequest + "xyz"), "after the message body"},
      {"extension offset inside the header", with(sRequest, 7, {0, 0, 3}), "extension offset"},
      {"extension offset past the end", with(sRequest, 7, {0, 0x10, 0}), "extension offset"},
      {"unknown function", with(sRequest, 1, {42}), "not served"},
      {"directory registration", with(sRequest, 1, {3}), "not served"},
      {"more URL entries than sent", with(sReply, szCount, {0, 3}), "runs past the message end"},
      {"URL count 65535", with(sReply, szCount, {0xFF, 0xFF}), "runs past the message end"},
      {"URL longer than the datagram", with(sReply, szUrlLength, {0x7F, 0xFF}), "runs past the message end"},
      {"authentication block shorter than its fields",
       fixLength(with(sReply, sReply.size() - 1, {1}) + std::string("\x00\x02\x00\x04", 4)), "authentication"},
      {"authentication block past the end",
       fixLength(with(sReply, sReply.size() - 1, {1}) + std::string("\x00\x02\x00\x40", 4)),
       "runs past the message end"},
      {"truncated reply", fixLength(sReply.substr(0, sReply.size() - 5)), "runs past the message end"},
  };
  for (const Case &c : cases) {
    SlpMessage m;
    std::string sReason;
    EXPECT_FALSE(decode(c.s, &m, &sReason)) << c.pcName;
    EXPECT_NE(sReason.find(c.pcReason), std::string::npos) << c.pcName << ": " << sReason;
  }
  // Every shorter cut of a good datagram is refused, whatever its length field says.
  for (size_t sz = 0; sz < sReply.size(); ++sz) {
    SlpMessage m;
    std::string sReason;
    EXPECT_FALSE(decode(fixLength(sReply.substr(0, sz)), &m, &sReason)) << sz;
    EXPECT_FALSE(decode(sReply.substr(0, sz), &m, &sReason)) << sz;
  }
}

}  // namespace
