// The JPEG wrappers, the tile codec and the toolkit's JPEG reader against djpeg and cjpeg of the same library.
#include <gtest/gtest.h>

#include "imaging/picture/iit_jpeg.h"
#include "imaging/picture/tpg_jpeg.h"
#include "imaging_test_util.h"
#include "jpeg_fuzz_entry.h"

using namespace imgtest;

namespace {

class Jpeg : public ::testing::Test {
 protected:
  Bytes load = Bytes(640 * 480 * 3);
  void SetUp() override {
    useUnitServices();
    logLines().clear();
    gIITLoadBuffer = load.data();
    gIITLoadBufferSize = static_cast<S32>(load.size());
    gIITInterpMethod = ITL_BILINEAR;
  }
  void TearDown() override {
    gIITLoadBuffer = nullptr;
    gIITLoadBufferSize = 0;
    EXPECT_EQ(gJpgFileStream, nullptr);
  }
};

using MemDecoder = int (*)(JpegDesc *, S32, S32);
using FileDecoder = int (*)(const char *, JpegDesc *, S32, S32);

// Every decoder of a picture, at full size and at 1/2, 1/4, 1/8, equals djpeg with the fast integer DCT.
TEST_F(Jpeg, DecodersEqualDjpeg) {
  const MemDecoder kMem[] = {
      [](JpegDesc *d, S32 n, S32 m) { return n == 8 ? JpegMemDecompress(d) : JpegMemDecompressScale(d, n, m); },
      [](JpegDesc *d, S32 n, S32 m) { return n == 8 ? TJpegDecompress(d) : TJpegDecompressScale(d, n, m); }};
  const FileDecoder kFile = [](const char *p, JpegDesc *d, S32 n, S32 m) {
    return n == 8 ? JpegFileDecompress(p, d) : JpegFileDecompressScale(p, d, n, m);
  };
  struct Case {
    const char *file;
    bool tile;  // the tile codec turns block smoothing off, which only progressive pictures use
  };
  const Case kCases[] = {{"colour_640x480.jpg", true}, {"restart_640x480.jpg", true},
                         {"pillow_444_200x150.jpg", true}, {"grey_160x120.jpg", true},
                         {"progressive_640x480.jpg", false}};
  for (const Case &c : kCases) {
    const std::string path = data(c.file);
    const Bytes stream = readFile(path);
    for (S32 m : {8, 4, 2, 1}) {
      SCOPED_TRACE(testing::Message() << c.file << " scale " << m << "/8");
      const Pnm ref = djpeg("-dct fast -scale " + std::to_string(m) + "/8", path);
      ASSERT_GT(ref.width, 0);
      JpegDesc info = {};
      ASSERT_EQ(JpegGetFileInfo(path.c_str(), &info), 1);
      Bytes out(static_cast<size_t>(info.width) * info.height * info.depth, 0xEE);
      JpegDesc d = info;
      d.data = stream.data();
      d.dataLength = static_cast<U32>(stream.size());
      d.output = out.data();
      d.outputCapacity = static_cast<U32>(out.size());
      const size_t n = ref.pixels.size();
      for (size_t k = 0; k < (c.tile ? 2u : 1u); ++k) {
        std::fill(out.begin(), out.end(), 0xEE);
        ASSERT_EQ(kMem[k](&d, m, 8), 1) << k;
        EXPECT_TRUE(std::equal(ref.pixels.begin(), ref.pixels.end(), out.begin())) << "memory decoder " << k;
        EXPECT_TRUE(std::all_of(out.begin() + static_cast<long>(n), out.end(), [](U8 b) { return b == 0xEE; }));
      }
      std::fill(out.begin(), out.end(), 0xEE);
      ASSERT_EQ(kFile(path.c_str(), &d, m, 8), 1);
      EXPECT_TRUE(std::equal(ref.pixels.begin(), ref.pixels.end(), out.begin())) << "file decoder";
    }
  }
}

TEST_F(Jpeg, InformationOfFilesAndStreams) {
  const Bytes stream = readFile(data("pillow_444_200x150.jpg"));
  JpegDesc d = {};
  d.data = stream.data();
  d.dataLength = static_cast<U32>(stream.size());
  ASSERT_EQ(JpegMemGetInfo(&d), 1);
  EXPECT_EQ(d.width, 200);
  EXPECT_EQ(d.height, 150);
  EXPECT_EQ(d.depth, 3);
  JpegDesc f = {};
  EXPECT_EQ(ReadJPGInfo(data("grey_160x120.jpg").c_str(), &f), 0);
  EXPECT_EQ(f.depth, 1);
  EXPECT_EQ(ReadJPGInfo(data("not_a_jpeg.jpg").c_str(), &f), eIitError_open);
  EXPECT_EQ(ReadJPGInfo(data("missing.jpg").c_str(), &f), eIitError_open);
}

// Decoders refuse what does not match their description and never write past the capacity, whatever the scale.
TEST_F(Jpeg, MismatchesAndSmallBuffersWriteNothing) {
  const std::string path = data("colour_640x480.jpg");
  const Bytes stream = readFile(path);
  const U32 full = 640 * 480 * 3;
  struct Case {
    const char *name;
    S32 width, height, depth;
    U32 capacity;
    int (*decode)(JpegDesc *);
  };
  const Case kCases[] = {
      {"width", 641, 480, 3, full, JpegMemDecompress},
      {"depth", 640, 480, 1, full, TJpegDecompress},
      {"capacity", 640, 480, 3, full - 1, JpegMemDecompress},
      {"capacity of the full picture", 640, 480, 3, full - 1, [](JpegDesc *d) { return TJpegDecompressScale(d, 1, 8); }},
      {"scale 2 in the full-size capacity", 640, 480, 3, full, [](JpegDesc *d) { return TJpegDecompressScale(d, 16, 8); }},
      {"scale 9/8", 640, 480, 3, full, [](JpegDesc *d) { return JpegMemDecompressScale(d, 9, 8); }},
      {"scale denominator 0", 640, 480, 3, full, [](JpegDesc *d) { return JpegMemDecompressScale(d, 1, 0); }},
      {"file, scale 1/2 in a quarter", 640, 480, 3, full / 4 - 1,
       [](JpegDesc *d) { return JpegFileDecompressScale(data("colour_640x480.jpg").c_str(), d, 4, 8); }},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    Bytes out(c.capacity, 0xEE);  // exactly the capacity: ASan sees any row past it
    JpegDesc d = {c.width, c.height, c.depth, 0, stream.data(), static_cast<U32>(stream.size()), out.data(),
                  c.capacity, 0};
    EXPECT_EQ(c.decode(&d), 0);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](U8 b) { return b == 0xEE; }));
  }
}

