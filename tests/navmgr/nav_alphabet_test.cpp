// Stepping a name character through the editing alphabets.
#include <gtest/gtest.h>

#include <cstring>

#include "navmgr/nav_alphabet.h"

namespace {

struct Step {
  U32 nLang;
  char cThis;
  char cNext;
  char cPrev;
};

TEST(NavAlphabet, StepsForwardAndBackWithWrapAround) {
  const Step kCases[] = {
      {0, '+', 'A', '/'}, {0, 'A', 'B', '+'}, {0, 'z', '0', 'y'}, {0, '0', '1', 'z'},
      {0, ' ', '-', '9'}, {0, '#', 'A', '+'}, {0, '\0', 'A', '+'},
      // German letters sit between their base letters.
      {5, 'A', '\xC4', '+'}, {5, '\xC4', 'B', 'A'}, {5, 's', '\xDF', 'r'},
      // The eighteenth alphabet ends " +/-".
      {17, 'A', 'B', '-'}, {17, '-', 'A', '/'}, {17, ' ', '+', '9'},
      // A language index out of range reads the English alphabet.
      {99, '+', 'A', '/'},
  };
  for (const Step &c : kCases) {
    SCOPED_TRACE(testing::Message() << "language " << c.nLang << " char " << int(static_cast<unsigned char>(c.cThis)));
    EXPECT_EQ(T_NAV_cNextCharInAlphabet(c.nLang, c.cThis), c.cNext);
    EXPECT_EQ(T_NAV_cPrevCharInAlphabet(c.nLang, c.cThis), c.cPrev);
  }
}

TEST(NavAlphabet, EveryEntryEndsWithDigitsBlankAndSigns) {
  for (U32 n = 0; n < NUMBER_OF_LANGUAGES; n++) {
    const char *pc = Alphabet[n];
    const size_t len = std::strlen(pc);
    ASSERT_GE(len, 62u) << n;
    ASSERT_LE(len, 95u) << n;
    EXPECT_STREQ(pc + len - 14, n == 17 ? "0123456789 +/-" : "0123456789 -/+") << n;
  }
  EXPECT_STREQ(Alphabet[0], "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -/+");
}

}  // namespace
