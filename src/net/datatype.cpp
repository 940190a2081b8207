// The standard descriptor functions, the base descriptors and the unit table.
#include "net/datatype.h"

#include <string.h>

#include <algorithm>

#include "kernel/log.h"
#include "kernel/memory.h"

namespace {

// Pointer-bearing data lie at the host's pointer alignment in memory; on the wire a pointer value is 32 bits.
constexpr S32 kPointerAlign = static_cast<S32>(alignof(void *));
constexpr S32 kWord = 4;
constexpr S32 kNoCount = 0;

S32 wide(ALIGN_TYPE eAlign) { return eAlign == ALIGN_STRUCT ? 8 : 4; }

const G_DATA_TYPE *member0(const G_DATA_TYPE *pType) {
  return pType->DataTypes != nullptr ? pType->DataTypes[0] : nullptr;
}

S32 scalarSize(G_DATA_FORMAT eFormat) {
  switch (eFormat) {
    case G_DF_UNSIGNED64:
    case G_DF_SIGNED64:
    case G_DF_DOUBLE:
      return 8;
    case G_DF_UNSIGNED32:
    case G_DF_SIGNED32:
    case G_DF_FLOAT:
      return 4;
    case G_DF_UNSIGNED16:
    case G_DF_SIGNED16:
      return 2;
    case G_DF_BOOLEAN:
    case G_DF_UNSIGNED8:
    case G_DF_SIGNED8:
      return 1;
    default:
      return 0;
  }
}

// Checks the datum's address against its memory alignment: 0, or the code.
S32 checkAligned(const void *pvData, const G_DATA_TYPE *pType) {
  const S32 nAlign = pType->pfAlignment(ALIGN_MEMORY, pType);
  if (nAlign < 0) return nAlign;
  if (nAlign > 1 && reinterpret_cast<uintptr_t>(pvData) % static_cast<uintptr_t>(nAlign) != 0) {
    return DATATYPE_MISALIGNED;
  }
  return 0;
}

S32 roundUp(S32 nAt, S32 nAlign) { return nAlign > 1 ? (nAt + nAlign - 1) / nAlign * nAlign : nAt; }

// Calls f(member, its memory) for each member of a structure at its aligned place; stops at a code below 0.
template <typename F>
S32 eachMember(const G_DATA_TYPE *pType, const G_DATA_TYPE *pLayout, U8 *pu8Datum, F f) {
  S32 nAt = 0;
  for (const G_DATA_TYPE *const *ppMember = pLayout->DataTypes; *ppMember != nullptr; ++ppMember) {
    const S32 nAlign = pType->pfAlignment(ALIGN_STRUCT, *ppMember);
    if (nAlign < 0) return DATATYPE_MISALIGNED;
    nAt = roundUp(nAt, nAlign);
    const S32 nResult = f(*ppMember, pu8Datum + nAt);
    if (nResult < 0) return nResult;
    nAt += (*ppMember)->nSizeofType;
  }
  return 0;
}

// The fewest body bytes a datum of the type takes: bounds counts read from a body before anything is allocated.
S32 minimumLength(const G_DATA_TYPE *pType) {
  const S32 nScalar = scalarSize(pType->eDataFormat);
  if (nScalar > 0) return nScalar;
  switch (pType->eDataFormat) {
    case G_DF_ENUM:
    case G_DF_OPAQUE:
      return std::max(pType->nSizeofType, 0);
    case G_DF_STRING:
      return 1;
    case G_DF_EXCLUDED:
    case G_DF_CUSTOM:
    case G_DF_UNDEFINED:
      return 0;
    case G_DF_FIXED_ARRAY: {
      const G_DATA_TYPE *pElement = member0(pType);
      if (pElement == nullptr || pElement->nSizeofType <= 0) return 0;
      return pType->nSizeofType / pElement->nSizeofType * minimumLength(pElement);
    }
    default:
      return kWord;  // void pointer, wide string, buffer, arrays with counts, pointer, structure
  }
}

// Writing and reading the words and bytes this call handles itself, with the counts kept.
struct Writer {
  U8 *pu8At;
  S32 *pnFree;
  S32 *pnWritten;
  S32 put(const void *pv, S32 nSize) {
    if (*pnFree < nSize) return DATATYPE_TOO_SHORT;
    if (nSize > 0) memcpy(pu8At, pv, static_cast<size_t>(nSize));
    pu8At += nSize;
    *pnFree -= nSize;
    *pnWritten += nSize;
    return nSize;
  }
  S32 word(U32 u32) { return put(&u32, kWord); }
  // A member's own slot writes at the current place; its count moves the place on.
  S32 member(const G_DATA_TYPE *pMember, const void *pvData) {
    U8 *pu8 = pu8At;
    const S32 n = pMember->pfSerialize(pvData, &pu8, pnFree, pnWritten, pMember);
    if (n > 0) pu8At += n;
    return n;
  }
};

struct Reader {
  const U8 *pu8At;
  S32 *pnRemaining;
  S32 *pnRead;
  S32 take(void *pv, S32 nSize) {
    if (*pnRemaining < nSize) return DATATYPE_TOO_SHORT;
    if (nSize > 0) memcpy(pv, pu8At, static_cast<size_t>(nSize));
    pu8At += nSize;
    *pnRemaining -= nSize;
    *pnRead += nSize;
    return nSize;
  }
  S32 word(U32 *pu32) { return take(pu32, kWord); }
  S32 member(const G_DATA_TYPE *pMember, void **ppvData) {
    const S32 n = pMember->pfDeserialize(ppvData, pu8At, pnRemaining, pnRead, pMember);
    if (n > 0) pu8At += n;
    return n;
  }
};

void *newBlock(S64 s64Size) {
  if (s64Size <= 0 || s64Size > H_MEMORY_MAX_BLOCK) return nullptr;
  void *pv = H_MEMORY_pvMallocNoWait(static_cast<U32>(s64Size));
  if (pv != nullptr) memset(pv, 0, static_cast<size_t>(s64Size));
  return pv;
}

bool oneByte(const G_DATA_TYPE *pElement) {
  return scalarSize(pElement->eDataFormat) == 1 && pElement->pfSerialize == DATATYPE_nStandardSerializer &&
         pElement->pfDeserialize == DATATYPE_nStandardDeserializer;
}

S32 writeBody(const U8 *pu8Data, Writer &w, const G_DATA_TYPE *pType) {
  const S32 nScalar = scalarSize(pType->eDataFormat);
  if (nScalar > 0) return w.put(pu8Data, nScalar);
  const G_DATA_TYPE *pMember = member0(pType);
  switch (pType->eDataFormat) {
    case G_DF_VOID_POINTER: {
      void *pv = nullptr;
      memcpy(&pv, pu8Data, sizeof pv);
      return w.word(static_cast<U32>(reinterpret_cast<uintptr_t>(pv)));
    }
    case G_DF_ENUM:
    case G_DF_OPAQUE:
      return w.put(pu8Data, pType->nSizeofType);
    case G_DF_EXCLUDED:
      return 0;
    case G_DF_STRING:
      return w.put(pu8Data, static_cast<S32>(strlen(reinterpret_cast<const char *>(pu8Data))) + 1);
    case G_DF_WSTRING: {
      S32 n = 0;
      for (U32 u32Char = 1; u32Char != 0; pu8Data += kWord) {
        memcpy(&u32Char, pu8Data, kWord);
        const S32 r = w.word(u32Char);
        if (r < 0) return r;
        n += r;
      }
      return n;
    }
    case G_DF_BUFFER: {
      G_BUFFER buffer;
      memcpy(&buffer, pu8Data, sizeof buffer);
      const S32 r = w.word(buffer.u32Count);
      if (r < 0) return r;
      return buffer.u32Count == 0 ? r : w.put(buffer.pu8Data, static_cast<S32>(buffer.u32Count));
    }
    case G_DF_FIXED_ARRAY: {
      if (pMember == nullptr || pMember->nSizeofType <= 0) return DATATYPE_UNSUPPORTED;
      const S32 nCount = pType->nSizeofType / pMember->nSizeofType;
      if (oneByte(pMember)) return w.put(pu8Data, nCount);
      for (S32 i = 0; i < nCount; ++i) {
        const S32 r = w.member(pMember, pu8Data + static_cast<size_t>(i) * pMember->nSizeofType);
        if (r < 0) return r;
      }
      return 0;  // the caller counts by the written total
    }
    case G_DF_DYNAMIC_ARRAY: {
      if (pMember == nullptr) return DATATYPE_UNSUPPORTED;
      G_DYNAMIC_ARRAY array;
      memcpy(&array, pu8Data, sizeof array);
      const S32 r = w.word(static_cast<U32>(array.nCount));
      if (r < 0 || array.nCount <= 0) return r;
      const auto *pu8Elements = static_cast<const U8 *>(array.pvElements);
      if (oneByte(pMember)) return w.put(pu8Elements, array.nCount);
      for (S32 i = 0; i < array.nCount; ++i) {
        const S32 e = w.member(pMember, pu8Elements + static_cast<size_t>(i) * pMember->nSizeofType);
        if (e < 0) return e;
      }
      return 0;
    }
    case G_DF_NULL_TERM_PTR_ARRAY: {
      if (pMember == nullptr || pMember->eDataFormat != G_DF_POINTER_TO_TYPE) return DATATYPE_UNSUPPORTED;
      void **ppv = nullptr;
      memcpy(&ppv, pu8Data, sizeof ppv);
      U32 u32Count = 0;
      while (ppv != nullptr && ppv[u32Count] != nullptr) ++u32Count;
      const S32 r = w.word(u32Count);
      if (r < 0) return r;
      for (U32 i = 0; i < u32Count; ++i) {
        const S32 e = w.member(pMember, &ppv[i]);
        if (e < 0) return e;
      }
      return 0;
    }
    case G_DF_POINTER_TO_TYPE: {
      if (pMember == nullptr) return DATATYPE_UNSUPPORTED;
      const void *pv = nullptr;
      memcpy(&pv, pu8Data, sizeof pv);
      if (pv == nullptr) return w.word(0);
      const S32 r = w.word(DATATYPE_POINTER_MARKER);
      return r < 0 ? r : w.member(pMember, pv);
    }
    case G_DF_STRUCT: {
      if (pType->DataTypes == nullptr) return DATATYPE_UNSUPPORTED;
      const S32 r = w.word(static_cast<U32>(pType->nVersion));
      if (r < 0) return r;
      return eachMember(pType, pType, const_cast<U8 *>(pu8Data),
                        [&](const G_DATA_TYPE *pM, U8 *pu8) { return w.member(pM, pu8); });
    }
    default:
      return DATATYPE_UNSUPPORTED;
  }
}

// Rebuilds the members of one layout version into pu8Datum.
S32 readMembers(const G_DATA_TYPE *pLayout, U8 *pu8Datum, Reader &r) {
  return eachMember(pLayout, pLayout, pu8Datum, [&](const G_DATA_TYPE *pM, U8 *pu8) {
    void *pv = pu8;
    return r.member(pM, &pv);
  });
}

S32 readBody(void **ppvData, bool bOwn, Reader &r, const G_DATA_TYPE *pType) {
  U8 *pu8Data = static_cast<U8 *>(*ppvData);
  const S32 nScalar = scalarSize(pType->eDataFormat);
  if (nScalar > 0) return r.take(pu8Data, nScalar);
  const G_DATA_TYPE *pMember = member0(pType);
  switch (pType->eDataFormat) {
    case G_DF_VOID_POINTER: {
      U32 u32 = 0;
      const S32 n = r.word(&u32);
      void *pv = reinterpret_cast<void *>(static_cast<uintptr_t>(u32));
      if (n > 0) memcpy(pu8Data, &pv, sizeof pv);
      return n;
    }
    case G_DF_ENUM:
    case G_DF_OPAQUE:
      return r.take(pu8Data, pType->nSizeofType);
    case G_DF_EXCLUDED:
      memset(pu8Data, 0, static_cast<size_t>(std::max(pType->nSizeofType, 0)));
      return 0;
    case G_DF_STRING:
    case G_DF_WSTRING: {
      const S32 nChar = pType->eDataFormat == G_DF_STRING ? 1 : kWord;
      S32 nLength = -1;
      for (S32 at = 0; at + nChar <= *r.pnRemaining; at += nChar) {
        U32 u32Char = 0;
        memcpy(&u32Char, r.pu8At + at, static_cast<size_t>(nChar));
        if (u32Char == 0) {
          nLength = at + nChar;
          break;
        }
      }
      if (nLength < 0) return DATATYPE_TOO_SHORT;  // no end within the body
      if (bOwn) {
        if (static_cast<U32>(nLength) > H_MEMORY_MAX_BLOCK) return DATATYPE_NO_MEMORY;
        pu8Data = static_cast<U8 *>(H_MEMORY_pvRealloc(pu8Data, static_cast<U32>(nLength)));
        if (pu8Data == nullptr) return DATATYPE_NO_MEMORY;
        *ppvData = pu8Data;
      } else if (nLength > pType->nSizeofType) {
        return DATATYPE_TOO_SHORT;  // the caller's datum has no room for it
      }
      return r.take(pu8Data, nLength);
    }
    case G_DF_BUFFER: {
      U32 u32Count = 0;
      S32 n = r.word(&u32Count);
      if (n < 0) return n;
      if (u32Count > static_cast<U32>(*r.pnRemaining)) return DATATYPE_TOO_SHORT;
      G_BUFFER buffer = {0, nullptr};
      if (u32Count > 0) {
        buffer.pu8Data = static_cast<U8 *>(newBlock(u32Count));
        if (buffer.pu8Data == nullptr) return DATATYPE_NO_MEMORY;
        buffer.u32Count = u32Count;
      }
      memcpy(pu8Data, &buffer, sizeof buffer);
      return u32Count == 0 ? n : r.take(buffer.pu8Data, static_cast<S32>(u32Count));
    }
    case G_DF_FIXED_ARRAY: {
      if (pMember == nullptr || pMember->nSizeofType <= 0) return DATATYPE_UNSUPPORTED;
      const S32 nCount = pType->nSizeofType / pMember->nSizeofType;
      if (oneByte(pMember)) return r.take(pu8Data, nCount);
      for (S32 i = 0; i < nCount; ++i) {
        void *pv = pu8Data + static_cast<size_t>(i) * pMember->nSizeofType;
        const S32 e = r.member(pMember, &pv);
        if (e < 0) return e;
      }
      return 0;
    }
    case G_DF_DYNAMIC_ARRAY:
    case G_DF_NULL_TERM_PTR_ARRAY: {
      const bool bPointers = pType->eDataFormat == G_DF_NULL_TERM_PTR_ARRAY;
      if (pMember == nullptr || (bPointers && pMember->eDataFormat != G_DF_POINTER_TO_TYPE)) {
        return DATATYPE_UNSUPPORTED;
      }
      U32 u32Count = 0;
      const S32 n = r.word(&u32Count);
      if (n < 0) return n;
      const S32 nCount = static_cast<S32>(u32Count);
      // Until the elements are in place the datum holds no array: a failure leaves nothing to release.
      const size_t szPointerAt = bPointers ? 0 : offsetof(G_DYNAMIC_ARRAY, pvElements);
      void *pvNull = nullptr;
      memcpy(pu8Data + szPointerAt, &pvNull, sizeof pvNull);
      if (!bPointers) memcpy(pu8Data, nCount <= 0 ? &nCount : &kNoCount, sizeof nCount);  // as read when none follow
      if (nCount <= 0) return n;
      // A peer's count is only believed as far as the bytes left can hold that many elements.
      if (static_cast<S64>(nCount) * minimumLength(pMember) > *r.pnRemaining) return DATATYPE_TOO_SHORT;
      const S64 s64Each = bPointers ? static_cast<S64>(sizeof(void *)) : pMember->nSizeofType;
      U8 *pu8Elements = static_cast<U8 *>(newBlock((static_cast<S64>(nCount) + (bPointers ? 1 : 0)) * s64Each));
      if (pu8Elements == nullptr) return DATATYPE_NO_MEMORY;
      memcpy(pu8Data + szPointerAt, &pu8Elements, sizeof pu8Elements);
      if (!bPointers) memcpy(pu8Data, &nCount, sizeof nCount);
      if (!bPointers && oneByte(pMember)) return r.take(pu8Elements, nCount);
      for (S32 i = 0; i < nCount; ++i) {
        void *pv = pu8Elements + static_cast<size_t>(i) * static_cast<size_t>(s64Each);
        const S32 e = r.member(pMember, &pv);
        if (e < 0) return e;
        // A null entry would end the list early and hide the ones after it from the release.
        if (bPointers && static_cast<void **>(static_cast<void *>(pu8Elements))[i] == nullptr) {
          return DATATYPE_UNSUPPORTED;
        }
      }
      return 0;
    }
    case G_DF_POINTER_TO_TYPE: {
      if (pMember == nullptr) return DATATYPE_UNSUPPORTED;
      void *pvPointee = nullptr;
      memcpy(pu8Data, &pvPointee, sizeof pvPointee);
      U32 u32Marker = 0;
      const S32 n = r.word(&u32Marker);
      if (n < 0 || u32Marker == 0) return n;
      const S32 e = r.member(pMember, &pvPointee);
      memcpy(pu8Data, &pvPointee, sizeof pvPointee);  // kept also after a failure, for the release
      return e < 0 ? e : 0;
    }
    case G_DF_STRUCT: {
      if (pType->DataTypes == nullptr) return DATATYPE_UNSUPPORTED;
      U32 u32Version = 0;
      const S32 n = r.word(&u32Version);
      if (n < 0) return n;
      if (static_cast<S32>(u32Version) == pType->nVersion) return readMembers(pType, pu8Data, r);
      const G_DATA_TYPE *pOld = pType->pPreviousVersionType;
      while (pOld != nullptr && pOld->nVersion != static_cast<S32>(u32Version)) pOld = pOld->pPreviousVersionType;
      if (pOld == nullptr || pOld->DataTypes == nullptr || pOld->pfVersionConvert == nullptr) {
        return DATATYPE_UNKNOWN_VERSION;
      }
      U8 *pu8Old = static_cast<U8 *>(newBlock(pOld->nSizeofType));
      if (pu8Old == nullptr) return DATATYPE_NO_MEMORY;
      S32 e = readMembers(pOld, pu8Old, r);
      if (e < 0) {
        pOld->pfDeallocate(pu8Old, TRUE, pOld);  // the old datum's own parts, read before the failure
        return e;
      }
      e = pOld->pfVersionConvert(pu8Data, pu8Old, pType, pOld);
      H_MEMORY_vFree(pu8Old);
      return e < 0 ? e : 0;
    }
    default:
      return DATATYPE_UNSUPPORTED;
  }
}

S64 lengthOf(const U8 *pu8Data, const G_DATA_TYPE *pType) {
  const S32 nAligned = checkAligned(pu8Data, pType);
  if (nAligned < 0) return nAligned;
  const S32 nScalar = scalarSize(pType->eDataFormat);
  if (nScalar > 0) return nScalar;
  const G_DATA_TYPE *pMember = member0(pType);
  auto sum = [](S64 s64Total, S32 nPart) -> S64 { return nPart < 0 ? nPart : s64Total + nPart; };
  switch (pType->eDataFormat) {
    case G_DF_VOID_POINTER:
      return kWord;
    case G_DF_ENUM:
    case G_DF_OPAQUE:
      return pType->nSizeofType;
    case G_DF_EXCLUDED:
      return 0;
    case G_DF_STRING:
      return static_cast<S64>(strlen(reinterpret_cast<const char *>(pu8Data))) + 1;
    case G_DF_WSTRING: {
      S64 s64 = kWord;
      for (U32 u32Char = 1;; s64 += kWord, pu8Data += kWord) {
        memcpy(&u32Char, pu8Data, kWord);
        if (u32Char == 0) return s64;
      }
    }
    case G_DF_BUFFER: {
      G_BUFFER buffer;
      memcpy(&buffer, pu8Data, sizeof buffer);
      return kWord + static_cast<S64>(buffer.u32Count);
    }
    case G_DF_FIXED_ARRAY: {
      if (pMember == nullptr || pMember->nSizeofType <= 0) return DATATYPE_UNSUPPORTED;
      const S32 nCount = pType->nSizeofType / pMember->nSizeofType;
      if (oneByte(pMember)) return nCount;
      S64 s64 = 0;
      for (S32 i = 0; i < nCount && s64 >= 0; ++i) {
        s64 = sum(s64, pMember->pfLength(pu8Data + static_cast<size_t>(i) * pMember->nSizeofType, pMember));
      }
      return s64;
    }
    case G_DF_DYNAMIC_ARRAY: {
      if (pMember == nullptr) return DATATYPE_UNSUPPORTED;
      G_DYNAMIC_ARRAY array;
      memcpy(&array, pu8Data, sizeof array);
      if (array.nCount <= 0) return kWord;
      if (oneByte(pMember)) return kWord + static_cast<S64>(array.nCount);
      S64 s64 = kWord;
      for (S32 i = 0; i < array.nCount && s64 >= 0; ++i) {
        s64 = sum(s64, pMember->pfLength(static_cast<const U8 *>(array.pvElements) +
                                             static_cast<size_t>(i) * pMember->nSizeofType,
                                         pMember));
      }
      return s64;
    }
    case G_DF_NULL_TERM_PTR_ARRAY: {
      if (pMember == nullptr || pMember->eDataFormat != G_DF_POINTER_TO_TYPE) return DATATYPE_UNSUPPORTED;
      void **ppv = nullptr;
      memcpy(&ppv, pu8Data, sizeof ppv);
      S64 s64 = kWord;
      for (U32 i = 0; ppv != nullptr && ppv[i] != nullptr && s64 >= 0; ++i) {
        s64 = sum(s64, pMember->pfLength(&ppv[i], pMember));
      }
      return s64;
    }
    case G_DF_POINTER_TO_TYPE: {
      if (pMember == nullptr) return DATATYPE_UNSUPPORTED;
      const void *pv = nullptr;
      memcpy(&pv, pu8Data, sizeof pv);
      return pv == nullptr ? kWord : sum(kWord, pMember->pfLength(pv, pMember));
    }
    case G_DF_STRUCT: {
      if (pType->DataTypes == nullptr) return DATATYPE_UNSUPPORTED;
      S64 s64 = kWord;
      const S32 e = eachMember(pType, pType, const_cast<U8 *>(pu8Data), [&](const G_DATA_TYPE *pM, U8 *pu8) {
        s64 = sum(s64, pM->pfLength(pu8, pM));
        return s64 < 0 ? static_cast<S32>(s64) : 0;
      });
      return e < 0 ? e : s64;
    }
    default:
      return DATATYPE_UNSUPPORTED;
  }
}

}  // namespace