TEST_F(Jpeg, TruncatedStreamsDecodeToTheEndLikeDjpeg) {
  TempDir tmp;
  const Bytes whole = readFile(data("colour_640x480.jpg"));
  for (size_t cut : {whole.size() / 2, whole.size() - 3, size_t{700}}) {
    SCOPED_TRACE(cut);
    const Bytes part(whole.begin(), whole.begin() + static_cast<long>(cut));
    writeFile(tmp.file("cut.jpg"), part);
    const Pnm ref = djpeg("-dct fast", tmp.file("cut.jpg"));
    Bytes out(640 * 480 * 3);
    JpegDesc d = {640, 480, 3, 0, part.data(), static_cast<U32>(part.size()), out.data(),
                  static_cast<U32>(out.size()), 0};
    ASSERT_EQ(JpegMemDecompress(&d), 1);
    EXPECT_EQ(out, ref.pixels);
    ASSERT_EQ(TJpegDecompress(&d), 1);
    EXPECT_EQ(out, ref.pixels);
  }
}

TEST_F(Jpeg, CompressDecodesLikeCjpeg) {
  TempDir tmp;
  for (S32 depth : {3, 1}) {
    for (S32 quality : {30, 90}) {
      SCOPED_TRACE(testing::Message() << "depth " << depth << " quality " << quality);
      Picture in(77, 45, depth);
      scribble(in, static_cast<U32>(quality));
      for (size_t i = 0; i < in.pixels.size(); ++i) in.pixels[i] = static_cast<U8>((in.pixels[i] & 0x3F) + i % 97);
      Bytes pnm = Bytes();
      const std::string header = std::string(depth == 3 ? "P6" : "P5") + "\n77 45\n255\n";
      pnm.insert(pnm.end(), header.begin(), header.end());
      pnm.insert(pnm.end(), in.pixels.begin(), in.pixels.end());
      writeFile(tmp.file("in.pnm"), pnm);
      const std::string q = std::to_string(quality);
      std::system(("cjpeg -dct float -optimize -baseline -quality " + q + " '" + tmp.file("in.pnm") + "' > '" +
                   tmp.file("ref.jpg") + "'").c_str());
      Bytes out(20000);
      JpegDesc d = {77, 45, depth, quality, in.pixels.data(), 0, out.data(), static_cast<U32>(out.size()), 0};
      ASSERT_EQ(TJpegCompress(&d), 1);
      ASSERT_GT(d.outputLength, 0u);
      out.resize(d.outputLength);
      writeFile(tmp.file("ours.jpg"), out);
      const Pnm ours = djpeg("", tmp.file("ours.jpg")), ref = djpeg("", tmp.file("ref.jpg"));
      EXPECT_EQ(ours.comps, depth);
      ASSERT_FALSE(ref.pixels.empty());
      EXPECT_EQ(ours.pixels, ref.pixels);
    }
  }
}

