// The datagrams of the protocol: header, the three requests the agents serve and their replies. Decoding trusts
// nothing in a datagram: every length, count and offset is checked against what arrived.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

enum SlpFunction : uint8_t {
  SLP_FN_SRVRQST = 1,
  SLP_FN_SRVRPLY = 2,
  SLP_FN_ATTRRQST = 6,
  SLP_FN_ATTRRPLY = 7,
  SLP_FN_SRVTYPERQST = 9,
  SLP_FN_SRVTYPERPLY = 10,
};

constexpr uint16_t kSlpFlagOverflow = 0x8000;
constexpr uint16_t kSlpFlagMulticast = 0x2000;
// Largest datagram an agent sends (the protocol's default path MTU).
constexpr size_t kSlpMaxDatagram = 1400;

struct SlpUrlEntry {
  uint16_t u16Lifetime = 0;
  std::string sUrl;
};

// One message; the fields its function does not carry stay empty.
struct SlpMessage {
  uint8_t u8Function = 0;
  uint16_t u16Flags = 0;
  uint16_t u16Xid = 0;
  std::string sLang;
  // Requests: previous responders, the service type (or URL of an attribute request), scopes, the predicate
  // (or tag list of an attribute request), the security index; the naming authority of a type request.
  std::string sPrList, sTarget, sScopes, sPredicate, sSpi;
  bool bAllAuthorities = false;
  std::string sAuthority;
  // Replies.
  uint16_t u16Error = 0;
  std::vector<SlpUrlEntry> urls;
  std::string sList;  // attribute list or service-type list
};

// False with the reason when the datagram is not a well-formed message of the six functions.
bool SLP_bDecode(const uint8_t *pu8, size_t szLength, SlpMessage *pMessage, std::string *psReason);
// The datagram; a service reply whose entries do not fit kSlpMaxDatagram carries those that do, with the
// overflow flag, and a list that does not fit is left out with the flag.
std::string SLP_sEncode(const SlpMessage &message);
