// The root of the NMEA 2000 view classes: their blocks come from the program's allocator, zero-filled, so a
// member no constructor sets starts as zero.
#pragma once
#include <cstddef>

class CObject {
 public:
  CObject() = default;
  virtual ~CObject() = default;
  static void *operator new(std::size_t size);
  static void *operator new[](std::size_t size);
  static void operator delete(void *pv);
  static void operator delete[](void *pv);
};