S32 DATATYPE_nStandardAlignment(ALIGN_TYPE eAlign, const G_DATA_TYPE *pType) {
  if (pType->DataTypes == nullptr && pType->eDataFormat == G_DF_STRUCT) return 1;
  if (pType->DataTypes != nullptr) {
    switch (pType->eDataFormat) {
      case G_DF_FIXED_ARRAY:
        return pType->DataTypes[0] != nullptr ? pType->DataTypes[0]->pfAlignment(eAlign, pType->DataTypes[0])
                                              : DATATYPE_UNSUPPORTED;
      case G_DF_DYNAMIC_ARRAY:
      case G_DF_NULL_TERM_PTR_ARRAY:
      case G_DF_POINTER_TO_TYPE:
        return kPointerAlign;
      case G_DF_STRUCT: {
        S32 nLargest = 1;
        for (const G_DATA_TYPE *const *ppMember = pType->DataTypes; *ppMember != nullptr; ++ppMember) {
          const S32 n = (*ppMember)->pfAlignment(eAlign, *ppMember);
          if (n < 0) return n;
          nLargest = std::max(nLargest, n);
        }
        return nLargest;
      }
      default:
        return DATATYPE_UNSUPPORTED;
    }
  }
  switch (pType->eDataFormat) {
    case G_DF_UNSIGNED64:
    case G_DF_SIGNED64:
    case G_DF_DOUBLE:
      return wide(eAlign);
    case G_DF_UNSIGNED32:
    case G_DF_SIGNED32:
    case G_DF_FLOAT:
    case G_DF_WSTRING:
      return 4;
    case G_DF_VOID_POINTER:
    case G_DF_BUFFER:
      return kPointerAlign;
    case G_DF_ENUM:
      return std::clamp(pType->nSizeofType, 1, wide(eAlign));
    case G_DF_BOOLEAN:
    case G_DF_UNSIGNED8:
    case G_DF_SIGNED8:
    case G_DF_STRING:
      return 1;
    case G_DF_UNSIGNED16:
    case G_DF_SIGNED16:
      return 2;
    case G_DF_OPAQUE:
    case G_DF_EXCLUDED:
      return std::clamp(pType->nAlignment, 1, wide(eAlign));
    default:
      return DATATYPE_UNSUPPORTED;
  }
}

