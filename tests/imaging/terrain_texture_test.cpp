// A tile's images read through the load buffer, the composite of height colours and shading, and the validity
// bitmap, from a tile file assembled here.
#include "imaging/terrain/dam_blockcache.h"
#include "imaging/terrain/dam_codecs.h"
#include "imaging/terrain/dam_texture.h"
#include "imaging/terrain/dataset_mgr.h"
#include "terrain_hooks.h"

using namespace imgtest;
using namespace terraintest;

namespace {

constexpr S32 kSide = 32;  // height map and shading size

Bytes greyJpeg(U8 value) {
  Bytes plane(kSide * kSide, value), out(16384);
  JpegParams p = {};
  p.width = p.height = kSide;
  p.components = 1;
  p.quality = 100;
  p.input = plane.data();
  p.inputSize = static_cast<S32>(plane.size());
  p.output = out.data();
  p.outputSize = static_cast<S32>(out.size());
  EXPECT_EQ(JpegCompress(&p), 1);
  out.resize(static_cast<size_t>(p.outputUsed));
  return out;
}

// Validity bits: cell i is valid when valid(i).
Bytes validityBits(U32 cells, bool (*valid)(U32)) {
  Bytes bits((cells + 7) / 8, 0);
  for (U32 i = 0; i < cells; ++i) {
    if (valid(i)) bits[i >> 3] |= static_cast<U8>(0x80u >> (i & 7));
  }
  Bytes z(bits.size() + 64);
  U32 n = static_cast<U32>(z.size());
  EXPECT_EQ(Zipper_EncodeData(bits.data(), static_cast<U32>(bits.size()), z.data(), &n, 9), 0);
  z.resize(n);
  return z;
}

class TerrainTexture : public ::testing::Test {
 protected:
  TempDir tmp;
  Bytes file = Bytes(16, 0xEE);  // the tile's base is 0; nothing lies at offset 0
  DamTile tile{};
  Bytes load = Bytes(64 * 1024);
  int filesBefore = 0;

