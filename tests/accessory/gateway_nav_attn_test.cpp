// The nav-data attention service order and the nav command encodings of the link box.
#include <gtest/gtest.h>

#include "accessory/gateway_nav_attn.h"

namespace {

TEST(GatewayNavAttn, FirstItemOfANotice) {
  const struct {
    U16 u16Flags;
    BOOLEAN bRouteReading;
    GW_FETCH_KIND eKind;
    U16 u16Register, u16Count, u16Code;
  } cases[] = {
      {0x0000, FALSE, GW_FETCH_NOTHING, 0, 0, 0},
      {0x0141, FALSE, GW_FETCH_READ, 375, 15, 36},  // MOB before the new waypoint and the new route
      {0x0101, FALSE, GW_FETCH_READ, 369, 20, 30},
      {0x0100, FALSE, GW_FETCH_READ, 384, 17, 37},
      {0xA002, FALSE, GW_FETCH_READ, 368, 1, 42},   // nav command before delete command and waypoints
      {0x6000, FALSE, GW_FETCH_READ, 377, 1, 43},
      {0x1400, FALSE, GW_FETCH_READ, 528, 17, 41},  // travel route first
      {0x0400, FALSE, GW_FETCH_READ, 448, 31, 39},  // double header
      {0x0200, FALSE, GW_FETCH_READ, 416, 31, 38},
      {0x0800, FALSE, GW_FETCH_READ, 496, 17, 40},
      {0x0100, TRUE, GW_FETCH_NOTHING, 0, 0, 0},    // a route is being read
      {0x0180, TRUE, GW_FETCH_NOTHING, 0, 0, 0},
      {0x0080, FALSE, GW_FETCH_CLEAR, 70, 1, 7},
  };
  for (const auto &c : cases) {
    const GW_NAV_FETCH f = GW_NAV_tAttnFetch(c.u16Flags, c.bRouteReading);
    EXPECT_EQ(f.eKind, c.eKind) << std::hex << c.u16Flags;
    EXPECT_EQ(f.u16Register, c.u16Register) << std::hex << c.u16Flags;
    EXPECT_EQ(f.u16Count, c.u16Count) << std::hex << c.u16Flags;
    EXPECT_EQ(f.u16Code, c.u16Code) << std::hex << c.u16Flags;
  }
  EXPECT_EQ(GW_NAV_tAttnFetch(0x0080, FALSE).u16Bit, 0x0080);
}

TEST(GatewayNavAttn, SynchronisationPollServesItsFourBitsThenTheSyncCommand) {
  const struct {
    U16 u16Flags;
    U16 u16Bit;
  } cases[] = {{0x4905, 0x0001}, {0x4904, 0x0004}, {0x4900, 0x0100}, {0x4800, 0x0800}, {0x4000, 0x4000},
               {0x8042, 0}, {0x0000, 0}};
  for (const auto &c : cases) {
    const GW_NAV_FETCH f = GW_NAV_tSyncAttnFetch(c.u16Flags, FALSE);
    EXPECT_EQ(f.u16Bit, c.u16Bit) << std::hex << c.u16Flags;
    EXPECT_EQ(f.eKind, c.u16Bit != 0 ? GW_FETCH_READ : GW_FETCH_NOTHING) << std::hex << c.u16Flags;
  }
}

TEST(GatewayNavAttn, NavCommandEncodings) {
  EXPECT_EQ(GW_NAV_u16GridCommand(45.6F), 0x8000 + 45);
  EXPECT_EQ(GW_NAV_u16GridCommand(200.0F), 0x8000 + (200 & 0x7F));  // only the low 7 bits travel
  U16 u16Command = 0;
  float fDegrees = -1;
  EXPECT_EQ(GW_NAV_eDecodeNavCommand(0x8005, &u16Command, &fDegrees), GW_NAVCMD_ROTATE_GRID);
  EXPECT_FLOAT_EQ(fDegrees, 5.0F);
  EXPECT_EQ(GW_NAV_eDecodeNavCommand(0x0005, &u16Command, &fDegrees), GW_NAVCMD_COMMAND);
  EXPECT_EQ(u16Command, 5);
  EXPECT_EQ(GW_NAV_eDecodeNavCommand(0x4105, &u16Command, &fDegrees), GW_NAVCMD_IGNORED);
}

}  // namespace
