// The terrain library's small owned string: positions are 1-based and ranges inclusive; every buffer comes from
// the imaging allocator hook.
#pragma once
#include "corvan/types.h"

typedef struct {
  char *buffer;  // zero-terminated, owned; null means empty
} LString;

void LString_LString(LString *s);
void LString_LString2(LString *s, const char *text);
void LString_Set(LString *s, const char *text);
void LString_SetNullStr(LString *s);
const char *LString_StrPtr(const LString *s);
S32 LString_Length(const LString *s);
// 1 when both texts exist and are equal ignoring letter case.
S32 LString_IsEqualString(const LString *s, const char *text);
void LString_Destructor(LString *s);
// The 1-based position of the last occurrence of c; 0 when absent or empty.
S32 LString_OffsetCharEnd(const LString *s, char c);
void LString_CopyChars(const LString *s, S32 from, S32 to, LString *dst);
void LString_GetExtension(const LString *s, LString *dst);
// Splits at the last "/": the folder keeps its final "/"; a path without one gives an empty folder.
void LString_SplitFilePath(const LString *path, LString *folder, LString *name);
