#include "n2k/object.h"

#include <cstring>

#include "kernel/memory.h"

namespace {
void *zeroed(std::size_t size) {
  void *pv = H_MEMORY_pvMalloc(static_cast<U32>(size));
  std::memset(pv, 0, size);
  return pv;
}
}  // namespace

void *CObject::operator new(std::size_t size) { return zeroed(size); }
void *CObject::operator new[](std::size_t size) { return zeroed(size); }
void CObject::operator delete(void *pv) { H_MEMORY_vFree(pv); }
void CObject::operator delete[](void *pv) { H_MEMORY_vFree(pv); }
