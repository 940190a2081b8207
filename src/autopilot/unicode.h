// Names between the unit's own 8-bit character sets (the glyph order of its fonts) and the UTF-16 the autopilot
// speaks, for the user-interface language given. Only languages of font sets 1 and 2 convert.
#pragma once
#include "corvan/types.h"

typedef U16 UCHAR16;  // one UTF-16 code unit; strings end with a 0 unit

// Unit string hbStr to Unicode in uStr, which holds nMaxLen units with the terminator. A byte with no character
// becomes "."; an empty input, a language that does not convert or nMaxLen below 2 give the empty string.
void U_UNICODE_vFromQV(UCHAR16 *uStr, const char *hbStr, int nMaxLen, U32 u32Language);
// Unicode uStr to a unit string in hbStr, which holds nMaxLen bytes with the terminator. Characters the language's
// font set lacks are dropped. When no byte results (or the input is empty, the language does not convert, or
// nMaxLen is below 2) hbStr gets "U-ERR": it must have room for those 6 bytes whatever nMaxLen says.
void U_UNICODE_vToQV(char *hbStr, const UCHAR16 *uStr, int nMaxLen, U32 u32Language);
