// libFuzzer entry over the memory decoders (built with clang and CORVAN_FUZZ=ON).
#include <cstdlib>

#include "../jpeg_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (!jpegfuzz::DecodeOne(data, size)) abort();
  return 0;
}