TEST_F(Jpeg, CompressRefusesEmptyPicturesAndFullBuffers) {
  Picture in(64, 64, 3);
  scribble(in, 1);
  struct Case {
    const char *name;
    S32 width, height;
    U32 capacity;
  };
  const Case kCases[] = {{"width 0", 0, 64, 20000}, {"height 0", 64, 0, 20000}, {"buffer too small", 64, 64, 300},
                         {"no room at all", 64, 64, 0}};
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    Bytes out(std::max<U32>(c.capacity, 1), 0xEE);
    JpegDesc d = {c.width, c.height, 3, 75, in.pixels.data(), 0, out.data(), c.capacity, 99};
    EXPECT_EQ(TJpegCompress(&d), 0);
    EXPECT_EQ(d.outputLength, 0u);
    if (c.width == 0 || c.height == 0) {
      EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](U8 b) { return b == 0xEE; }));
    }
  }
}

TEST_F(Jpeg, ReaderDrawsTheWholePictureAs565) {
  const std::string path = data("colour_640x480.jpg");
  const Pnm ref = djpeg("-dct fast", path);
  Picture dst(640, 480, 2, 0xEE);
  ASSERT_EQ(ReadJPGImage(path.c_str(), &dst.image, nullptr, nullptr), 0);
  for (S32 y = 0; y < 480; ++y) {
    for (S32 x = 0; x < 640; ++x) {
      const U8 *p = &ref.pixels[(static_cast<size_t>(y) * 640 + x) * 3];
      ASSERT_EQ(dst.word(x, y), rgb565(p[0], p[1], p[2])) << x << "," << y;
    }
  }
  // A part scaled down into a corner of the destination.
  Picture part(100, 100, 2, 0xEE);
  const ItlRect src = {100, 100, 200, 200}, to = {10, 10, 50, 50};
  ASSERT_EQ(ReadJPGImage(path.c_str(), &part.image, &src, &to), 0);
  EXPECT_EQ(part.word(9, 9), 0xEEEE);
  EXPECT_EQ(part.word(60, 60), 0xEEEE);
  const U8 *p = &ref.pixels[(100 * 640 + 100) * 3];
  EXPECT_EQ(part.word(10, 10), rgb565(p[0], p[1], p[2]));
}