  void SetUp() override {
    Counted::use();
    DatasetMgr_DatasetMgr(&gDatasetMgr);
    gDatasetMgr.tileCount = 1;
    std::snprintf(gDatasetMgr.dataPath, sizeof gDatasetMgr.dataPath, "%s/", tmp.path.c_str());
    std::strcpy(gDatasetMgr.tileInfo[0].name, "TX");
    ASSERT_NE(InitLoadBuffer(static_cast<S32>(load.size()), load.data()), 0);
    DamTile_DamTile(&tile, 0);
    filesBefore = openFiles();
  }
  void TearDown() override {
    EXPECT_EQ(openFiles(), filesBefore);
    DamTile_Destructor(&tile);
    ReleaseLoadBuffer();
    DatasetMgr_CloseDataset(&gDatasetMgr);
    useUnitServices();
  }
  DamImageRef add(const Bytes &b, U16 size, U16 codec) {
    const DamImageRef ref = {static_cast<U32>(file.size()), static_cast<U32>(b.size()), size, codec};
    file.insert(file.end(), b.begin(), b.end());
    writeFile(tmp.file("TX.dam"), file);
    return ref;
  }
  S32 read(S32 type, Bytes &image, S32 width, S32 bpp) {
    image.assign(static_cast<size_t>(width) * width * bpp + 16, 0xAA);
    DamTexture t = {7, width, width, image.data(), bpp};
    const S32 r = DamTile_ReadTexture(&tile, type, &t);
    // Nothing beyond the texture is written.
    EXPECT_TRUE(std::all_of(image.end() - 16, image.end(), [](U8 b) { return b == 0xAA; }));
    return r;
  }
};

TEST_F(TerrainTexture, InfoAndSingleImages) {
  DamTextureInfo info;
  EXPECT_EQ(DamTile_GetTextureInfo(&tile, 4, &info), 0);
  EXPECT_EQ(DamTile_GetTextureInfo(&tile, -1, &info), 0);
  info.present = 9;
  EXPECT_EQ(DamTile_GetTextureInfo(&tile, DAM_TEXTURE_RGB, &info), 1);
  EXPECT_EQ(info.present, 0);

  const Bytes jpg = readFile(data("terrain") + "/texture_64.jpg");
  tile.rgbTexture = add(jpg, 64, 2);
  tile.heightMap = add(greyJpeg(10), kSide, 2);
  ASSERT_EQ(DamTile_GetTextureInfo(&tile, DAM_TEXTURE_RGB, &info), 1);
  EXPECT_EQ((std::vector<int>{info.present, info.bytesPerPixel, info.size}), (std::vector<int>{1, 3, 64}));
  ASSERT_EQ(DamTile_GetTextureInfo(&tile, DAM_TEXTURE_COMPOSITE, &info), 1);
  EXPECT_EQ(info.present, 0);  // no shading
  ASSERT_EQ(DamTile_GetTextureInfo(&tile, DAM_TEXTURE_HEIGHT, &info), 1);
  EXPECT_EQ((std::vector<int>{info.present, info.bytesPerPixel, info.size}), (std::vector<int>{1, 1, kSide}));

  Bytes image;
  ASSERT_EQ(read(DAM_TEXTURE_RGB, image, 64, 3), 1);
  const Pnm ref = djpeg("-dct fast", data("terrain") + "/texture_64.jpg");
  EXPECT_TRUE(std::equal(ref.pixels.begin(), ref.pixels.end(), image.begin()));
  ASSERT_EQ(read(DAM_TEXTURE_HEIGHT, image, kSide, 1), 1);
  EXPECT_EQ(image[0], 10);
  EXPECT_EQ(read(DAM_TEXTURE_SHADE, image, kSide, 1), 0);  // absent
  EXPECT_EQ(read(DAM_TEXTURE_HEIGHT, image, kSide, 3), 0);  // wrong depth
  EXPECT_EQ(read(DAM_TEXTURE_RGB, image, 16, 3), 1);        // scaled down by the decoder
  EXPECT_EQ(read(4, image, kSide, 1), 0);

  // Lengths from the file: larger than the load buffer, or running past the end of the file.
  tile.rgbTexture.length = static_cast<U32>(load.size()) + 1;
  EXPECT_EQ(read(DAM_TEXTURE_RGB, image, 64, 3), 0);
  tile.rgbTexture.length = static_cast<U32>(file.size());
  EXPECT_EQ(read(DAM_TEXTURE_RGB, image, 64, 3), 0);
  // No tile file.
  std::strcpy(gDatasetMgr.tileInfo[0].name, "NONE");
  EXPECT_EQ(read(DAM_TEXTURE_HEIGHT, image, kSide, 1), 0);
}

TEST_F(TerrainTexture, Jpeg2000Reduction) {
  const Bytes j2k = readFile(data("terrain") + "/texture_512.j2k");
  tile.rgbTexture = add(j2k, 512, 1);
  tile.shading = tile.rgbTexture;  // three components: not a shading map
  const int held = Counted::allocs() - Counted::frees();  // the tile's trees
  Bytes image;
  ASSERT_EQ(read(DAM_TEXTURE_RGB, image, 256, 3), 1);  // read at reduction 2
  for (S32 x : {0, 100, 255}) EXPECT_NEAR(image[static_cast<size_t>(3 * (40 * 256 + x))], x, 3) << x;
  EXPECT_EQ(read(DAM_TEXTURE_RGB, image, 200, 3), 0);  // 512 / 200 = 2 gives 256 columns
  EXPECT_EQ(read(DAM_TEXTURE_RGB, image, 1024, 3), 0);
  EXPECT_EQ(read(DAM_TEXTURE_SHADE, image, 256, 1), 0);
  EXPECT_EQ(Counted::allocs() - Counted::frees(), held);
}

TEST_F(TerrainTexture, Composite) {
  gHeightColorMap[245][0] = 200;
  gHeightColorMap[245][1] = 100;
  gHeightColorMap[245][2] = 3;
  tile.heightMap = add(greyJpeg(10), kSide, 2);
  const DamImageRef bright = add(greyJpeg(255), kSide, 2), dark = add(greyJpeg(0), kSide, 2);
  struct Case {
    DamImageRef shading;
    std::vector<U8> rgb;
  };
  for (const Case &c : {Case{bright, {200, 100, 3}}, Case{dark, {1, 0, 0}}}) {
    tile.shading = c.shading;
    Bytes image;
    ASSERT_EQ(read(DAM_TEXTURE_COMPOSITE, image, kSide, 3), 1);
    for (size_t i : {size_t{0}, size_t{kSide * kSide - 1}}) {
      EXPECT_EQ((std::vector<U8>(image.begin() + 3 * i, image.begin() + 3 * i + 3)), c.rgb);
    }
  }
  Bytes image;
  EXPECT_EQ(read(DAM_TEXTURE_COMPOSITE, image, kSide, 1), 0);
  EXPECT_EQ(read(DAM_TEXTURE_COMPOSITE, image, 8, 3), 1);  // maps scaled down
  // Two lengths from the file whose 32-bit sum wraps to a small number.
  tile.heightMap.length = 0xFFFFFFF0u;
  tile.shading.length = 0x20;
  EXPECT_EQ(read(DAM_TEXTURE_COMPOSITE, image, kSide, 3), 0);
  tile.heightMap.codec = 0;
  EXPECT_EQ(read(DAM_TEXTURE_COMPOSITE, image, kSide, 3), 0);
}

TEST_F(TerrainTexture, ValidityMap) {
  const auto pattern = [](U32 i) { return (i % 128 + i / 128) % 3 != 0; };
  const Bytes z = validityBits(128 * 128, pattern);
  tile.gridSize = 129;
  // Without a bitmap every cell is valid and there is nothing to unpack.
  Bytes px(128 * 128 * 3 + 8, 0xAA);
  DamTexture t = {0, 128, 128, px.data(), 1};
  EXPECT_EQ(DamTile_IsValidPoint(&tile, 5, 5), 1);
  EXPECT_EQ(DamTile_GetValidityMap(&tile, &t), 0);

  const DamImageRef at = add(z, 0, 0);
  tile.validityOffset = at.offset;
  tile.validityLength = at.length;
  const int allocs = Counted::allocs();
  EXPECT_EQ(DamTile_LoadValidityMap(&tile), 0);
  EXPECT_EQ(Counted::allocs(), allocs + 1);
  EXPECT_EQ(DamTile_LoadValidityMap(&tile), 0);  // kept
  EXPECT_EQ(Counted::allocs(), allocs + 1);
  for (S32 bpp : {1, 2, 3}) {
    std::fill(px.begin(), px.end(), 0xAA);
    t.bytesPerPixel = bpp;
    ASSERT_EQ(DamTile_GetValidityMap(&tile, &t), 1);
    for (U32 i : {0u, 1u, 3u, 128u, 129u, 16383u}) {
      EXPECT_EQ(px[i * bpp + bpp - 1], pattern(i) ? 0xFF : 0x00) << i << " " << bpp;
      EXPECT_EQ(DamTile_IsValidPoint(&tile, static_cast<S32>(i % 128), static_cast<S32>(i / 128)), pattern(i) ? 1 : 0);
    }
    EXPECT_EQ(px[128 * 128 * bpp], 0xAA);
  }
  EXPECT_EQ(DamTile_IsValidPoint(&tile, -1, 0), 0);
  EXPECT_EQ(DamTile_IsValidPoint(&tile, 128, 0), 0);
  EXPECT_EQ(DamTile_IsValidPoint(&tile, 0, 128), 0);
  t.bytesPerPixel = 1;
  t.width = 129;
  EXPECT_EQ(DamTile_GetValidityMap(&tile, &t), 0);
  t.width = 128;
  t.height = 127;
  EXPECT_EQ(DamTile_GetValidityMap(&tile, &t), 0);
  DamTile_ReleaseValidityMap(&tile);
  EXPECT_EQ(tile.validityMap, nullptr);

  // 9 x 9 cells: the last bit lies in an eleventh byte.
  const DamImageRef small = add(validityBits(81, [](U32 i) { return i == 80; }), 0, 0);
  tile.gridSize = 10;
  tile.validityOffset = small.offset;
  tile.validityLength = small.length;
  EXPECT_EQ(DamTile_IsValidPoint(&tile, 8, 8), 1);
  EXPECT_EQ(DamTile_IsValidPoint(&tile, 7, 8), 0);
  DamTile_ReleaseValidityMap(&tile);

  struct Failure {
    U32 offset, length;
    S32 code;
  };
  for (const Failure &f : {Failure{small.offset, DAM_VALIDITY_STAGING_BYTES + 1, DAM_ERR_VALIDITY_LONG},
                           Failure{16, small.length, DAM_ERR_HEADER},  // not a deflate stream
                           Failure{small.offset, 100000, DAM_ERR_VALIDITY_LONG}}) {
    tile.validityOffset = f.offset;
    tile.validityLength = f.length;
    EXPECT_EQ(DamTile_LoadValidityMap(&tile), f.code);
    EXPECT_EQ(tile.validityMap, nullptr);
    EXPECT_EQ(DamTile_IsValidPoint(&tile, 0, 0), 0);
  }
  tile.validityOffset = small.offset;
  tile.validityLength = small.length;
  std::strcpy(gDatasetMgr.tileInfo[0].name, "NONE");
  EXPECT_EQ(DamTile_LoadValidityMap(&tile), DAM_ERR_FILE);
  EXPECT_EQ(tile.validityMap, nullptr);
}

}  // namespace