S32 DATATYPE_nStandardSerializedLength(const void *pvData, const G_DATA_TYPE *pType) {
  const S64 s64 = lengthOf(static_cast<const U8 *>(pvData), pType);
  return s64 > INT32_MAX ? DATATYPE_TOO_SHORT : static_cast<S32>(s64);
}

S32 DATATYPE_nStandardSerializer(const void *pvData, U8 **ppu8Out, S32 *pnFree, S32 *pnWritten,
                                 const G_DATA_TYPE *pType) {
  const S32 nAligned = checkAligned(pvData, pType);
  if (nAligned < 0) return nAligned;
  const S32 nLength = pType->pfLength(pvData, pType);
  if (nLength < 0) return nLength;
  const bool bOwn = *ppu8Out == nullptr;
  if (bOwn) {
    if (static_cast<U32>(nLength) > H_MEMORY_MAX_BLOCK) return DATATYPE_NO_MEMORY;
    *ppu8Out = static_cast<U8 *>(H_MEMORY_pvMallocNoWait(std::max<U32>(static_cast<U32>(nLength), 1)));
    if (*ppu8Out == nullptr) return DATATYPE_NO_MEMORY;
    *pnFree = nLength;
    *pnWritten = 0;
  }
  if (*pnFree < nLength) return DATATYPE_TOO_SHORT;
  const S32 nStart = *pnWritten;
  Writer w = {*ppu8Out, pnFree, pnWritten};
  S32 nResult = writeBody(static_cast<const U8 *>(pvData), w, pType);
  if (nResult >= 0 && *pnWritten - nStart != nLength) nResult = DATATYPE_LENGTH_MISMATCH;
  if (nResult < 0) {
    if (bOwn) {
      H_MEMORY_vFree(*ppu8Out);
      *ppu8Out = nullptr;
    }
    return nResult;
  }
  return nLength;
}

