#include "net/service_directory.h"

#include <cstdarg>
#include <cstring>

#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"

namespace {

constexpr U32 kGrowth = 32;

struct RealServiceDirectoryType {
  U32 u32Allocated;
  U32 u32Used;
  char **pValueArray;
};

RealServiceDirectoryType *real(ServiceDirectoryType p) { return static_cast<RealServiceDirectoryType *>(p); }

ServiceDirectoryType s_pGlobalServiceDirectory = nullptr;

// A copy of every item the test keeps, in order; NULL when none does and bEmptyIsNull.
template <typename Keep>
ServiceDirectoryType copyWhere(RealServiceDirectoryType *pFrom, bool bEmptyIsNull, Keep keep) {
  ServiceDirectoryType pNew = U_SERVICE_DIRECTORY_pNew();
  if (pNew == nullptr) return nullptr;
  for (U32 i = 0; i < pFrom->u32Used; ++i) {
    if (keep(pFrom->pValueArray[i])) U_SERVICE_DIRECTORY_bAddElement(pNew, U_UTILS_strdup(pFrom->pValueArray[i]));
  }
  if (bEmptyIsNull && real(pNew)->u32Used == 0) {
    U_SERVICE_DIRECTORY_vFree(pNew);
    return nullptr;
  }
  return pNew;
}

}  // namespace

ServiceDirectoryType U_SERVICE_DIRECTORY_pNew(void) {
  auto *p = static_cast<RealServiceDirectoryType *>(H_MEMORY_pvMallocNoWait(sizeof(RealServiceDirectoryType)));
  if (p != nullptr) *p = RealServiceDirectoryType{0, 0, nullptr};
  return p;
}

BOOLEAN U_SERVICE_DIRECTORY_bAddElement(ServiceDirectoryType pDirectory, char *pcElement) {
  RealServiceDirectoryType *p = real(pDirectory);
  if (p == nullptr) return FALSE;
  if (p->u32Used == p->u32Allocated) {
    const U32 u32Slots = p->u32Allocated + kGrowth;
    p->pValueArray = static_cast<char **>(H_MEMORY_pvRealloc(p->pValueArray, u32Slots * sizeof(char *)));
    p->u32Allocated = u32Slots;
  }
  p->pValueArray[p->u32Used++] = pcElement;
  return TRUE;
}

U32 U_SERVICE_DIRECTORY_u32GetNumberOfItems(ServiceDirectoryType pDirectory) {
  return pDirectory == nullptr ? 0 : real(pDirectory)->u32Used;
}

const char *U_SERVICE_DIRECTORY_u32GetItem(ServiceDirectoryType pDirectory, U32 u32Index) {
  RealServiceDirectoryType *p = real(pDirectory);
  if (p == nullptr || u32Index >= p->u32Used) return nullptr;
  return p->pValueArray[u32Index];
}

BOOLEAN U_SERVICE_DIRECTORY_pcContainsItem(ServiceDirectoryType pDirectory, const char *pcItem) {
  RealServiceDirectoryType *p = real(pDirectory);
  if (p == nullptr || pcItem == nullptr) return FALSE;
  for (U32 i = 0; i < p->u32Used; ++i) {
    if (std::strcmp(p->pValueArray[i], pcItem) == 0) return TRUE;
  }
  return FALSE;
}

BOOLEAN U_SERVICE_DIRECTORY_bRemoveElement(ServiceDirectoryType, const char *) { return FALSE; }

BOOLEAN U_SERVICE_DIRECTORY_vFree(ServiceDirectoryType pDirectory) {
  RealServiceDirectoryType *p = real(pDirectory);
  if (p == nullptr) return FALSE;
  for (U32 i = 0; i < p->u32Used; ++i) H_MEMORY_vFree(p->pValueArray[i]);
  H_MEMORY_vFree(p->pValueArray);
  H_MEMORY_vFree(p);
  return TRUE;
}

void U_SERVICE_DIRECTORY_vPrint(ServiceDirectoryType pDirectory) {
  RealServiceDirectoryType *p = real(pDirectory);
  if (p == nullptr) return;
  if (p->pValueArray == nullptr) {
    log_me("pRealDirectory is EMPTY!");
    return;
  }
  for (U32 i = 0; i < p->u32Used; ++i) log_me("pRealDirectory->pValueArray[%d] = %s", static_cast<int>(i), p->pValueArray[i]);
}

ServiceDirectoryType U_SERVICE_DIRECTORY_pcFindElementsMatchingAttribute(ServiceDirectoryType pDirectory,
                                                                         const char *pcMatchAttribute) {
  if (pDirectory == nullptr || pcMatchAttribute == nullptr) return nullptr;
  return copyWhere(real(pDirectory), true,
                   [&](const char *pcItem) { return std::strstr(pcItem, pcMatchAttribute) != nullptr; });
}

ServiceDirectoryType U_SERVICE_DIRECTORY_pcFindElementsMatchingAttributes(ServiceDirectoryType pDirectory, ...) {
  va_list args;
  va_start(args, pDirectory);
  const char *pcText = va_arg(args, const char *);
  ServiceDirectoryType pResult = nullptr;
  if (pDirectory != nullptr && pcText != nullptr) {
    pResult = U_SERVICE_DIRECTORY_pcFindElementsMatchingAttribute(pDirectory, pcText);
    while (pResult != nullptr && (pcText = va_arg(args, const char *)) != nullptr) {
      ServiceDirectoryType pNarrower = U_SERVICE_DIRECTORY_pcFindElementsMatchingAttribute(pResult, pcText);
      U_SERVICE_DIRECTORY_vFree(pResult);
      pResult = pNarrower;
    }
  }
  va_end(args);
  return pResult;
}

ServiceDirectoryType U_SERVICE_DIRECTORY_pcSetDifference(ServiceDirectoryType pDirectoryA,
                                                         ServiceDirectoryType pDirectoryB) {
  if (pDirectoryA == nullptr || pDirectoryB == nullptr) return nullptr;
  return copyWhere(real(pDirectoryA), false,
                   [&](const char *pcItem) { return !U_SERVICE_DIRECTORY_pcContainsItem(pDirectoryB, pcItem); });
}

ServiceDirectoryType U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory(void) {
  // Looked at under the lock: a set between a look without it and the lock would hand out a freed directory.
  L_MUTEX_LockWait(RES_GLOBAL_SERVICE_DIRECTORY);
  if (s_pGlobalServiceDirectory == nullptr) {
    L_MUTEX_Unlock(RES_GLOBAL_SERVICE_DIRECTORY);
    return nullptr;
  }
  return s_pGlobalServiceDirectory;
}

void U_SERVICE_DIRECTORY_vReleaseGobalServiceDirectory(ServiceDirectoryType) {
  L_MUTEX_Unlock(RES_GLOBAL_SERVICE_DIRECTORY);
}

BOOLEAN U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(ServiceDirectoryType pDirectory) {
  L_MUTEX_LockWait(RES_GLOBAL_SERVICE_DIRECTORY);
  U_SERVICE_DIRECTORY_vFree(s_pGlobalServiceDirectory);
  s_pGlobalServiceDirectory = pDirectory;
  L_MUTEX_Unlock(RES_GLOBAL_SERVICE_DIRECTORY);
  return TRUE;
}
