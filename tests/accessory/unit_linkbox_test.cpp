// Running units on the link-box twin (linkbox_twin.py): each unit's accessory line (CORVAN_SERIAL1) is one of the
// twin's two pseudo-terminals. Two units meet through a current link box; one unit loads an old one and shows the
// reprogramming box while it does.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "accessory/gateway_nav_records.h"
#include "accessory/gateway_regs.h"
#include "draw/fonts.h"
#include "golden.h"
#include "platform/png.h"
#include "unit_link_fixture.h"
#include "ui/menu/dialog.h"
#include "ui/menu/fonts.h"

namespace {

constexpr unsigned short kExit = 30;

constexpr const char *kReprogramming = "Reprogramming Ravendor";

// Whether the picture holds the message box with the text as the gateway's layer draws it over the screen, in
// the unit's English font: every pixel the box sets.
bool shows(const std::string &sPng, const char *pcText) {
  std::vector<COLOR> shot;
  U32 u32W = 0, u32H = 0;
  if (sPng.empty() || !PNG_bReadRgb565(sPng.c_str(), &shot, &u32W, &u32H)) return false;
  U_FONTS_vSelectFontSet(LANGUAGE_ENGLISH);
  constexpr COLOR kUnset = 0x0821;
  TestBitmap box(u32W, u32H, kUnset);
  U_DIALOG_vDrawDialog(box.p(), pcText, std_16x17_font_def_ptr, 0, static_cast<U16>(u32W - 190), nullptr, nullptr,
                       JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
  const COLOR *pcol = G_BITMAP_pcolPixels(box.p());
  size_t szSet = 0, szSame = 0;
  for (size_t i = 0; i < shot.size(); ++i) {
    if (pcol[i] == kUnset) continue;
    ++szSet;
    szSame += pcol[i] == shot[i] ? 1 : 0;
  }
  return szSet > 1000 && szSame == szSet;
}

class UnitLinkBox : public UnitLinkRun {
 protected:
  UnitLinkBox() : UnitLinkRun("RONL,NLUF") {}
};

TEST_F(UnitLinkBox, TwoUnitsIntroduceThemselvesAndReportEachOtherOnLine) {
  LinkBoxTwin twin;
  ASSERT_TRUE(twin.ready()) << twin.out();
  Keypad keypad1, keypad2;
  UnitProcess unit1({}, prepare(twin, 0, keypad1));
  UnitProcess unit2({}, prepare(twin, 1, keypad2));
  keypad1.bootToSimulator(unit1);
  keypad2.bootToSimulator(unit2);
  ASSERT_TRUE(unit1.waitForLine("key RONL = 1 ")) << unit1.out();
  ASSERT_TRUE(unit2.waitForLine("key RONL = 1 ")) << unit2.out();
  EXPECT_TRUE(unit1.waitForLine("key NLUF = 1 ")) << unit1.out();
  unit1.signal(SIGTERM);
  unit2.signal(SIGTERM);
  unit1.wait();
  unit2.wait();
  twin.stop();

  // Version 4900 loads nothing. Each unit writes its identification, reads 64-66, then writes its host status
  // (on line, connection mode 5 from register 64, version bits 2) and data request; later writes follow.
  constexpr unsigned long kHost = 0x0080 | 5 << 1 | 1;
  for (const char *pcName : {"A", "B"}) {
    SCOPED_TRACE(pcName);
    const std::string s(pcName);
    EXPECT_TRUE(twin.lines({s + " program mode"}).empty());
    const std::vector<std::string> order = twin.lines({s + " write 32 ", s + " read 64 ", s + " write 65 "});
    ASSERT_GE(order.size(), 3u) << twin.out();
    EXPECT_EQ(order[0].substr(0, 11), s + " write 32 ");
    EXPECT_EQ(std::count(order[0].begin(), order[0].end(), ','), GW_IDENTIFICATION_REGISTERS - 1) << order[0];
    EXPECT_EQ(order[1], s + " read 64 3");
    ASSERT_EQ(order[2].rfind(s + " write 65 ", 0), 0u);
    EXPECT_EQ(std::stoul(order[2].substr(11)) & 0x00FF, kHost) << order[2];  // the sensor bits come later
    EXPECT_NE(order[2].find(','), std::string::npos) << order[2];            // and the data request with it
    // The other unit's identification is read once its host status shows it on line.
    EXPECT_FALSE(twin.lines({s + " read 32 13"}).empty());
  }
}

TEST_F(UnitLinkBox, AnOldLinkBoxIsLoadedBehindTheReprogrammingBox) {
  LinkBoxTwin twin({"--version", "4899"});
  ASSERT_TRUE(twin.ready()) << twin.out();
  Keypad keypad;
  const std::string sDir = prepare(twin, 0, keypad);
  const std::string sShot = sDir + "/shot.png";
  setenv("CORVAN_SCREENSHOT", sShot.c_str(), 1);
  setenv("CORVAN_LOG_KEYS", "CMNU", 1);
  // The link box answers once the fresh unit's quick set-up list, which would cover the box, is closed.
  ASSERT_TRUE(twin.command("A silent"));
  UnitProcess unit({}, sDir);
  keypad.bootToSimulator(unit);
  ASSERT_TRUE(unit.waitForLine("key CMNU = 1 ")) << unit.out();
  ASSERT_TRUE(tapUntilSlow(keypad, unit, kExit, "key CMNU = 0 ")) << unit.out();
  ASSERT_TRUE(twin.command("A normal"));
  ASSERT_TRUE(unit.waitForLine("gateway: link box version 4899, loading version 4900")) << unit.out();
  // The first record follows the program-mode pause, by which time the box has been drawn. The accessory task's
  // note of the new unit may still cover it for a while: pictures until it shows whole.
  ASSERT_TRUE(twin.waitFor("A record 0 version 4900")) << twin.out();
  std::string sPicture;
  for (int n = 0; n < 200 && !shows(sPicture, kReprogramming); ++n) sPicture = unit.picture();
  ASSERT_TRUE(shows(sPicture, kReprogramming)) << sPicture;
  unit.signal(SIGTERM);
  unit.wait();
  EXPECT_EQ(twin.out().find("A write 32 "), std::string::npos) << twin.out();
  EXPECT_TRUE(shows(sShot, kReprogramming));
  EXPECT_FALSE(shows(sShot, "Ravendor Reprogramming Successful"));
}

TEST_F(UnitLinkBox, AWaypointAndARouteWrittenByTheOtherUnitAreTakenAndAcknowledged) {
  LinkBoxTwin twin({"--mode", "1"});
  ASSERT_TRUE(twin.ready()) << twin.out();
  // The test stands in for unit 1: on line, taking part fully, able to share sensors.
  LinkBoxEndpoint unit1(twin.pty(0));
  ASSERT_TRUE(unit1.ready());
  GATEWAY_IDENTIFICATION id{};
  id.u16Waypoints = GW_NAV_LINK_WAYPOINTS;
  id.u16Routes = GW_NAV_LINK_ROUTES;
  id.u16Capabilities = GW_CAPABILITY_SENSORS;
  std::vector<U16> ident(GW_IDENTIFICATION_REGISTERS);
  GW_REGS_vEncodeIdentification(&id, ident.data());
  unit1.writeRegisters(GW_REG_IDENTIFICATION, ident);
  unit1.writeRegisters(GW_REG_HOST_STATUS, {0x0080 | 1 << 1 | 1});

  Keypad keypad;
  UnitProcess unit2({}, prepare(twin, 1, keypad));
  keypad.bootToSimulator(unit2);
  ASSERT_TRUE(unit2.waitForLine("link: nav data shared with the linked unit")) << unit2.out();

  WAYPOINT w{};
  w.u8Status = WP_STATUS_NORMAL;
  w.pt = POINT{120000, -340000};
  std::memcpy(w.sName, "CROSSED", 7);
  std::vector<U16> window(GW_NAV_WAYPOINT_REGISTERS);
  GW_NAV_vPutWaypoint(window.data(), &w);
  window.push_back(1);  // unit 1's shared and locked waypoints
  window.push_back(0);
  unit1.writeRegisters(369, window);
  ASSERT_TRUE(unit2.waitForLine("link: waypoint \"CROSSED\" from the linked unit (0x0001)")) << unit2.out();
  ASSERT_TRUE(twin.waitFor("B write 70 1\n")) << twin.out();

  // A route of 7 points through it, parts as unit 1 builds them from its store.
  ROUTE r{};
  std::memcpy(r.sName, "OVER THE LINK", 13);
  for (U16 i = 0; i < 7; ++i) {
    NAV_pWaypointTable()[0][i] = w;
    NAV_pWaypointTable()[0][i].pt.x += i;
    r.anWaypoint[r.nCount++] = i;
  }
  ROUTE_MULTI_MESSAGE out;
  GW_NAV_vStartRoute(&out, GW_ROUTE_PLAIN, FALSE, nullptr, &r);
  for (bool bDone = false; !bDone;) {
    U16 au16[ACC_MAX_WRITE_REGISTERS];
    const int nCount = GW_NAV_nBuildRoutePart(&out, GW_ROUTE_PLAIN, au16);
    unit1.writeRegisters(static_cast<U16>(GW_NAV_WIN_NEW_ROUTE + out.u16Message_Number), std::vector<U16>(au16, au16 + nCount));
    bDone = GW_NAV_bAdvanceRoute(&out, GW_ROUTE_PLAIN);
  }
  ASSERT_TRUE(unit2.waitForLine("link: route \"OVER THE LINK\" of 7 points from the linked unit (0x0100)")) << unit2.out();
  ASSERT_TRUE(twin.waitFor("B write 70 256\n")) << twin.out();
  unit2.signal(SIGTERM);
  unit2.wait();
  twin.stop();
  // Unit 2 read the route's header, two point parts and the closing part in the box's read layout.
  EXPECT_EQ(twin.lines({"B read 384 ", "B read 385 ", "B read 386 ", "B read 387 "}),
            (std::vector<std::string>{"B read 384 17", "B read 385 93", "B read 386 18", "B read 387 11"}));
}

}  // namespace