S32 DATATYPE_nStandardDeserializer(void **ppvData, const U8 *pu8In, S32 *pnRemaining, S32 *pnRead,
                                   const G_DATA_TYPE *pType) {
  const S32 nAlign = pType->pfAlignment(ALIGN_MEMORY, pType);
  if (nAlign < 0) return nAlign;
  const bool bOwn = *ppvData == nullptr;
  if (!bOwn && nAlign > 1 && reinterpret_cast<uintptr_t>(*ppvData) % static_cast<uintptr_t>(nAlign) != 0) {
    return DATATYPE_MISALIGNED;
  }
  if (bOwn) {
    *ppvData = newBlock(std::max(pType->nSizeofType, 1));
    if (*ppvData == nullptr) return DATATYPE_NO_MEMORY;
  }
  const S32 nStart = *pnRead;
  Reader r = {pu8In, pnRemaining, pnRead};
  const S32 nResult = readBody(ppvData, bOwn, r, pType);
  return nResult < 0 ? nResult : *pnRead - nStart;
}

S32 DATATYPE_nStandardDeallocator(void *pvData, BOOLEAN bTypeAllocated, const G_DATA_TYPE *pType) {
  if (pvData == nullptr) return 0;
  // A misplaced address is no datum of ours; a descriptor that cannot be walked releases nothing inside, but
  // the block given up still goes, else every such message would keep one.
  S32 nResult = checkAligned(pvData, pType);
  if (nResult == DATATYPE_MISALIGNED) return nResult;
  auto *pu8Data = static_cast<U8 *>(pvData);
  const G_DATA_TYPE *pMember = member0(pType);
  const G_DATA_FORMAT eFormat = pType->eDataFormat;
  if (pType->DataTypes != nullptr && (eFormat < G_DF_FIXED_ARRAY || eFormat > G_DF_STRUCT)) {
    nResult = DATATYPE_UNSUPPORTED;
  }
  switch (nResult < 0 ? G_DF_UNDEFINED : eFormat) {
    case G_DF_BUFFER: {
      G_BUFFER buffer;
      memcpy(&buffer, pu8Data, sizeof buffer);
      H_MEMORY_vFree(buffer.pu8Data);
      buffer = {0, nullptr};
      memcpy(pu8Data, &buffer, sizeof buffer);
      break;
    }
    case G_DF_FIXED_ARRAY:
      if (pMember == nullptr || pMember->nSizeofType <= 0) nResult = DATATYPE_UNSUPPORTED;
      for (S32 i = 0; nResult >= 0 && i < pType->nSizeofType / pMember->nSizeofType && nResult >= 0; ++i) {
        nResult = pMember->pfDeallocate(pu8Data + static_cast<size_t>(i) * pMember->nSizeofType, FALSE, pMember);
      }
      break;
    case G_DF_DYNAMIC_ARRAY: {
      if (pMember == nullptr) {
        nResult = DATATYPE_UNSUPPORTED;
        break;
      }
      G_DYNAMIC_ARRAY array;
      memcpy(&array, pu8Data, sizeof array);
      auto *pu8Elements = static_cast<U8 *>(array.pvElements);
      for (S32 i = 0; pu8Elements != nullptr && i < array.nCount && nResult >= 0; ++i) {
        nResult = pMember->pfDeallocate(pu8Elements + static_cast<size_t>(i) * pMember->nSizeofType, FALSE, pMember);
      }
      H_MEMORY_vFree(pu8Elements);
      array = {0, nullptr};
      memcpy(pu8Data, &array, sizeof array);
      break;
    }
    case G_DF_NULL_TERM_PTR_ARRAY: {
      if (pMember == nullptr || pMember->eDataFormat != G_DF_POINTER_TO_TYPE) {
        nResult = DATATYPE_UNSUPPORTED;
        break;
      }
      void **ppv = nullptr;
      memcpy(&ppv, pu8Data, sizeof ppv);
      for (U32 i = 0; ppv != nullptr && ppv[i] != nullptr && nResult >= 0; ++i) {
        nResult = pMember->pfDeallocate(&ppv[i], FALSE, pMember);
      }
      H_MEMORY_vFree(ppv);
      memset(pu8Data, 0, sizeof ppv);
      break;
    }
    case G_DF_POINTER_TO_TYPE: {
      if (pMember == nullptr) {
        nResult = DATATYPE_UNSUPPORTED;
        break;
      }
      void *pv = nullptr;
      memcpy(&pv, pu8Data, sizeof pv);
      if (pv != nullptr) nResult = pMember->pfDeallocate(pv, TRUE, pMember);
      memset(pu8Data, 0, sizeof pv);
      break;
    }
    case G_DF_STRUCT:  // a structure without members owns nothing inside
      if (pType->DataTypes != nullptr) {
        nResult = eachMember(pType, pType, pu8Data,
                             [](const G_DATA_TYPE *pM, U8 *pu8) { return pM->pfDeallocate(pu8, FALSE, pM); });
      }
      break;
    default:
      break;
  }
  if (bTypeAllocated) H_MEMORY_vFree(pvData);
  return nResult < 0 ? nResult : 0;
}

