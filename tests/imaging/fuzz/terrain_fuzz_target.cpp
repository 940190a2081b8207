// libFuzzer entry over the dataset reader, the tile loader, the block loader, refinement and height queries (built with clang and CORVAN_FUZZ=ON).
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "../terrain_fuzz_entry.h"
#include "imaging/picture/iit_state.h"
#include "kernel/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string folder = [] {
    // The cache's descriptors come from the library's allocator.
    static const IitHooks hooks = {[](U32 n) { return std::malloc(n); }, [](void *p) { std::free(p); }, nullptr};
    iitSetHooks(&hooks);
    static char name[] = "/tmp/terrain_fuzz_XXXXXX";
    if (!mkdtemp(name)) abort();
    std::atexit([] {
      for (const char *f : {"/F.dam", "/F.tdm", "/F.DDS"}) unlink((std::string(name) + f).c_str());
      rmdir(name);
    });
    return std::string(name);
  }();
  if (!terrainfuzz::LoadOne(data, size, folder)) abort();
  return 0;
}

// The JPEG 2000 decoder's built-in allocator is linked with the library but never used here (no texture is read).
void *H_MEMORY_pvMalloc(U32) { abort(); }
void H_MEMORY_vFree(void *) { abort(); }
