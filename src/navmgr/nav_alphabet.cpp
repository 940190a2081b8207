#include "navmgr/nav_alphabet.h"

#include <cstring>

#define ALPHA_LATIN "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
#define ALPHA_EN ALPHA_LATIN " -/+"
// German with its umlauts and sharp s in the fonts' Latin-1 code.
#define ALPHA_DE                                                                                                  \
  "A\xC4" "BCDEFGHIJKLMNO\xD6" "PQRSTU\xDC" "VWXYZa\xE4" "bcdefghijklmno\xF6" "pqrs\xDF" "tu\xFC"               \
  "vwxyz0123456789 -/+"

const ARRAY_OF_STRING_PTRS Alphabet = {
    ALPHA_EN, ALPHA_EN, ALPHA_EN, ALPHA_EN, ALPHA_EN, ALPHA_DE,          ALPHA_EN, ALPHA_EN,
    ALPHA_EN, ALPHA_EN, ALPHA_EN, ALPHA_EN, ALPHA_EN, ALPHA_EN, ALPHA_EN, ALPHA_EN,
    ALPHA_EN, ALPHA_LATIN " +/-", ALPHA_EN, ALPHA_EN, ALPHA_EN, ALPHA_EN};

namespace {

const char *alphabetOf(U32 nLang) { return Alphabet[nLang < NUMBER_OF_LANGUAGES ? nLang : 0]; }

// Position of the first cThis, or -1 (the terminator is never a member).
long find(const char *pcAlphabet, char cThis) {
  if (cThis == '\0') {
    return -1;
  }
  const char *p = std::strchr(pcAlphabet, cThis);
  return p == nullptr ? -1 : p - pcAlphabet;
}

}  // namespace

char T_NAV_cNextCharInAlphabet(U32 nLang, char cThis) {
  const char *pcAlphabet = alphabetOf(nLang);
  const long nAt = find(pcAlphabet, cThis);
  if (nAt < 0 || pcAlphabet[nAt + 1] == '\0') {
    return pcAlphabet[0];
  }
  return pcAlphabet[nAt + 1];
}

char T_NAV_cPrevCharInAlphabet(U32 nLang, char cThis) {
  const char *pcAlphabet = alphabetOf(nLang);
  const long nAt = find(pcAlphabet, cThis);
  if (nAt <= 0) {
    return pcAlphabet[std::strlen(pcAlphabet) - 1];
  }
  return pcAlphabet[nAt - 1];
}
