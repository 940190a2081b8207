// Names between the unit's font sets and UTF-16: Latin-1 characters against Python's codecs, then the places where
// the sets differ, the error and truncation rules.
#include "autopilot/unicode.h"

#include <gtest/gtest.h>

#include <string>

#include "oracle.h"

namespace {

constexpr U32 LANG_ENGLISH = 0;  // font set 1
constexpr U32 LANG_GREEK = 6;    // font set 1
constexpr U32 LANG_RUSSIAN = 16; // font set 2
constexpr U32 LANG_CROATIAN = 15;

std::u16string fromQV(const std::string &s, int nMaxLen, U32 u32Language) {
  std::u16string out(static_cast<size_t>(std::max(nMaxLen, 1)) + 4, u'\xAAAA');
  U_UNICODE_vFromQV(reinterpret_cast<UCHAR16 *>(out.data()), s.c_str(), nMaxLen, u32Language);
  const size_t nEnd = out.find(u'\0');
  EXPECT_LT(nEnd, static_cast<size_t>(nMaxLen)) << "terminated inside nMaxLen";
  return out.substr(0, nEnd);
}

std::string toQV(const std::u16string &u, int nMaxLen, U32 u32Language) {
  std::string out(static_cast<size_t>(std::max(nMaxLen, 6)) + 4, '\xAA');
  U_UNICODE_vToQV(out.data(), reinterpret_cast<const UCHAR16 *>(u.c_str()), nMaxLen, u32Language);
  return out.substr(0, out.find('\0'));
}

TEST(Unicode, LatinNamesEqualPythonCodecsInBothSets) {
  const std::vector<std::string> answers = TEST_askOracle("latin1", {});
  ASSERT_GT(answers.size(), 12u);
  for (const std::string &sLine : answers) {
    const std::vector<U8> utf16 = TEST_unhex(sLine.substr(0, sLine.find(' ')));
    const std::vector<U8> latin1 = TEST_unhex(sLine.substr(sLine.find(' ') + 1));
    std::u16string u;
    for (size_t i = 0; i + 1 < utf16.size(); i += 2) u += static_cast<char16_t>(utf16[i] | (utf16[i + 1] << 8));
    const std::string s(latin1.begin(), latin1.end());
    for (U32 u32Language : {LANG_ENGLISH, LANG_RUSSIAN}) {
      EXPECT_EQ(toQV(u, 12, u32Language), s) << sLine << " language " << u32Language;
      EXPECT_EQ(fromQV(s, 12, u32Language), u) << sLine << " language " << u32Language;
    }
  }
}

TEST(Unicode, ToUnitString) {
  const struct {
    U32 u32Language;
    std::u16string u;
    int nMaxLen;
    std::string sExpected;
  } kCases[] = {
      {LANG_ENGLISH, u"AZaz09 Boat", 12, "AZaz09 Boat"},
      {LANG_RUSSIAN, u"AZaz09 Boat", 12, "AZaz09 Boat"},
      {LANG_ENGLISH, u"A\u0411C", 12, "AC"},          // Cyrillic dropped in set 1
      {LANG_ENGLISH, u"\u041F\u0440\u0438", 12, "U-ERR"},
      {LANG_RUSSIAN, u"\u041F\u0440\u0438", 12, "\x98\xBD\xB4"},
      {LANG_RUSSIAN, u"\u0401\u0451", 12, "\x80\xB1"},
      {LANG_GREEK, u"\u03A9\u03B1", 12, "\x97\x9F"},
      {LANG_RUSSIAN, u"\u03A9", 12, "U-ERR"},           // Greek only in set 1
      {LANG_ENGLISH, u"\u00DD\u0116", 12, "\x2A\x24"},
      {LANG_CROATIAN, u"\u010C\u0160\u017D", 12, "\x24\x26\x3B"},
      {LANG_ENGLISH, u"*$", 12, "U-ERR"},             // no glyph for these
      {LANG_ENGLISH, u"ABCDEFGHIJKLMNOP", 12, "ABCDEFGHIJK"},
      {LANG_ENGLISH, u"A\u0411BCDEFGHIJKLMNOP", 12, "ABCDEFGHIJK"},  // dropped units take no room
      {LANG_ENGLISH, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 20, "ABCDEFGHIJKLMNOPQRS"},
      {LANG_ENGLISH, u"AB", 2, "A"},
      {LANG_ENGLISH, u"AB", 1, "U-ERR"},
      {LANG_ENGLISH, u"", 12, "U-ERR"},
      {22, u"AB", 12, "U-ERR"},
  };
  for (const auto &c : kCases) {
    EXPECT_EQ(toQV(c.u, c.nMaxLen, c.u32Language), c.sExpected)
        << "language " << c.u32Language << ", nMaxLen " << c.nMaxLen << ", " << c.u.size() << " units";
  }
}

TEST(Unicode, FromUnitString) {
  const struct {
    U32 u32Language;
    std::string s;
    int nMaxLen;
    std::u16string uExpected;
  } kCases[] = {
      {LANG_ENGLISH, "AZaz09 Boat", 12, u"AZaz09 Boat"},
      {LANG_RUSSIAN, "AZaz09 Boat", 12, u"AZaz09 Boat"},
      {LANG_RUSSIAN, "\xB4", 12, u"\u011E"},  // the earlier row wins over U+0438
      {LANG_RUSSIAN, "\x5D\x80\xB1", 12, u"\u0410\u0401\u0451"},
      {LANG_ENGLISH, "\xFF", 12, u"."},
      {LANG_RUSSIAN, "A\xFF", 12, u"A."},
      {LANG_ENGLISH, "\x24\x2A\x0A", 12, u"\u0116\u00DD\u00BD"},
      {LANG_RUSSIAN, "\x24\x2A\x0A", 12, u"\u010C.\u00BD"},
      {LANG_GREEK, "\x97\x9F", 12, u"\u03A9\u03B1"},
      {LANG_ENGLISH, "ABCDEFGHIJKLMNOP", 12, u"ABCDEFGHIJK"},
      {LANG_ENGLISH, "AB", 2, u"A"},
      {LANG_ENGLISH, "AB", 1, u""},
      {LANG_ENGLISH, "", 12, u""},
      {22, "AB", 12, u""},
  };
  for (const auto &c : kCases) {
    EXPECT_EQ(fromQV(c.s, c.nMaxLen, c.u32Language), c.uExpected)
        << "language " << c.u32Language << ", nMaxLen " << c.nMaxLen << ", " << c.s;
  }
}

// Every byte stands for one character, and that character goes back to the same byte; a byte without a character
// comes back as ".".
TEST(Unicode, EveryByteComesBack) {
  for (U32 u32Language : {LANG_ENGLISH, LANG_RUSSIAN}) {
    for (int n = 1; n < 256; ++n) {
      const std::string s(1, static_cast<char>(n));
      const std::u16string u = fromQV(s, 2, u32Language);
      ASSERT_EQ(u.size(), 1u);
      EXPECT_EQ(toQV(u, 2, u32Language), u == u"." ? "." : s) << "byte " << n << " language " << u32Language;
    }
  }
}

// No room at all: nothing is written, not even the terminator.
TEST(Unicode, NoRoomWritesNothing) {
  UCHAR16 au16[2] = {0x1234, 0x5678};
  U_UNICODE_vFromQV(au16, "AB", 0, LANG_ENGLISH);
  EXPECT_EQ(au16[0], 0x1234);
}

}  // namespace
