// What the update server reads from update files and writes to the accessories: kind code and version marker
// within the first 512 bytes, the whole-file CRC, the offer URLs, the gateway's commands and bounds and the
// autopilot's frames; and which file of a card's root is chosen.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "net/eth_updater_format.h"
#include "util/crc16.h"

namespace {

namespace fs = std::filesystem;

void putLe32(std::vector<U8> &a, size_t at, U32 u32) {
  for (int i = 0; i < 4; ++i) a[at + i] = static_cast<U8>(u32 >> (8 * i));
}

void putKind(std::vector<U8> &a, size_t at, U32 u32Magic) {
  std::memcpy(a.data() + at, "XYZZY", 5);
  putLe32(a, at + 5, u32Magic);
}

void putVersion(std::vector<U8> &a, size_t at, U32 u32Version) {
  const U8 au8Mark[8] = {'@', 'V', '@', 'e', '@', 'r', '@', 0};
  std::memcpy(a.data() + at, au8Mark, 8);
  putLe32(a, at + 8, u32Version);
}

FILE *fileOf(const std::vector<U8> &a) {
  FILE *p = std::tmpfile();
  if (!a.empty()) std::fwrite(a.data(), 1, a.size(), p);
  std::rewind(p);
  return p;
}

U16 crcOf(const std::vector<U8> &a) {
  FILE *p = fileOf(a);
  U16 u16 = 0;
  U32 u32Size = 0;
  EXPECT_TRUE(T_ETH_UPDATER_bFileCrc(p, &u16, &u32Size));
  EXPECT_EQ(u32Size, a.size());
  std::fclose(p);
  return u16;
}

TEST(EthUpdaterFile, CrcIsTheRegisterOverEveryByteWithoutAugmentation) {
  // The register rule over "abc", not XMODEM (0x9DD6) nor the register with two zero bytes appended (0xC50C).
  EXPECT_EQ(crcOf({'a', 'b', 'c'}), 0x1EE4);
  // Across the 4,096-byte blocks: the same as one pass byte by byte.
  std::vector<U8> a(10000);
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<U8>(i * 7 + (i >> 8));
  U16 u16 = 0;
  for (U8 u8 : a) u16 = U_CRC16_u16CrcByte(u8, u16);
  EXPECT_EQ(crcOf(a), u16);
  EXPECT_EQ(crcOf({}), 0);
}

TEST(EthUpdaterFile, KindCodeCountsOnlyWithinTheFirst512Bytes) {
  struct Case {
    size_t szFile, szAt;
    U32 u32Magic;
    bool bFound;
  };
  const Case cases[] = {
      {600, 0, ETH_UPDATER_GATEWAY_MAGIC, true},
      {600, 503, ETH_UPDATER_GATEWAY_MAGIC, true},   // all nine bytes within the 512
      {600, 504, ETH_UPDATER_GATEWAY_MAGIC, false},  // the code's last byte is byte 512
      {600, 10, ETH_UPDATER_REMOTE_MAGIC, false},    // another kind's code
      {9, 0, ETH_UPDATER_GATEWAY_MAGIC, true},
  };
  for (const Case &c : cases) {
    std::vector<U8> a(c.szFile, 0);
    putKind(a, c.szAt, c.u32Magic);
    EXPECT_EQ(T_ETH_UPDATER_bHasKind(a.data(), std::min<size_t>(a.size(), 512), ETH_UPDATER_GATEWAY_MAGIC),
              c.bFound ? TRUE : FALSE)
        << "at " << c.szAt;
  }
  // A bare "XYZZY" before the real one does not hide it.
  std::vector<U8> a(100, 0);
  putKind(a, 0, 0x11111111);
  putKind(a, 40, ETH_UPDATER_GATEWAY_MAGIC);
  EXPECT_TRUE(T_ETH_UPDATER_bHasKind(a.data(), a.size(), ETH_UPDATER_GATEWAY_MAGIC));
}

TEST(EthUpdaterFile, VersionMarkerMustEndBeforeTheLastByteAndWithinTheHead) {
  struct Case {
    size_t szFile, szAt;
    U32 u32Expected;
  };
  const Case cases[] = {
      {13, 0, 1300},    // the shortest file that can carry it
      {12, 0, 9999},    // the value would end on the last byte
      {600, 500, 1300}, // ends at byte 511
      {600, 501, 9999}, // would end past the 512
      {512, 499, 1300},
      {512, 500, 9999}, // would end on the file's last byte
      {5, 0, 9999},     // shorter than 13 bytes
  };
  for (const Case &c : cases) {
    std::vector<U8> a(std::max<size_t>(c.szFile, c.szAt + 12), 0);
    putVersion(a, c.szAt, 1300);
    a.resize(c.szFile);
    EXPECT_EQ(T_ETH_UPDATER_u32HeadVersion(a.data(), std::min<size_t>(a.size(), 512), static_cast<U32>(a.size())),
              c.u32Expected)
        << c.szFile << " bytes, marker at " << c.szAt;
  }
  std::vector<U8> a(100, 0);
  putVersion(a, 20, 1100);
  putVersion(a, 50, 1300);
  EXPECT_EQ(T_ETH_UPDATER_u32HeadVersion(a.data(), a.size(), 100), 1100u) << "the first marker counts";
}

TEST(EthUpdaterFormat, OfferUrlsAndVersionCommandKeepTheirWidths) {
  char ac[256];
  ASSERT_TRUE(T_ETH_UPDATER_bGatewayOfferUrl(ac, sizeof ac, 1234, 456789, 0xA1B2, "192.168.1.5"));
  EXPECT_STREQ(ac, "service:ethhost.dravemont:1234:00456789:0000a1b2:b7e0193a://192.168.1.5,50001");
  ASSERT_TRUE(T_ETH_UPDATER_bGatewayOfferUrl(ac, sizeof ac, 9999, 0, 0, "10.0.0.1"));
  EXPECT_STREQ(ac, "service:ethhost.dravemont:9999:00000000:00000000:b7e0193a://10.0.0.1,50001");
  EXPECT_FALSE(T_ETH_UPDATER_bGatewayOfferUrl(ac, sizeof ac, 10000, 1, 1, "10.0.0.1")) << "five digits";
  EXPECT_FALSE(T_ETH_UPDATER_bGatewayOfferUrl(ac, 20, 1, 1, 1, "10.0.0.1")) << "buffer too small";
  ASSERT_TRUE(T_ETH_UPDATER_bVantrelOfferUrl(ac, sizeof ac, "192.168.1.5"));
  EXPECT_STREQ(ac, "service:VantrelUpdate.dravemont://192.168.1.5:50945");

  U8 au8[9] = {};
  const struct {
    U32 u32Version;
    const char *pcFrame;
  } commands[] = {{1300, "WSWU1300"}, {7, "WSWU0007"}, {9999, "WSWU9999"}};
  for (const auto &c : commands) {
    ASSERT_TRUE(T_ETH_UPDATER_bVersionCommand(au8, c.u32Version));
    EXPECT_EQ(std::string(reinterpret_cast<char *>(au8), 8), c.pcFrame);
  }
  std::memset(au8, 0x55, sizeof au8);
  EXPECT_FALSE(T_ETH_UPDATER_bVersionCommand(au8, 10000));
  EXPECT_EQ(au8[0], 0x55) << "nothing written for a version of five digits";
  T_ETH_UPDATER_vCommand(au8, "WTIM", ETH_UPDATER_TIME);
  EXPECT_EQ(std::vector<U8>(au8, au8 + 8), (std::vector<U8>{'W', 'T', 'I', 'M', 0x80, 0x3F, 0x11, 0x4D}));
}

TEST(EthUpdaterFormat, PacketSizeBounds) {
  const struct {
    U32 u32Size;
    BOOLEAN bOk;
  } cases[] = {{0, FALSE}, {1023, FALSE}, {1024, TRUE}, {65536, TRUE}, {1048575, TRUE}, {1048576, FALSE}};
  for (const auto &c : cases) EXPECT_EQ(T_ETH_UPDATER_bPacketSizeOk(c.u32Size), c.bOk) << c.u32Size;
}

TEST(EthUpdaterFormat, GatewayAnnouncementGivesItsVersion) {
  const struct {
    const char *pcUrl;
    bool bOk;
    U32 u32Version;
  } cases[] = {
      {"service:ethacc.dravemont:1200://198.18.0.3", true, 1200},
      {"service:ethacc.dravemont:0007:", true, 7},
      {"service:ethacc.dravemont://198.18.0.3", false, 0},
      {"service:ethacc.dravemont:12a0://198.18.0.3", false, 0},
      {"service:ethacc.dravemont:12000://x", false, 0},
      {"service:ethacc.dravemont:120", false, 0},
      {"service:ethhost.dravemont:1200://x", false, 0},
  };
  for (const auto &c : cases) {
    U32 u32 = 0;
    EXPECT_EQ(T_ETH_UPDATER_bGatewayVersion(c.pcUrl, &u32), c.bOk ? TRUE : FALSE) << c.pcUrl;
    EXPECT_EQ(u32, c.u32Version) << c.pcUrl;
  }
}

TEST(EthUpdaterFormat, AutopilotFrameIsTwelveLittleEndianBytes) {
  const VANTREL_UPDMSG msg = {0x77734E76u, UPDMSG_SEND_SW, 'R', 0x0102, 0x00030405};
  U8 au8[VANTREL_UPDMSG_BYTES];
  T_ETH_UPDATER_vPackFrame(&msg, au8);
  EXPECT_EQ(std::vector<U8>(au8, au8 + 12),
            (std::vector<U8>{'v', 'N', 's', 'w', 'J', 'R', 0x02, 0x01, 0x05, 0x04, 0x03, 0x00}));
  VANTREL_UPDMSG back = {};
  T_ETH_UPDATER_vUnpackFrame(au8, &back);
  EXPECT_EQ(back.u32Flag, msg.u32Flag);
  EXPECT_EQ(back.u8MsgId, msg.u8MsgId);
  EXPECT_EQ(back.u8File, msg.u8File);
  EXPECT_EQ(back.u16Version, msg.u16Version);
  EXPECT_EQ(back.u32Length, msg.u32Length);
}

TEST(EthUpdaterFormat, QuestionNamesTheAccessoryAndBothVersions) {
  char ac[300];
  T_ETH_UPDATER_vQuestion("Are you sure you want to replace {XXXXXX} accessory software version #.### with version "
                          "#.### from MMC/SD card?",
                          "NMEA2K Gateway", 1200, 1100, ac, sizeof ac);
  EXPECT_STREQ(ac, "Are you sure you want to replace NMEA2K Gateway accessory software version 1.200 with version "
                   "1.100 from MMC/SD card?");
  T_ETH_UPDATER_vQuestion("Updating Accessory:  {XXXXXX}", "Vantrel Remote", 0, 0, ac, sizeof ac);
  EXPECT_STREQ(ac, "Updating Accessory:  Vantrel Remote");
  T_ETH_UPDATER_vQuestion("{X} #.### #.###", "N", 12345, 9, ac, 8);
  EXPECT_STREQ(ac, "N 12.34") << "bounded by the buffer";
}

TEST(EthUpdaterFile, FirstBinFileOfTheKindIsReturnedOpenAndRewound) {
  char acDir[] = "/tmp/eth-updater-XXXXXX";
  ASSERT_NE(mkdtemp(acDir), nullptr);
  const fs::path dir = acDir;
  std::vector<U8> other(64, 1);
  putKind(other, 0, ETH_UPDATER_REMOTE_MAGIC);
  std::vector<U8> plain(64, 2);
  std::vector<U8> mine(5000, 3);
  putKind(mine, 100, ETH_UPDATER_GATEWAY_MAGIC);
  putVersion(mine, 200, 1300);
  const auto write = [&](const char *pcName, const std::vector<U8> &a) {
    std::ofstream(dir / pcName, std::ios::binary).write(reinterpret_cast<const char *>(a.data()), a.size());
  };
  write("REMOTE.BIN", other);
  write("PLAIN.BIN", plain);
  write("GATEWAY.TXT", mine);  // not a "BIN" file
  write("gw.bin", mine);
  U32 u32Size = 0, u32Version = 0;
  U16 u16Crc = 0;
  FILE *p = T_ETH_UPDATER_pfFindInFolder(dir.c_str(), ETH_UPDATER_GATEWAY_MAGIC, &u32Size, &u32Version, &u16Crc);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(u32Size, 5000u);
  EXPECT_EQ(u32Version, 1300u);
  EXPECT_EQ(u16Crc, crcOf(mine));
  EXPECT_EQ(std::ftell(p), 0);
  std::fclose(p);
  EXPECT_EQ(T_ETH_UPDATER_pfFindInFolder(dir.c_str(), ETH_UPDATER_CONTROLLER_MAGIC, &u32Size, &u32Version, &u16Crc),
            nullptr);
  fs::remove_all(dir);
}

}  // namespace
