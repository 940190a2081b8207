// Picture files and a started picture toolkit for the tests of the toolkit's callers.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "imaging/picture/iit_state.h"
#include "imaging/picture/iit_toolkit.h"
#include "imaging/picture/tpg_jpeg.h"
#include "kernel/memory.h"

namespace test_pictures {

// A JPEG of one colour: full-scale channels (0 or 255) decode to the same RGB565 word.
inline void writeSolidJpeg(const std::string &sPath, S32 nWidth, S32 nHeight, U8 r, U8 g, U8 b) {
  std::vector<U8> pixels(static_cast<size_t>(nWidth) * nHeight * 3);
  for (size_t i = 0; i < pixels.size(); i += 3) {
    pixels[i] = r;
    pixels[i + 1] = g;
    pixels[i + 2] = b;
  }
  std::vector<U8> jpeg(pixels.size() + 4096);
  JpegDesc d = {nWidth, nHeight, 3, 100, pixels.data(), 0, jpeg.data(), static_cast<U32>(jpeg.size()), 0};
  ASSERT_EQ(TJpegCompress(&d), 1);
  std::ofstream(sPath, std::ios::binary).write(reinterpret_cast<const char *>(jpeg.data()), d.outputLength);
}

// The toolkit started on the unit's allocator with a 3 MiB load buffer and the unit's three caches, as the chart
// display starts it; stopped again at the end.
class Toolkit {
 public:
  Toolkit() {
    static const IitHooks hooks = {H_MEMORY_pvMallocNoWait, H_MEMORY_vFree, nullptr};
    iitSetHooks(&hooks);
    const S32 sizes[3] = {256, 128, 64}, counts[3] = {8, 8, 8};
    void *mem[3];
    for (S32 i = 0; i < 3; ++i) {
      m_caches[i].resize(IIT_CACHE_BLOCK_BYTES(sizes[i], counts[i]) / sizeof(std::max_align_t) + 1);
      mem[i] = m_caches[i].data();
    }
    m_load.resize(3 << 20);
    EXPECT_EQ(iitInitToolkit(m_load.data(), static_cast<S32>(m_load.size()), 3, sizes, counts, mem), 0);
  }
  ~Toolkit() { iitShutdown(); }
  Toolkit(const Toolkit &) = delete;
  Toolkit &operator=(const Toolkit &) = delete;

 private:
  std::vector<U8> m_load;
  std::vector<std::max_align_t> m_caches[3];
};

}  // namespace test_pictures