S32 DATATYPE_nStandardXmlWriter(const void *, GXML_WRITER *, const char *, const G_DATA_TYPE *) {
  return DATATYPE_NO_XML_WRITE;
}

S32 DATATYPE_nStandardXmlReader(void *, GXML_READER *, const G_DATA_TYPE *) { return DATATYPE_NO_XML_READ; }

// ---- base descriptors ----

#define SCALAR(name, format, size, unit) \
  const G_DATA_TYPE name = {.pTypeId = #name, .eDataFormat = format, .eDataUnit = unit, .nSizeofType = size}
SCALAR(DT_DEFAULT, G_DF_UNDEFINED, 0, G_DU_NONE);
SCALAR(DT_UNSIGNED64, G_DF_UNSIGNED64, 8, G_DU_NONE);
SCALAR(DT_SIGNED64, G_DF_SIGNED64, 8, G_DU_NONE);
SCALAR(DT_DOUBLE, G_DF_DOUBLE, 8, G_DU_NONE);
SCALAR(DT_UNSIGNED32, G_DF_UNSIGNED32, 4, G_DU_NONE);
SCALAR(DT_SIGNED32, G_DF_SIGNED32, 4, G_DU_NONE);
SCALAR(DT_FLOAT, G_DF_FLOAT, 4, G_DU_NONE);
SCALAR(DT_UNSIGNED16, G_DF_UNSIGNED16, 2, G_DU_NONE);
SCALAR(DT_SIGNED16, G_DF_SIGNED16, 2, G_DU_NONE);
SCALAR(DT_UNSIGNED8, G_DF_UNSIGNED8, 1, G_DU_NONE);
SCALAR(DT_SIGNED8, G_DF_SIGNED8, 1, G_DU_NONE);
SCALAR(DT_BOOLEAN, G_DF_BOOLEAN, 1, G_DU_NONE);
SCALAR(DT_POINTER, G_DF_VOID_POINTER, static_cast<S32>(sizeof(void *)), G_DU_NONE);
SCALAR(DT_STRING, G_DF_STRING, 4, G_DU_NONE);
SCALAR(DT_WSTRING, G_DF_WSTRING, 8, G_DU_NONE);
SCALAR(DT_BUFFER, G_DF_BUFFER, static_cast<S32>(sizeof(G_BUFFER)), G_DU_NONE);

SCALAR(DT_DISTANCE, G_DF_FLOAT, 4, G_DU_METERS);
SCALAR(DT_DEPTH, G_DF_FLOAT, 4, G_DU_METERS);
SCALAR(DT_ALTITUDE, G_DF_FLOAT, 4, G_DU_METERS);
SCALAR(DT_SPEED, G_DF_FLOAT, 4, G_DU_MPS);
SCALAR(DT_TIME, G_DF_FLOAT, 4, G_DU_SECONDS);
SCALAR(DT_DATETIME, G_DF_UNSIGNED32, 4, G_DU_SECONDS);
SCALAR(DT_PRESSURE, G_DF_FLOAT, 4, G_DU_HECTOPASCALS);
SCALAR(DT_VOLUME, G_DF_FLOAT, 4, G_DU_M3);
SCALAR(DT_POTENTIAL, G_DF_FLOAT, 4, G_DU_VOLTS);
SCALAR(DT_CURRENT, G_DF_FLOAT, 4, G_DU_AMPERES);
SCALAR(DT_TEMPERATURE, G_DF_FLOAT, 4, G_DU_CELSIUS);
SCALAR(DT_HEADING, G_DF_FLOAT, 4, G_DU_DEG_TRUE);
SCALAR(DT_MAGVAR, G_DF_FLOAT, 4, G_DU_DEG_TRUE);
SCALAR(DT_RATEOFTURN, G_DF_FLOAT, 4, G_DU_DEG_PER_MINUTE);
SCALAR(DT_LATITUDE, G_DF_FLOAT, 4, G_DU_DEG_LATITUDE);
SCALAR(DT_LONGITUDE, G_DF_FLOAT, 4, G_DU_DEG_LONGITUDE);
#undef SCALAR

#define POINTER_TO(name, pointee)                                                                        \
  namespace {                                                                                            \
  const G_DATA_TYPE *const k_##name[] = {&pointee, nullptr};                                             \
  }                                                                                                      \
  const G_DATA_TYPE name = {.pTypeId = #name, .eDataFormat = G_DF_POINTER_TO_TYPE,                       \
                            .nSizeofType = static_cast<S32>(sizeof(void *)), .DataTypes = k_##name}
POINTER_TO(DT_PTR_TO_UNSIGNED64, DT_UNSIGNED64);
POINTER_TO(DT_PTR_TO_UNSIGNED32, DT_UNSIGNED32);
POINTER_TO(DT_PTR_TO_UNSIGNED16, DT_UNSIGNED16);
POINTER_TO(DT_PTR_TO_UNSIGNED8, DT_UNSIGNED8);
POINTER_TO(DT_PTR_TO_SIGNED64, DT_SIGNED64);
POINTER_TO(DT_PTR_TO_SIGNED32, DT_SIGNED32);
POINTER_TO(DT_PTR_TO_SIGNED16, DT_SIGNED16);
POINTER_TO(DT_PTR_TO_SIGNED8, DT_SIGNED8);
POINTER_TO(DT_PTR_TO_DOUBLE, DT_DOUBLE);
POINTER_TO(DT_PTR_TO_FLOAT, DT_FLOAT);
POINTER_TO(DT_PTR_TO_POINTER, DT_POINTER);
POINTER_TO(DT_PTR_TO_BOOLEAN, DT_BOOLEAN);
POINTER_TO(DT_PTR_TO_STRING, DT_STRING);
POINTER_TO(DT_PTR_TO_WSTRING, DT_WSTRING);
POINTER_TO(DT_PTR_TO_BUFFER, DT_BUFFER);
#undef POINTER_TO

// ---- units ----

const char *const gDATATYPE_DataFormatString[G_DATA_FORMAT_COUNT] = {
    "Undefined", "Unsigned64", "Signed64",    "Double", "Unsigned32", "Signed32",   "Enum",
    "Float",     "VoidPointer", "Boolean",    "Unsigned16", "Signed16", "Unsigned8", "Signed8",
    "String",    "WideString", "Buffer",      "Opaque", "Excluded",   "FixedArray", "DynamicArray",
    "NullTermPtrArray", "PointerToType", "Struct", "Custom"};

const char *const gDATATYPE_DataDimensionString[G_DATA_DIMENSION_COUNT] = {
    "Scalar", "DistanceDepthAltitude", "Speed",   "Time",       "Pressure", "Volume",   "Potential",
    "Current", "Temperature",          "Heading", "RateOfTurn", "Latitude", "Longitude"};

const char *const gDATATYPE_DataUnitString[G_DATA_UNIT_COUNT] = {
    "Scalar",           "Meters",          "StatuteMiles",      "NauticalMiles",       "Kilometers",
    "Inches",           "Feet",            "Fathoms",           "MetersPerSecond",     "Knots",
    "MilesPerHour",     "KilometersPerHour", "Seconds",         "Minutes",             "Hours",
    "Days",             "Hectopascals",    "Millibars",         "InchesOfMercury",     "MillimetersOfMercury",
    "Cubic_Meters",     "Liters",          "GallonsUS",         "GallonsUK",           "Volts",
    "Amperes",          "Milliamperes",    "DegreesCelcius",    "DegreesFahrenheit",   "DegreesTrue",
    "DegreesPerMinute", "DegreesLatitude", "DegreesLongitude"};

const G_DATA_UNIT gDATATYPE_BaseDataUnit[G_DATA_DIMENSION_COUNT] = {
    G_DU_NONE,  G_DU_METERS,  G_DU_MPS,     G_DU_SECONDS,        G_DU_HECTOPASCALS, G_DU_M3,           G_DU_VOLTS,
    G_DU_AMPERES, G_DU_CELSIUS, G_DU_DEG_TRUE, G_DU_DEG_PER_MINUTE, G_DU_DEG_LATITUDE, G_DU_DEG_LONGITUDE};

namespace {

struct UnitRow {
  G_DATA_DIMENSION eDimension;
  float fRatio;   // to the dimension's base unit
  float fOffset;
};

const UnitRow s_aUnits[G_DATA_UNIT_COUNT] = {
    {G_DD_SCALAR, 1.0f, 0.0f},
    {G_DD_DISTANCE_DEPTH_ALTITUDE, 1.0f, 0.0f},
    {G_DD_DISTANCE_DEPTH_ALTITUDE, 1609.3472f, 0.0f},
    {G_DD_DISTANCE_DEPTH_ALTITUDE, 1852.0f, 0.0f},
    {G_DD_DISTANCE_DEPTH_ALTITUDE, 1000.0f, 0.0f},
    {G_DD_DISTANCE_DEPTH_ALTITUDE, 0.0254f, 0.0f},
    {G_DD_DISTANCE_DEPTH_ALTITUDE, 0.3048f, 0.0f},
    {G_DD_DISTANCE_DEPTH_ALTITUDE, 1.8288037f, 0.0f},
    {G_DD_SPEED, 1.0f, 0.0f},
    {G_DD_SPEED, 0.5144456f, 0.0f},
    {G_DD_SPEED, 0.44704f, 0.0f},
    {G_DD_SPEED, 0.2777778f, 0.0f},
    {G_DD_TIME, 1.0f, 0.0f},
    {G_DD_TIME, 60.0f, 0.0f},
    {G_DD_TIME, 3600.0f, 0.0f},
    {G_DD_TIME, 86400.0f, 0.0f},
    {G_DD_PRESSURE, 1.0f, 0.0f},
    {G_DD_PRESSURE, 1.0f, 0.0f},
    {G_DD_PRESSURE, 33.8639f, 0.0f},
    {G_DD_PRESSURE, 1.33322f, 0.0f},
    {G_DD_VOLUME, 1.0f, 0.0f},
    {G_DD_VOLUME, 0.001f, 0.0f},
    {G_DD_VOLUME, 0.0037854118f, 0.0f},
    {G_DD_VOLUME, 0.004546092f, 0.0f},
    {G_DD_POTENTIAL, 1.0f, 0.0f},
    {G_DD_CURRENT, 1.0f, 0.0f},
    {G_DD_CURRENT, 0.001f, 0.0f},
    {G_DD_TEMPERATURE, 1.0f, 0.0f},
    {G_DD_TEMPERATURE, 0.5555556f, -17.777779f},
    {G_DD_HEADING, 1.0f, 0.0f},
    {G_DD_RATEOFTURN, 1.0f, 0.0f},
    {G_DD_LATITUDE, 1.0f, 0.0f},
    {G_DD_LONGITUDE, 1.0f, 0.0f},
};

bool validUnit(G_DATA_UNIT e) { return e >= 0 && e < G_DATA_UNIT_COUNT; }

}  // namespace

double DATATYPE_dConvertUnitToUnit(double dValue, G_DATA_UNIT eFrom, G_DATA_UNIT eTo) {
  if (!validUnit(eFrom) || !validUnit(eTo) || s_aUnits[eFrom].eDimension != s_aUnits[eTo].eDimension) {
    log_me("DATATYPE_dConvertDataToUnit: Incompatible unit conversion - returning 0.0");
    return 0.0;
  }
  const UnitRow &from = s_aUnits[eFrom];
  const UnitRow &to = s_aUnits[eTo];
  return (static_cast<double>(from.fOffset) - static_cast<double>(to.fOffset) +
          dValue * static_cast<double>(from.fRatio)) /
         static_cast<double>(to.fRatio);
}

double DATATYPE_dConvertDataToUnit(double dValue, const G_DATA_TYPE *pType, G_DATA_UNIT eTo) {
  return DATATYPE_dConvertUnitToUnit(dValue, pType->eDataUnit, eTo);
}

double DATATYPE_dConvertUnitToData(double dValue, G_DATA_UNIT eFrom, const G_DATA_TYPE *pType) {
  return DATATYPE_dConvertUnitToUnit(dValue, eFrom, pType->eDataUnit);
}

BOOLEAN DATATYPE_bCompatibleTypes(const G_DATA_TYPE *pA, const G_DATA_TYPE *pB) {
  if (pA == pB) return TRUE;
  if (pA == nullptr || pB == nullptr || pA->eDataFormat != pB->eDataFormat) return FALSE;
  const G_DATA_FORMAT eFormat = pA->eDataFormat;
  if (eFormat < G_DF_UNSIGNED64 || eFormat > G_DF_STRUCT) return FALSE;
  switch (eFormat) {
    case G_DF_ENUM:
    case G_DF_OPAQUE:
    case G_DF_EXCLUDED:
      return pA->nSizeofType == pB->nSizeofType ? TRUE : FALSE;
    case G_DF_FIXED_ARRAY:
    case G_DF_DYNAMIC_ARRAY:
    case G_DF_NULL_TERM_PTR_ARRAY:
    case G_DF_POINTER_TO_TYPE:
      return DATATYPE_bCompatibleTypes(member0(pA), member0(pB));
    case G_DF_STRUCT: {
      if (pA->DataTypes == nullptr || pB->DataTypes == nullptr) return pA->DataTypes == pB->DataTypes ? TRUE : FALSE;
      const G_DATA_TYPE *const *ppA = pA->DataTypes;
      const G_DATA_TYPE *const *ppB = pB->DataTypes;
      for (; *ppA != nullptr && *ppB != nullptr; ++ppA, ++ppB) {
        if (!DATATYPE_bCompatibleTypes(*ppA, *ppB)) return FALSE;
      }
      return *ppA == nullptr && *ppB == nullptr ? TRUE : FALSE;
    }
    default:
      return TRUE;
  }
}