TEST_F(Jpeg, ReaderFailuresDrawNothing) {
  struct Case {
    const char *name;
    std::string path;
    S32 loadSize;
    S32 result;
  };
  const Case kCases[] = {
      {"load buffer one byte short", data("colour_640x480.jpg"), 640 * 480 * 3 - 1, eIitError_buffer},
      {"not a JPEG", data("not_a_jpeg.jpg"), 640 * 480 * 3, eIitError_jpeg},
      {"missing", data("missing.jpg"), 640 * 480 * 3, eIitError_jpeg},
      {"grey: no kernel draws it", data("grey_160x120.jpg"), 640 * 480 * 3, eIitError_decode},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    gIITLoadBufferSize = c.loadSize;
    Picture dst(640, 480, 2, 0xEE);
    EXPECT_EQ(ReadJPGImage(c.path.c_str(), &dst.image, nullptr, nullptr), c.result);
    EXPECT_TRUE(std::all_of(dst.pixels.begin(), dst.pixels.end(), [](U8 b) { return b == 0xEE; }));
  }
}

// Damaged pictures end with their codes, draw nothing unless the stream only ends early, and say why in the log.
TEST_F(Jpeg, DamagedPicturesReturnTheirCodes) {
  struct Case {
    const char *file;
    S32 result;
    const char *log;  // part of the last log line, or null
  };
  const Case kCases[] = {
      {"header_cut.jpg", eIitError_jpeg, "JPEG stream refused"},
      {"zero_height.jpg", eIitError_jpeg, "JPEG stream refused"},
      {"huge_sof.jpg", eIitError_buffer, "too large to draw"},
      {"wide_sof.jpg", eIitError_decode, "too large to draw"},  // fits the load buffer, not the kernels
      {"bad_huffman.jpg", eIitError_decode, "Huffman table"},
      {"scan_cut.jpg", 0, nullptr},  // the missing rows come as the library leaves them
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.file);
    logLines().clear();
    Picture dst(200, 150, 2, 0xEE);
    const std::string path = data("damaged/" + std::string(c.file));
    EXPECT_EQ(ReadJPGImage(path.c_str(), &dst.image, nullptr, nullptr), c.result);
    const bool drawn = std::any_of(dst.pixels.begin(), dst.pixels.end(), [](U8 b) { return b != 0xEE; });
    EXPECT_EQ(drawn, c.result == 0);
    if (c.log) {
      ASSERT_FALSE(logLines().empty());
      EXPECT_NE(logLines().back().find(c.log), std::string::npos) << logLines().back();
    }
    const Bytes stream = readFile(path);
    EXPECT_TRUE(jpegfuzz::DecodeOne(stream.data(), stream.size()));
  }
}

// Damaged streams: deterministic mutations of the fixtures through every memory decoder.
TEST_F(Jpeg, MutatedStreamsReturnTheirCodes) {
  U32 seed = 4321;
  auto rnd = [&]() {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (const char *f : {"pillow_444_200x150.jpg", "grey_160x120.jpg", "progressive_640x480.jpg"}) {
    const Bytes base = readFile(data(f));
    for (int i = 0; i < 60; i++) {
      Bytes d = base;
      const int kind = static_cast<int>(rnd() % 4);
      for (int k = 0, n = 1 + static_cast<int>(rnd() % 6); k < n; k++) {
        // Markers and tables sit in the first few hundred bytes.
        const size_t at = (rnd() % 3) ? rnd() % std::min<size_t>(600, d.size()) : rnd() % d.size();
        if (kind == 0) d[at] ^= static_cast<U8>(1u << (rnd() % 8));
        if (kind == 1) d[at] = static_cast<U8>(rnd());
        if (kind == 2) d[at] = (rnd() & 1) ? 0xFF : 0x00;
      }
      if (kind == 3) d.resize(rnd() % d.size());
      ASSERT_TRUE(jpegfuzz::DecodeOne(d.data(), d.size())) << f << " mutation " << i;
    }
  }
}

}  // namespace
