#include "slp/slp_wire.h"

#include <cstring>

namespace {

constexpr size_t kHeaderFixed = 14;  // version to language length

class Reader {
 public:
  Reader(const uint8_t *pu8, size_t szEnd, size_t szAt) : m_pu8(pu8), m_szEnd(szEnd), m_szAt(szAt) {}
  bool u8(uint8_t *p, const char *pcWhat) {
    if (!need(1, pcWhat)) return false;
    *p = m_pu8[m_szAt++];
    return true;
  }
  bool u16(uint16_t *p, const char *pcWhat) {
    if (!need(2, pcWhat)) return false;
    *p = static_cast<uint16_t>(m_pu8[m_szAt] << 8 | m_pu8[m_szAt + 1]);
    m_szAt += 2;
    return true;
  }
  // A string with its 16-bit length; a NUL inside would cut it short for every C caller.
  bool text(std::string *p, const char *pcWhat) {
    uint16_t u16Length = 0;
    return u16(&u16Length, pcWhat) && bytes(u16Length, p, pcWhat);
  }
  bool bytes(uint16_t u16, std::string *p, const char *pcWhat) {
    if (!need(u16, pcWhat)) return false;
    const char *pc = reinterpret_cast<const char *>(m_pu8 + m_szAt);
    if (std::memchr(pc, 0, u16) != nullptr) return fail(std::string(pcWhat) + " holds a NUL byte");
    p->assign(pc, u16);
    m_szAt += u16;
    return true;
  }
  bool skip(size_t sz, const char *pcWhat) {
    if (!need(sz, pcWhat)) return false;
    m_szAt += sz;
    return true;
  }
  bool done() {
    if (m_szAt == m_szEnd) return true;
    return fail("bytes after the message body");
  }
  const std::string &reason() const { return m_sReason; }
  bool fail(const std::string &s) {
    if (m_sReason.empty()) m_sReason = s;
    return false;
  }

 private:
  bool need(size_t sz, const char *pcWhat) {
    if (m_szEnd - m_szAt >= sz) return true;
    return fail(std::string(pcWhat) + " runs past the message end");
  }
  const uint8_t *m_pu8;
  size_t m_szEnd, m_szAt;
  std::string m_sReason;
};

// The authentication blocks after a URL entry or a list: skipped, each within its own length.
bool skipAuths(Reader &r) {
  uint8_t u8Count = 0;
  if (!r.u8(&u8Count, "authentication count")) return false;
  for (unsigned n = 0; n < u8Count; ++n) {
    uint16_t u16Descriptor = 0, u16Length = 0;
    if (!r.u16(&u16Descriptor, "authentication block") || !r.u16(&u16Length, "authentication block")) return false;
    // Descriptor, length, time stamp and index length at least.
    if (u16Length < 10) return r.fail("authentication block shorter than its fields");
    if (!r.skip(u16Length - 4u, "authentication block")) return false;
  }
  return true;
}

void put16(std::string &s, unsigned u) {
  s.push_back(static_cast<char>(u >> 8 & 0xFF));
  s.push_back(static_cast<char>(u & 0xFF));
}
void putText(std::string &s, const std::string &sText) {
  const size_t sz = sText.size() > 0xFFFF ? 0xFFFF : sText.size();
  put16(s, static_cast<unsigned>(sz));
  s.append(sText, 0, sz);
}

}  // namespace

