// libFuzzer entry over the tile header reader and the block loader (built with clang and CORVAN_FUZZ=ON).
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "../terrain_fuzz_entry.h"
#include "kernel/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string folder = [] {
    char name[] = "/tmp/terrain_fuzz_XXXXXX";
    return std::string(mkdtemp(name));
  }();
  if (!terrainfuzz::LoadOne(data, size, folder)) abort();
  return 0;
}

// The JPEG 2000 decoder's built-in allocator is linked with the library but never used here (no texture is read).
void *H_MEMORY_pvMalloc(U32) { abort(); }
void H_MEMORY_vFree(void *) { abort(); }
