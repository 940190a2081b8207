// Tile texture kernels: row order of the maps, water and land with a photograph, lighting, halving, mip
// levels and the 24-bit scalers.
#include "chart/gl3d/ts_texture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int N = 512;

// Spread-form lighting of one pixel with light level k (of 32), channel by channel.
u16 lit(u16 p, u32 k) {
  const u32 r = ((p >> 11) * k) >> 5, g = (((p >> 5) & 63) * k) >> 5, b = ((p & 31) * k) >> 5;
  return static_cast<u16>((r << 11) | (g << 5) | b);
}

struct Maps {
  std::vector<u8> shade = std::vector<u8>(N * N), height = std::vector<u8>(N * N);
  std::vector<u16> colors = std::vector<u16>(256 * 256), dst = std::vector<u16>(N * N);
  Maps() {
    for (int i = 0; i < 256 * 256; i++) colors[i] = static_cast<u16>(i * 40503u);
  }
};

TEST(TsTexture, ShadeAndHeightTakeTheMapsBottomRowFirst) {
  Maps t;
  for (int y = 0; y < N; y++) {
    for (int x = 0; x < N; x++) {
      t.height[y * N + x] = static_cast<u8>(y * 3 + x);
      t.shade[y * N + x] = static_cast<u8>(x * 7 - y);
    }
  }
  tsDisplay_FuseShadeHeight(t.dst.data(), t.shade.data(), t.height.data(), t.colors.data());
  for (const auto &[x, y] : {std::pair{0, 0}, {511, 0}, {5, 17}, {300, 511}, {511, 511}}) {
    const int src = (511 - y) * N + x;
    EXPECT_EQ(t.dst[y * N + x], t.colors[t.height[src] * 256 + t.shade[src]]) << x << "," << y;
  }
}

TEST(TsTexture, PhotoOverLandLitByTheShade) {
  Maps t;
  std::vector<u16> photo(N * N), small(256 * 256);
  for (int i = 0; i < N * N; i++) photo[i] = static_cast<u16>(i * 2654435761u >> 7);
  for (int i = 0; i < 256 * 256; i++) small[i] = static_cast<u16>(0xFFFF - i * 3);
  struct Case {
    int x, y;
    u8 height, shade;
  } const cases[] = {{0, 0, 128, 50}, {1, 0, 129, 0}, {2, 3, 200, 238}, {511, 511, 255, 239}, {40, 9, 130, 255},
                     {77, 400, 129, 100}, {10, 10, 0, 0}};
  for (const Case &c : cases) {
    t.height[(511 - c.y) * N + c.x] = c.height;
    t.shade[(511 - c.y) * N + c.x] = c.shade;
  }
  for (const int enlarge : {0, 1}) {
    tsDisplay_FusePhotoShadeHeight(t.dst.data(), enlarge ? small.data() : photo.data(), t.shade.data(),
                                   t.height.data(), t.colors.data(), enlarge);
    for (const Case &c : cases) {
      const u16 p = enlarge ? small[(c.y >> 1) * 256 + (c.x >> 1)] : photo[c.y * N + c.x];
      const u16 want = c.height < 129 ? t.colors[c.height * 256 + c.shade]
                                      : lit(p, (c.shade < 239 ? c.shade + 16u : 255u) >> 3);
      EXPECT_EQ(t.dst[c.y * N + c.x], want) << c.x << "," << c.y << " enlarge " << enlarge;
    }
  }
  // Shade 0 lights by 2/32, 239 and above by 31/32.
  t.height.assign(N * N, 200);
  photo.assign(N * N, 0xFFFF);
  for (const auto &[shade, level] : {std::pair{0, 2u}, {238, 31u}, {239, 31u}, {255, 31u}, {100, 14u}}) {
    t.shade.assign(N * N, static_cast<u8>(shade));
    tsDisplay_FusePhotoShadeHeight(t.dst.data(), photo.data(), t.shade.data(), t.height.data(), t.colors.data(), 0);
    EXPECT_EQ(t.dst[12345], lit(0xFFFF, level)) << shade;
  }
}

TEST(TsTexture, ShadeLightsTheSmallImage) {
  std::vector<u8> shade(N * N);
  std::vector<u16> land(256 * 256), orig(256 * 256);
  for (int i = 0; i < 256 * 256; i++) land[i] = orig[i] = static_cast<u16>(i * 7777u);
  for (int y = 0; y < N; y++) {
    for (int x = 0; x < N; x++) shade[y * N + x] = static_cast<u8>((x / 2 + y / 2 * 3) % 256);
  }
  tsDisplay_Shade(land.data(), shade.data());
  for (int i = 0; i < 256 * 256; i += 97) {
    const int x = i % 256, y = i / 256;
    const u32 s = shade[2 * y * N + 2 * x];
    if (s >= 223) {
      EXPECT_EQ(land[i], orig[i]) << s;
    } else {
      EXPECT_EQ(land[i], lit(orig[i], (s + 33) >> 3)) << s;
    }
  }
}

