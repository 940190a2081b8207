// Capitalisation of sentences and value texts, and the indented label-and-value lines of a detailed listing.
#pragma once
#include "chartlib/describe/xp_objlist.h"

// First character a-z made upper case; nothing else changes.
ERRORCODE xp_FormatTextString(char *text);
// First character A-Z made lower case.
ERRORCODE xp_MakeStringLowerCase(char *text);
// indent blanks, then " label: " when there is a label, then the value; never more than maxLength - 1
// characters; a value that does not fit (indent + 3 + its length reaching maxLength) gives an empty line.
void xp_FormatLineString(const char *label, const char *value, SINT indent, char *out, SINT maxLength);
// The line of one slot of a description (XP_TEXT_SIZE); list index -99 gives a list no value.
ERRORCODE xp_GetDetailedLanguageStrings(const XP_OBJ_DESCR *d, SINT slot, SINT listIndex, char *out);

