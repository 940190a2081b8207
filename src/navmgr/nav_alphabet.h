// The editing alphabets of the 22 languages and stepping one name character through them.
#pragma once
#include "settings/language.h"

// Entry n: the characters a name may hold in language n, in stepping order (8-bit font code).
extern const ARRAY_OF_STRING_PTRS Alphabet;

// The character after / before cThis in the alphabet of nLang, wrapping round; a character not in the
// alphabet (and NUL) gives the first / last character.
char T_NAV_cNextCharInAlphabet(U32 nLang, char cThis);
char T_NAV_cPrevCharInAlphabet(U32 nLang, char cThis);