bool SLP_bDecode(const uint8_t *pu8, size_t szLength, SlpMessage *pMessage, std::string *psReason) {
  SlpMessage &m = *pMessage;
  m = SlpMessage();
  auto fail = [&](const std::string &s) {
    *psReason = s;
    return false;
  };
  if (pu8 == nullptr || szLength < kHeaderFixed) return fail("shorter than a header");
  if (pu8[0] != 2) return fail("version " + std::to_string(pu8[0]) + " is not 2");
  m.u8Function = pu8[1];
  const size_t szDeclared = static_cast<size_t>(pu8[2]) << 16 | pu8[3] << 8 | pu8[4];
  if (szDeclared != szLength) {
    return fail("length field " + std::to_string(szDeclared) + " but " + std::to_string(szLength) + " bytes arrived");
  }
  m.u16Flags = static_cast<uint16_t>(pu8[5] << 8 | pu8[6]);
  if ((m.u16Flags & 0x1FFF) != 0) return fail("reserved flag bits set");
  const size_t szExtension = static_cast<size_t>(pu8[7]) << 16 | pu8[8] << 8 | pu8[9];
  m.u16Xid = static_cast<uint16_t>(pu8[10] << 8 | pu8[11]);
  const size_t szLang = static_cast<size_t>(pu8[12] << 8 | pu8[13]);
  if (szLang == 0 || szLang > szLength - kHeaderFixed) return fail("language tag length out of bounds");
  m.sLang.assign(reinterpret_cast<const char *>(pu8 + kHeaderFixed), szLang);
  if (m.sLang.find('\0') != std::string::npos) return fail("language tag holds a NUL byte");
  const size_t szBody = kHeaderFixed + szLang;
  // Extensions follow the body: the body ends where the first one starts. None is understood, so they are
  // only checked to lie within the message.
  size_t szEnd = szLength;
  if (szExtension != 0) {
    if (szExtension < szBody || szExtension + 5 > szLength) return fail("extension offset out of bounds");
    szEnd = szExtension;
  }
  Reader r(pu8, szEnd, szBody);
  bool bOk = false;
  switch (m.u8Function) {
    case SLP_FN_SRVRQST:
      bOk = r.text(&m.sPrList, "previous-responder list") && r.text(&m.sTarget, "service type") &&
            r.text(&m.sScopes, "scope list") && r.text(&m.sPredicate, "predicate") && r.text(&m.sSpi, "SPI") &&
            r.done();
      break;
    case SLP_FN_ATTRRQST:
      bOk = r.text(&m.sPrList, "previous-responder list") && r.text(&m.sTarget, "URL") &&
            r.text(&m.sScopes, "scope list") && r.text(&m.sPredicate, "tag list") && r.text(&m.sSpi, "SPI") &&
            r.done();
      break;
    case SLP_FN_SRVTYPERQST: {
      uint16_t u16Authority = 0;
      // 0xFFFF asks for every naming authority and has no string.
      bOk = r.text(&m.sPrList, "previous-responder list") && r.u16(&u16Authority, "naming authority length");
      m.bAllAuthorities = bOk && u16Authority == 0xFFFF;
      bOk = bOk && (m.bAllAuthorities || r.bytes(u16Authority, &m.sAuthority, "naming authority")) &&
            r.text(&m.sScopes, "scope list") && r.done();
      break;
    }
    case SLP_FN_SRVRPLY: {
      uint16_t u16Count = 0;
      bOk = r.u16(&m.u16Error, "error code") && r.u16(&u16Count, "URL count");
      for (unsigned n = 0; bOk && n < u16Count; ++n) {
        SlpUrlEntry entry;
        uint8_t u8Reserved = 0;
        bOk = r.u8(&u8Reserved, "URL entry") && r.u16(&entry.u16Lifetime, "URL entry") &&
              r.text(&entry.sUrl, "URL") && skipAuths(r);
        if (bOk) m.urls.push_back(std::move(entry));
      }
      bOk = bOk && r.done();
      break;
    }
    case SLP_FN_ATTRRPLY:
      bOk = r.u16(&m.u16Error, "error code") && r.text(&m.sList, "attribute list") && skipAuths(r) && r.done();
      break;
    case SLP_FN_SRVTYPERPLY:
      bOk = r.u16(&m.u16Error, "error code") && r.text(&m.sList, "service-type list") && r.done();
      break;
    default:
      return fail("function " + std::to_string(m.u8Function) + " is not served");
  }
  if (!bOk) return fail(r.reason());
  return true;
}

std::string SLP_sEncode(const SlpMessage &m) {
  std::string s;
  s.push_back(2);
  s.push_back(static_cast<char>(m.u8Function));
  s.append(3, '\0');  // length, below
  uint16_t u16Flags = m.u16Flags;
  put16(s, 0);  // flags, below
  s.append(3, '\0');
  put16(s, m.u16Xid);
  putText(s, m.sLang);
  switch (m.u8Function) {
    case SLP_FN_SRVRQST:
    case SLP_FN_ATTRRQST:
      putText(s, m.sPrList);
      putText(s, m.sTarget);
      putText(s, m.sScopes);
      putText(s, m.sPredicate);
      putText(s, m.sSpi);
      break;
    case SLP_FN_SRVTYPERQST:
      putText(s, m.sPrList);
      if (m.bAllAuthorities) {
        put16(s, 0xFFFF);
      } else {
        putText(s, m.sAuthority);
      }
      putText(s, m.sScopes);
      break;
    case SLP_FN_SRVRPLY: {
      put16(s, m.u16Error);
      const size_t szCount = s.size();
      put16(s, 0);
      unsigned uCount = 0;
      for (const SlpUrlEntry &e : m.urls) {
        if (uCount == 0xFFFF || s.size() + 6 + e.sUrl.size() > kSlpMaxDatagram) {
          u16Flags |= kSlpFlagOverflow;
          break;
        }
        s.push_back(0);
        put16(s, e.u16Lifetime);
        putText(s, e.sUrl);
        s.push_back(0);
        ++uCount;
      }
      s[szCount] = static_cast<char>(uCount >> 8);
      s[szCount + 1] = static_cast<char>(uCount & 0xFF);
      break;
    }
    case SLP_FN_ATTRRPLY:
    case SLP_FN_SRVTYPERPLY: {
      put16(s, m.u16Error);
      const size_t szTail = m.u8Function == SLP_FN_ATTRRPLY ? 1 : 0;
      if (s.size() + 2 + m.sList.size() + szTail > kSlpMaxDatagram) {
        u16Flags |= kSlpFlagOverflow;
        putText(s, "");
      } else {
        putText(s, m.sList);
      }
      if (szTail) s.push_back(0);
      break;
    }
    default:
      break;
  }
  s[2] = static_cast<char>(s.size() >> 16 & 0xFF);
  s[3] = static_cast<char>(s.size() >> 8 & 0xFF);
  s[4] = static_cast<char>(s.size() & 0xFF);
  s[5] = static_cast<char>(u16Flags >> 8);
  s[6] = static_cast<char>(u16Flags & 0xFF);
  return s;
}