u16 avg(std::initializer_list<u16> px) {
  u32 r = 0, g = 0, b = 0;
  for (const u16 p : px) r += p >> 11, g += (p >> 5) & 63, b += p & 31;
  const u32 n = static_cast<u32>(px.size());
  return static_cast<u16>(((r / n) << 11) | ((g / n) << 5) | (b / n));
}

TEST(TsTexture, HalvingAveragesBlocksAndCopiesTheEdges) {
  for (const auto &[w, h] : {std::pair{8, 6}, {16, 16}, {7, 5}, {4, 2}, {3, 8}, {2, 2}}) {
    std::vector<u16> src(w * h), dst(w * h, 0xDEAD);
    for (int i = 0; i < w * h; i++) src[i] = static_cast<u16>(i * 9973u + 1234);
    tsDisplay_DownScale(dst.data(), w, h, src.data());
    const int ow = w / 2, oh = h / 2;
    for (int oy = 0; oy < oh; oy++) {
      for (int ox = 0; ox < ow; ox++) {
        const u16 *tl = &src[2 * oy * w + 2 * ox];
        u16 want;
        if (ox == ow - 1) {
          want = tl[0];
        } else if (oy == oh - 1) {
          want = avg({tl[0], tl[1]});
        } else {
          want = avg({tl[0], tl[1], tl[w], tl[w + 1]});
        }
        EXPECT_EQ(dst[oy * ow + ox], want) << w << "x" << h << " at " << ox << "," << oy;
      }
    }
    EXPECT_EQ(dst[ow * oh], 0xDEAD) << "nothing written past the output";
  }
}

TEST(TsTexture, MipLevelsFollowTheBaseImage) {
  const int w = 32, h = 16;
  std::vector<u16> img(w * h * 2, 0);
  for (int i = 0; i < w * h; i++) img[i] = static_cast<u16>(i * 31337u);
  tsDisplay_CreateMipMap(img.data(), w, h, nullptr, 3);
  std::vector<u16> expect(w * h);
  const u16 *level = img.data();
  int lw = w, lh = h;
  size_t at = w * h;
  for (int l = 0; l < 3; l++) {
    tsDisplay_DownScale(expect.data(), lw, lh, level);
    for (int i = 0; i < (lw / 2) * (lh / 2); i++) ASSERT_EQ(img[at + i], expect[i]) << "level " << l + 1;
    level = &img[at];
    at += (lw / 2) * (lh / 2);
    lw /= 2;
    lh /= 2;
  }
  EXPECT_EQ(img[at], 0);
}

TEST(TsTexture, TwentyFourBitScalers) {
  const int w = 1024, h = 1536;
  std::vector<u8> rgb(w * h * 3);
  for (size_t i = 0; i < rgb.size(); i++) rgb[i] = static_cast<u8>(i * 131 + i / 7);
  std::vector<u16> down(N * N), flip(N * N);
  tsDisplay_DownScale24(down.data(), w, h, rgb.data());
  tsDisplay_FlipDownScale24(flip.data(), w, h, rgb.data());
  for (const auto &[x, y] : {std::pair{0, 0}, {1, 2}, {511, 0}, {100, 511}, {300, 299}}) {
    const u8 *p = &rgb[((y * 3) * w + x * 2) * 3];
    const u16 want = static_cast<u16>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
    EXPECT_EQ(down[y * N + x], want) << x << "," << y;
    EXPECT_EQ(flip[(511 - y) * N + x], want) << x << "," << y;
  }
  const u16 px[] = {0xFFFF, 0x0000, 0xF800, 0x07E0, 0x001F, 0x1234};
  u8 out[sizeof(px) / 2 * 3];
  tsDisplay_UpScale24(out, 3, 2, px);
  for (int i = 0; i < 6; i++) {
    EXPECT_EQ(out[3 * i], (px[i] >> 8) & 0xF8);
    EXPECT_EQ(out[3 * i + 1], (px[i] >> 3) & 0xFC);
    EXPECT_EQ(out[3 * i + 2], (px[i] << 3) & 0xF8);
  }
  // Down again gives the same pixels.
  std::vector<u8> big(N * N * 3);
  std::vector<u16> back(N * N);
  tsDisplay_UpScale24(big.data(), N, N, down.data());
  tsDisplay_DownScale24(back.data(), N, N, big.data());
  EXPECT_EQ(back, down);
}

}  // namespace
