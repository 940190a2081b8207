// Helpers of the picture toolkit's tests: the toolkit's services on the unit's allocator, pixel buffers, files
// and the reference decoder djpeg.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "imaging/picture/iit_cache.h"
#include "imaging/picture/iit_state.h"
#include "imaging/picture/itl_kernels.h"
#include "kernel/memory.h"
#include "test_paths.h"

namespace imgtest {

using Bytes = std::vector<U8>;

inline std::vector<std::string> &logLines() {
  static std::vector<std::string> lines;
  return lines;
}

// The toolkit on the unit's allocator, with its log lines collected.
inline void useUnitServices() {
  static const IitHooks hooks = {H_MEMORY_pvMalloc, H_MEMORY_vFree,
                                 [](const char *pcLine) { logLines().emplace_back(pcLine); }};
  iitSetHooks(&hooks);
  itlInit();
}

// The toolkit on the heap: the JPEG 2000 decoder wants more blocks of 16 to 70 KB than the unit's partitions hold.
// heapBlocks() counts the blocks out.
inline S32 &heapBlocks() {
  static S32 n = 0;
  return n;
}
inline void useHeapServices() {
  static const IitHooks hooks = {[](U32 n) {
                                   ++heapBlocks();
                                   return std::malloc(n);
                                 },
                                 [](void *p) {
                                   --heapBlocks();
                                   std::free(p);
                                 },
                                 [](const char *pcLine) { logLines().emplace_back(pcLine); }};
  iitSetHooks(&hooks);
  itlInit();
}

struct Picture {
  Bytes pixels;
  ItlImage image;
  Picture(S32 w, S32 h, S32 depth, U8 fill = 0)
      : pixels(static_cast<size_t>(w) * h * depth, fill),
        image{pixels.data(), w, h, depth, static_cast<U32>(pixels.size())} {}
  U8 *at(S32 x, S32 y) { return pixels.data() + (static_cast<size_t>(y) * image.width + x) * image.depth; }
  U16 word(S32 x, S32 y) {
    U16 w;
    std::memcpy(&w, at(x, y), 2);
    return w;
  }
};

inline U16 rgb565(U8 r, U8 g, U8 b) { return static_cast<U16>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); }

// A reproducible picture with detail in every channel.
inline void scribble(Picture &p, U32 seed) {
  for (U8 &b : p.pixels) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<U8>(seed >> 16);
  }
}

inline std::string data(const std::string &name) { return CORVAN_TEST_DATA + "/" + name; }

inline Bytes readFile(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

inline void writeFile(const std::string &path, const Bytes &b) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
}

// The pixels of a binary PPM or PGM (what djpeg writes), with its size and components.
struct Pnm {
  S32 width = 0, height = 0, comps = 0;
  Bytes pixels;
};
inline Pnm parsePnm(const Bytes &b) {
  Pnm p;
  if (b.size() < 2 || b[0] != 'P' || (b[1] != '6' && b[1] != '5')) return p;
  p.comps = b[1] == '6' ? 3 : 1;
  size_t at = 2;
  S32 v[3] = {};
  for (S32 &n : v) {
    while (at < b.size() && std::isspace(b[at])) ++at;
    while (at < b.size() && std::isdigit(b[at])) n = n * 10 + (b[at++] - '0');
  }
  ++at;  // the single white space after the maximum
  p.width = v[0];
  p.height = v[1];
  p.pixels.assign(b.begin() + static_cast<long>(std::min(at, b.size())), b.end());
  return p;
}

// Runs a command whose standard output is the result, e.g. djpeg; exit status 2 is djpeg's "done with warnings".
inline Bytes run(const std::string &command) {
  Bytes out;
  FILE *f = popen(command.c_str(), "r");
  if (!f) return out;
  U8 buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  const int status = pclose(f);
  EXPECT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 2)) << command;
  return out;
}

inline Pnm djpeg(const std::string &args, const std::string &path) {
  return parsePnm(run("djpeg " + args + " '" + path + "' 2>/dev/null"));
}

// The toolkit's caches of 256, 128 and 64 pixels (16 tiles each) and a load buffer, nearest-neighbour copies and
// the default threshold, as the readers' tests use them.
struct ToolkitCaches {
  std::vector<std::vector<std::max_align_t>> blocks;
  Bytes load;
  void start(size_t loadBytes) {
    const S32 sizes[3] = {256, 128, 64}, counts[3] = {16, 16, 16};
    void *mem[3];
    for (S32 i = 0; i < 3; ++i) {
      blocks.emplace_back(IIT_CACHE_BLOCK_BYTES(sizes[i], counts[i]) / sizeof(std::max_align_t) + 1);
      mem[i] = blocks.back().data();
    }
    ASSERT_EQ(InitTileCaches(sizes, counts, mem, 3), 0);
    load.assign(loadBytes, 0);
    gIITLoadBuffer = load.data();
    gIITLoadBufferSize = static_cast<S32>(load.size());
    gIITInterpMethod = 0;
    gIITResamplingThresh = 0.65f;
  }
  ~ToolkitCaches() { stop(); }
  void stop() {
    ReleaseAllTileCaches();
    gIITLoadBuffer = nullptr;
    gIITLoadBufferSize = 0;
  }
};

// A scratch folder removed at the end of the test.
struct TempDir {
  std::string path;
  TempDir() {
    char name[] = "/tmp/imaging_test_XXXXXX";
    path = mkdtemp(name);
  }
  ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string file(const std::string &name) const { return path + "/" + name; }
};

}  // namespace imgtest
