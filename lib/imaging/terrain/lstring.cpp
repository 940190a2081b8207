#include "imaging/terrain/lstring.h"

#include <strings.h>

#include <cstring>

#include "imaging/picture/iit_state.h"

namespace {

// A new buffer of n + 1 bytes in place of the old one; null when the allocator refuses.
char *renew(LString *s, size_t n) {
  iit_vFree(s->buffer);
  s->buffer = static_cast<char *>(iit_pvMalloc(static_cast<U32>(n + 1)));
  if (s->buffer) s->buffer[0] = '\0';
  return s->buffer;
}

}  // namespace

void LString_LString(LString *s) { s->buffer = nullptr; }

void LString_LString2(LString *s, const char *text) {
  s->buffer = nullptr;
  LString_Set(s, text);
}

void LString_Set(LString *s, const char *text) {
  const size_t n = text ? std::strlen(text) : 0;
  if (renew(s, n) && text) std::memcpy(s->buffer, text, n + 1);
}

void LString_SetNullStr(LString *s) {
  if (s->buffer) s->buffer[0] = '\0';
}

const char *LString_StrPtr(const LString *s) { return s->buffer; }

S32 LString_Length(const LString *s) { return s->buffer ? static_cast<S32>(std::strlen(s->buffer)) : 0; }

S32 LString_IsEqualString(const LString *s, const char *text) {
  return s->buffer && text && strcasecmp(s->buffer, text) == 0 ? 1 : 0;
}

void LString_Destructor(LString *s) {
  iit_vFree(s->buffer);
  s->buffer = nullptr;
}

S32 LString_OffsetCharEnd(const LString *s, char c) {
  if (!s->buffer) return 0;
  const char *p = std::strrchr(s->buffer, c);
  return p && c != '\0' ? static_cast<S32>(p - s->buffer) + 1 : 0;
}

void LString_CopyChars(const LString *s, S32 from, S32 to, LString *dst) {
  const S32 length = LString_Length(s);
  if (length == 0) return;
  // A source read before position 1 would leave the buffer.
  if (from < 1) from = 1;
  const S32 last = to < length ? to : length;
  const S32 first = from < last ? from : last;
  if (last < 1) return;
  const size_t n = static_cast<size_t>(last - first + 1);
  // Copy through a local pointer: the destination may be the source itself.
  const char *pSrc = s->buffer + first - 1;
  if (dst == s) {
    std::memmove(dst->buffer, pSrc, n);
    dst->buffer[n] = '\0';
    return;
  }
  if (!dst->buffer || static_cast<size_t>(LString_Length(dst)) != n) {
    if (!renew(dst, n)) return;
  }
  std::memcpy(dst->buffer, pSrc, n);
  dst->buffer[n] = '\0';
}

void LString_GetExtension(const LString *s, LString *dst) {
  const S32 p = LString_OffsetCharEnd(s, '.');
  const S32 length = LString_Length(s);
  if (p > 0 && p < length) {
    LString_CopyChars(s, p + 1, length, dst);
  } else {
    LString_SetNullStr(dst);
  }
}

void LString_SplitFilePath(const LString *path, LString *folder, LString *name) {
  const S32 p = LString_OffsetCharEnd(path, '/');
  const S32 length = LString_Length(path);
  if (p > 0) {
    // A path ending in "/" names no file (the range rule alone would give the "/" itself).
    if (name && p == length) renew(name, 0);
    if (name && p < length) LString_CopyChars(path, p + 1, length, name);
    if (folder) LString_CopyChars(path, 1, p, folder);
    return;
  }
  if (name) LString_CopyChars(path, 1, length, name);
  if (folder) renew(folder, 0);
}
