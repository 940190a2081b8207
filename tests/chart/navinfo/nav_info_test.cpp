// The information window: lines and their wrap, the window's limit, the graph's scales and "now" line, a
// station's lines and graph, the services-guide rows, the keys, and golden pictures of its forms.
#include "chart/info/nav_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "chartlib/describe/xp_language.h"
#include "chartlib/tide/tide_interface.h"
#include "draw/color.h"
#include "draw/fonts.h"
#include "draw/string.h"
#include "golden.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "port_double.h"
#include "settings/database.h"
#include "toolkit_pictures.h"
#include "util/convert.h"

namespace {

constexpr MBOX kViewBox = M_3D_HISTORY;
constexpr MBOX kKeysBox = M_RADAR;
constexpr COLOR kBackground = 0x18E3;
constexpr S32 kJune15Noon = 1781524800;  // 2026-06-15 12:00 UTC

COLOR entry(U32 i) { return gCOLOR_pcolColorTable[i]; }

S32 width(const std::string &s) { return static_cast<S32>(G_STRING_u32GetWidth(std_16x17_font_def_ptr, s.c_str())); }

// Reversing current: flood 45 degrees, ebb 225, M2 of the given speed (knots).
RecordBytes reversing(float m2) {
  RecordBytes r;
  r.word(0).word(0).zeros(16).flt(45.0f).zeros(12).flt(225.0f).flt(0.0f);
  r.floats({m2, 30.0f});
  return r;
}

// M2 of 1 m and K1 of 0.3 m about a mean level.
RecordBytes tide(float z0) {
  RecordBytes r;
  r.word(0).word(0).zeros(12).none().none().none().none().flt(z0);
  r.floats({1.0f, 100.0f, 0.0f, 0.0f, 0.3f, 200.0f});
  return r;
}

class NavInfoTest : public ::testing::Test {
 protected:
  std::unique_ptr<BPTABLE> table = std::make_unique<BPTABLE>();

  void SetUp() override {
    U_CONVERT_vInitialiseConversionUtility();
    H_DATABASE_vEmptyForTest();
    H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), kViewBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), kKeysBox, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT);
    putS32("IDTM", kJune15Noon);
    putS32("SLTZ", 0);
    H_DATABASE_bUpdateEverythingU32(FCID("SITF"), 3, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("SIDF"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("YUDP"), U_METRES, P_NORMAL, D_UNITS, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("SUSP"), U_KNOTS, P_NORMAL, D_UNITS, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingU32(FCID("SUHD"), U_DEG_TRUE, P_NORMAL, D_UNITS, nullptr, DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingBoolean(FCID("SDST"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
    T_NAV_INFO_vReset(P_NORMAL);
    PortDouble::get().reset();
    PortDouble::get().attach(table.get());
    StationRecord rec;
    rec.data = tide(1.5f).b;
    PortDouble::get().add_station(1, "SEATTLE", TIDE_STATION, PortDouble::TIDE_ITEM, rec);
    StationRecord cur;
    cur.data = reversing(2.0f).b;
    PortDouble::get().add_station(2, "NARROWS", CURRENT_STATION, PortDouble::CURRENT_ITEM, cur);
    drain();
    clicks();
  }
  void TearDown() override {
    T_NAV_INFO_vReset(P_NORMAL);
    drain();
    PortDouble::get().reset();
  }
  static void putS32(const char (&acKey)[5], S32 n) {
    H_DATABASE_bUpdateEverythingS32(FCID(acKey), n, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  // Registrations sent to the key task: (keys, repeat, accelerate, cursor mode); -keys for a release.
  static std::vector<std::vector<long>> drain() {
    std::vector<std::vector<long>> got;
    while (void *pv = L_MBOX_Receive(kKeysBox)) {
      const auto *p = static_cast<GENERIC_MESSAGE *>(pv);
      if (p->Cmd == CMD_ID_REGISTER_FOR_KEYS) {
        const auto *r = static_cast<MSG_REGISTER_FOR_KEYS *>(pv);
        got.push_back(
            {static_cast<long>(r->keys), r->state, r->repeat, r->accelerate, r->cursor_mode, r->usage, r->mailbox});
      } else if (p->Cmd == CMD_ID_UNREGISTER_FOR_KEYS) {
        got.push_back({-static_cast<long>(static_cast<MSG_UNREGISTER_FOR_KEYS *>(pv)->keys)});
      }
      H_MEMORY_vDumpMail(pv);
    }
    while (void *pv = L_MBOX_Receive(kViewBox)) H_MEMORY_vDumpMail(pv);
    return got;
  }
  static std::string clicks() {
    std::string s;
    for (auto [sema, c] : {std::pair{SEMA_KEYCLICK_GOOD, 'G'}, std::pair{SEMA_KEYCLICK_BAD, 'B'}}) {
      while (L_SEMA_GetWaitingTaskID(sema) == -lsSEMA_DONE) {
        L_SEMA_Wait(sema);
        s += c;
      }
    }
    return s;
  }
  static bool add(const std::string &s, U32 nIndent) {
    auto *pc = static_cast<char *>(H_MEMORY_pvMalloc(s.size() + 1));
    std::memcpy(pc, s.c_str(), s.size() + 1);
    return T_NAV_INFO_bAddLine(pc, TRUE, nIndent) != FALSE;
  }
  static BOOLEAN key(U32 u32Key, CURSOR_POSITION eCursor = CURSOR_ILLEGAL, U32 u32Count = 1) {
    MSG_KEY_CHANGE msg{};
    msg.key = u32Key;
    msg.state = KEY_DOWN;
    msg.count = u32Count;
    msg.cursor = eCursor;
    return T_NAV_INFO_bHandleKeys(&msg);
  }
  // Words of the font until the text is at least nWidth pixels wide.
  static std::string wordsOfWidth(S32 nWidth) {
    static const char *const kWords[] = {"harbour", "light", "on", "the", "pier", "head", "red"};
    std::string s;
    for (int i = 0; width(s) < nWidth; ++i) {
      if (!s.empty()) s += ' ';
      s += kWords[i % 7];
    }
    return s;
  }
};

TEST_F(NavInfoTest, SetUpRegistersItsKeysAndResetReleasesAllButPower) {
  T_NAV_INFO_vSetup(FALSE, TRUE);
  const NAV_INFO_SNAPSHOT s = NAV_INFO_sSnapshot();
  EXPECT_TRUE(s.bActive);
  EXPECT_TRUE(s.bRetrievingData);
  EXPECT_EQ(s.sTitle, "Chart Info");
  EXPECT_FALSE(s.bWeatherActive);
  const std::vector<std::vector<long>> want = {
      {0xFFEF, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX, M_NAV},
      {0x10, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX, M_NAV}};
  EXPECT_EQ(drain(), want);
  T_NAV_INFO_vReset(P_NORMAL);
  EXPECT_FALSE(NAV_INFO_sSnapshot().bActive);
  EXPECT_EQ(drain(), (std::vector<std::vector<long>>{{-0xFFFE}}));
  T_NAV_INFO_vReset(P_NORMAL);  // closed: nothing more
  EXPECT_TRUE(drain().empty());
  T_NAV_INFO_vSetup(FALSE, FALSE);
  EXPECT_EQ(NAV_INFO_sSnapshot().sTitle, "Weather Info");
  EXPECT_TRUE(NAV_INFO_sSnapshot().bWeatherActive);
}

TEST_F(NavInfoTest, LinesWrapAtTheirLimit) {
  const std::string s300 = wordsOfWidth(300);
  ASSERT_GE(width(s300), 300);
  ASSERT_LT(width(s300), 356);
  struct Case {
    const char *what;
    std::string text;
    U32 nIndent;
    bool bWraps;
  } const cases[] = {
      {"300 pixels at indent 0 fit", s300, 0, false},
      {"300 pixels at indent 3 wrap (60 + 300 >= 356)", s300, 3, true},
      {"a long description at indent 1", wordsOfWidth(900), 1, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    T_NAV_INFO_vSetup(FALSE, TRUE);
    ASSERT_TRUE(add(c.text, c.nIndent));
    const NAV_INFO_SNAPSHOT s = NAV_INFO_sSnapshot();
    if (!c.bWraps) {
      EXPECT_EQ(s.lines, std::vector<std::string>{c.text});
      EXPECT_EQ(s.indents, std::vector<U32>{c.nIndent});
      continue;
    }
    ASSERT_GE(s.lines.size(), 2u);
    std::string sJoined;
    for (size_t i = 0; i < s.lines.size(); ++i) {
      EXPECT_EQ(s.indents[i], i == 0 ? c.nIndent : c.nIndent + 1) << i;
      EXPECT_LT(width(s.lines[i]) + 20 * static_cast<S32>(s.indents[i]), 356) << s.lines[i];
      EXPECT_FALSE(s.lines[i].empty()) << i;
      sJoined += (i > 0 ? " " : "") + s.lines[i];
    }
    EXPECT_EQ(sJoined, c.text);  // whole words, nothing lost
  }
}

TEST_F(NavInfoTest, AWordWiderThanTheLineIsBrokenNotLeftAsEmptyLines) {
  // A web address from the services guide: one word of some 600 pixels.
  std::string sWord = "http://www.";
  while (width(sWord) < 600) sWord += "harbourmaster";
  sWord += ".example";
  T_NAV_INFO_vSetup(FALSE, TRUE);
  ASSERT_TRUE(add("Web: " + sWord, 0));
  ASSERT_TRUE(add("tel: 555 0100", 0));
  const NAV_INFO_SNAPSHOT s = NAV_INFO_sSnapshot();
  ASSERT_GE(s.lines.size(), 3u);
  ASSERT_LT(s.lines.size(), 12u);
  std::string sJoined;
  for (size_t i = 0; i + 1 < s.lines.size(); ++i) {
    EXPECT_FALSE(s.lines[i].empty()) << i;
    EXPECT_LT(width(s.lines[i]) + 20 * static_cast<S32>(s.indents[i]), 356) << i;
    sJoined += s.lines[i];
  }
  EXPECT_EQ(sJoined, "Web:" + sWord);
  EXPECT_EQ(s.lines.back(), "tel: 555 0100");  // the fill goes on
}

TEST_F(NavInfoTest, TheWindowHolds286LinesAndRefusesMore) {
  EXPECT_FALSE(add("closed", 0));
  T_NAV_INFO_vSetup(FALSE, TRUE);
  for (int i = 0; i < 286; ++i) ASSERT_TRUE(add("line " + std::to_string(i), 0)) << i;
  EXPECT_FALSE(add("line 286", 0));
  const NAV_INFO_SNAPSHOT s = NAV_INFO_sSnapshot();
  EXPECT_EQ(s.lines.size(), 286u);
  EXPECT_EQ(s.lines.back(), "line 285");
  // A line longer than 42 characters that fits the width is kept to 42.
  T_NAV_INFO_vSetup(FALSE, TRUE);
  ASSERT_TRUE(add("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii", 0));
  EXPECT_EQ(NAV_INFO_sSnapshot().lines[0].size(), 42u);
}

TEST_F(NavInfoTest, GraphScales) {
  struct Case {
    const char *what;
    std::vector<float> values;
    S32 nMin, nMax;
  } const tides[] = {
      {"0.4 to 2.6 m", {0.4f, 1.5f, 2.6f}, 0, 3},
      {"-1.2 to 1.0 m", {-1.2f, 0.0f, 1.0f}, -2, 2},
      {"all zero: range 0", {0.0f, 0.0f}, 0, 0},
  };
  for (const Case &c : tides) {
    S32 nMin = 99, nMax = 99;
    NAV_INFO_vTideScale(c.values.data(), static_cast<U32>(c.values.size()), &nMin, &nMax);
    EXPECT_EQ(nMin, c.nMin) << c.what;
    EXPECT_EQ(nMax, c.nMax) << c.what;
  }
  const float currents[] = {0.0f, 1.5f, 2.4f};
  EXPECT_EQ(NAV_INFO_nCurrentScale(currents, 3), 3);
  const float still[] = {0.0f, 0.0f};
  EXPECT_EQ(NAV_INFO_nCurrentScale(still, 2), 0);
  struct Now {
    S32 nSeconds, x;
  } const nows[] = {{0, 68}, {6 * 3600, 164}, {18 * 3600, 356}, {86399, 450}};
  for (const Now &n : nows) EXPECT_EQ(NAV_INFO_nNowLineX(n.nSeconds), n.x) << n.nSeconds;
}

// The graph bitmap's pixels at graph (x, y), y up from the bottom row.
COLOR graphAt(const BITMAP *p, S32 x, S32 y) { return G_BITMAP_pcolPixels(p)[G_BITMAP_szIndex(p, x, y)]; }

TEST_F(NavInfoTest, ATideStationListsTheDaysTidesAndDrawsItsGraph) {
  T_NAV_INFO_vSetup(FALSE, TRUE);
  ASSERT_TRUE(NAV_INFO_bAddSite(table.get(), nullptr, 1, POINT{-13618000, 6040000}));
  const NAV_INFO_SNAPSHOT s = NAV_INFO_sSnapshot();
  ASSERT_GE(s.lines.size(), 5u);
  EXPECT_EQ(s.lines[0], "TIDE STATION: SEATTLE");
  EXPECT_EQ(s.lines[1].rfind("Latitude: ", 0), 0u) << s.lines[1];
  EXPECT_EQ(s.lines[2].rfind("Longitude: ", 0), 0u) << s.lines[2];
  EXPECT_EQ(s.indents[1], 1u);
  const std::regex event("(High|Low) Tide: [0-9]{1,2}:[0-9]{2} (AM|PM) -?[0-9]+\\.[0-9]{2}m");
  int nHigh = 0;
  for (size_t i = 3; i < s.lines.size(); ++i) {
    EXPECT_TRUE(std::regex_match(s.lines[i], event)) << s.lines[i];
    EXPECT_EQ(s.indents[i], 1u);
    nHigh += s.lines[i].rfind("High", 0) == 0;
  }
  EXPECT_GE(nHigh, 1);
  EXPECT_TRUE(s.bGraphPresent);
  EXPECT_TRUE(s.bGraphIsTideStation);
  EXPECT_EQ(s.nGraphDate, kJune15Noon);
  const BITMAP *pGraph = NAV_INFO_pGraphBitmap();
  ASSERT_NE(pGraph, nullptr);
  // Noon: the "now" line at 68 + 43200 / 225 = 260, between the frame lines.
  EXPECT_EQ(graphAt(pGraph, 260, 18), entry(129));
  EXPECT_EQ(graphAt(pGraph, 260, 136), entry(129));
  EXPECT_EQ(graphAt(pGraph, 260, 17), entry(130));
  // Heights of 0.2 to 2.8 m: labels 0 and 3 m, so the middle line at y 77; the curve stays inside the frame.
  EXPECT_EQ(graphAt(pGraph, 69, 77), entry(130));
  EXPECT_EQ(graphAt(pGraph, 451, 77), entry(130));
  const std::vector<std::pair<PIXEL, PIXEL>> curve = [&] {
    std::vector<std::pair<PIXEL, PIXEL>> v;
    for (PIXEL y = 0; y < pGraph->pixels_high; ++y) {
      for (PIXEL x = 0; x < pGraph->pixels_wide; ++x) {
        if (graphAt(pGraph, x, y) == entry(106)) v.emplace_back(x, y);
      }
    }
    return v;
  }();
  ASSERT_FALSE(curve.empty());
  for (auto [x, y] : curve) {
    EXPECT_GE(x, 68);
    EXPECT_LE(x, 452);
    EXPECT_GT(y, 17);
    EXPECT_LT(y, 137);
  }
  // A second station keeps the first one's graph.
  ASSERT_TRUE(NAV_INFO_bAddSite(table.get(), nullptr, 2, POINT{-13618000, 6041000}));
  EXPECT_TRUE(NAV_INFO_sSnapshot().bGraphIsTideStation);
}

TEST_F(NavInfoTest, SiteTitlesByKindAndASiteShownOnceOnly) {
  struct Case {
    UINT qualifier;
    const char *title;
  } const cases[] = {{PORT, "PORT: "},
                     {POINT_OF_INTEREST, "POINT OF INTEREST: "},
                     {LAKE_POND, "LAKE OR POND: "},
                     {TOWN, "TOWN: "},
                     {HUT, ""}};
  ULONG nCode = 10;
  for (const Case &c : cases) {
    Port p;
    p.name = "SITE " + std::to_string(nCode);
    p.qualifier = c.qualifier;
    PortDouble::get().add_port(nCode, p);
    T_NAV_INFO_vSetup(FALSE, TRUE);
    ASSERT_TRUE(NAV_INFO_bAddSite(table.get(), nullptr, static_cast<SINT>(nCode), POINT{0, 0}));
    ASSERT_TRUE(NAV_INFO_bAddSite(table.get(), nullptr, static_cast<SINT>(nCode), POINT{0, 0}));
    const NAV_INFO_SNAPSHOT s = NAV_INFO_sSnapshot();
    ASSERT_EQ(s.lines.size(), 3u) << c.title;  // the title and the position, once
    EXPECT_EQ(s.lines[0], c.title + p.name);
    EXPECT_FALSE(s.bGraphPresent);
    ++nCode;
  }
}

TEST_F(NavInfoTest, ACurrentStationListsItsEventsBelowTheirTitles) {
  T_NAV_INFO_vSetup(FALSE, TRUE);
  ASSERT_TRUE(NAV_INFO_bAddSite(table.get(), nullptr, 2, POINT{-13618000, 6040000}));
  const NAV_INFO_SNAPSHOT s = NAV_INFO_sSnapshot();
  ASSERT_GE(s.lines.size(), 5u);
  EXPECT_EQ(s.lines[0], "CURRENT STATION: NARROWS");
  const std::regex title(
      "(Max Flood|Max Ebb|Slack Before Flood|Slack Before Ebb|Flood Current|Ebb Current|"
      "Indirect Current|Slack):");
  for (size_t i = 3; i + 1 < s.lines.size(); i += 2) {
    EXPECT_TRUE(std::regex_match(s.lines[i], title)) << s.lines[i];
    EXPECT_EQ(s.indents[i], 1u);
    EXPECT_EQ(s.indents[i + 1], 2u);
  }
  EXPECT_TRUE(s.bGraphPresent);
  EXPECT_FALSE(s.bGraphIsTideStation);
  const BITMAP *pGraph = NAV_INFO_pGraphBitmap();
  ASSERT_NE(pGraph, nullptr);
  EXPECT_EQ(graphAt(pGraph, 260, 83), entry(129));
  EXPECT_EQ(graphAt(pGraph, 260, 2), entry(129));
}

TEST_F(NavInfoTest, KeysScrollStepTheGraphAndClose) {
  struct Case {
    const char *what;
    bool bGraph;
    U32 nTop;
    U32 u32Key;
    CURSOR_POSITION eCursor;
    BOOLEAN bHandled;
    const char *pcClicks;
    U32 nTopAfter;
    S32 nDayStep;
    bool bOpenAfter;
  } const cases[] = {
      {"north at the top", false, 0, KEY_BIT_CURSOR, CURSOR_NORTH, TRUE, "B", 0, 0, true},
      {"north", false, 2, KEY_BIT_CURSOR, CURSOR_NORTH, TRUE, "G", 1, 0, true},
      {"south", false, 2, KEY_BIT_CURSOR, CURSOR_SOUTH, TRUE, "", 3, 0, true},
      {"south on the last page", false, 3, KEY_BIT_CURSOR, CURSOR_SOUTH, TRUE, "B", 3, 0, true},
      {"south on the last page of five", true, 7, KEY_BIT_CURSOR, CURSOR_SOUTH, TRUE, "B", 7, 0, true},
      {"east without a graph", false, 0, KEY_BIT_CURSOR, CURSOR_EAST, TRUE, "B", 0, 0, true},
      {"east steps the graph a day", true, 0, KEY_BIT_CURSOR, CURSOR_EAST, TRUE, "", 0, 86400, true},
      {"west steps it back", true, 0, KEY_BIT_CURSOR, CURSOR_WEST, TRUE, "", 0, -86400, true},
      {"a diagonal", false, 0, KEY_BIT_CURSOR, CURSOR_NORTH_EAST, TRUE, "B", 0, 0, true},
      {"INFO closes", false, 0, KEY_BIT_INFO, CURSOR_ILLEGAL, TRUE, "G", 0, 0, false},
      {"VIEW closes", true, 0, KEY_BIT_VIEW, CURSOR_ILLEGAL, TRUE, "G", 0, 0, false},
      {"MARK is not the window's", false, 0, KEY_BIT_MARK, CURSOR_ILLEGAL, FALSE, "", 0, 0, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    T_NAV_INFO_vSetup(FALSE, TRUE);
    if (c.bGraph) {
      ASSERT_TRUE(NAV_INFO_bAddSite(table.get(), nullptr, 1, POINT{0, 0}));
      ASSERT_TRUE(NAV_INFO_sSnapshot().bGraphPresent);
    }
    while (NAV_INFO_sSnapshot().lines.size() < 12) add("more", 0);
    for (U32 i = 0; i < c.nTop; ++i) key(KEY_BIT_CURSOR, CURSOR_SOUTH);
    ASSERT_EQ(NAV_INFO_sSnapshot().nTop, c.nTop);
    const S32 nDate = NAV_INFO_sSnapshot().nGraphDate;
    clicks();
    EXPECT_EQ(key(c.u32Key, c.eCursor), c.bHandled);
    EXPECT_EQ(clicks(), c.pcClicks);
    const NAV_INFO_SNAPSHOT s = NAV_INFO_sSnapshot();
    EXPECT_EQ(s.bActive, c.bOpenAfter);
    if (!c.bOpenAfter) continue;
    EXPECT_EQ(s.nTop, c.nTopAfter);
    EXPECT_EQ(s.nGraphDate - nDate, c.nDayStep);
  }
  T_NAV_INFO_vReset(P_NORMAL);
  EXPECT_FALSE(key(KEY_BIT_INFO));  // a closed window takes no key
}

TEST_F(NavInfoTest, ServicesGuideEntryRows) {
  const char *values[13] = {"Marinas",  "Fuel & Water",        "Harbour & Yacht Club", "1 Quay Street", "Portsmouth",
                            "PO1",      "Hampshire",           "United Kingdom",       "555 0100",      nullptr,
                            "555 0199", "office@club.example", "www.club.example"};
  const std::vector<std::string> want = {"-Marinas-",
                                         "--Fuel and Water--",
                                         "Harbour and Yacht Club",
                                         "1 Quay Street",
                                         "Portsmouth, PO1 Hampshire",
                                         "United Kingdom",
                                         "tel: 555 0100",
                                         "",
                                         "fax: 555 0199",
                                         "email: office@club.example",
                                         "http://www.club.example"};
  EXPECT_EQ(NAV_INFO_vPsgLines(values), want);
}

// The descriptions of a search pass become lines: the first land area is kept as the land line, a lake that
// follows takes its place, a text already standing in the window is not repeated, and a description the library
// builds nothing for (a master with two wrecks of interest as its only dependants) adds no line.
TEST_F(NavInfoTest, ObjectDescriptionsBecomeLinesAndALakeTakesTheLandLine) {
  constexpr UINT16 kLand = 74, kLake = 70, kWreck = 159, kBuoy = 14, kPoiWreck = 213;
  struct Case {
    const char *pcName;
    std::vector<std::vector<UINT16>> descriptions;  // the object codes of each description, master first
    std::vector<std::string> lines;
  } const cases[] = {
      {"land then lake", {{kLand}, {kWreck}, {kLake}}, {"Lake.", "Wreck."}},
      {"lake without land", {{kLake}}, {"Lake."}},
      {"the same text twice", {{kWreck}, {kWreck}}, {"Wreck."}},
      {"a group without a sentence", {{kBuoy, kPoiWreck, kPoiWreck}, {kWreck}}, {"Wreck."}},
  };
  xp_Init(0, nullptr, nullptr, nullptr, 1);
  auto list = std::make_unique<XP_OBJSLIST_CONTEXT>();
  for (const Case &c : cases) {
    T_NAV_INFO_vSetup(FALSE, TRUE);
    xp_reset_objectinfo_list(list.get());
    for (const auto &codes : c.descriptions) {
      XP_OBJ_DESCR &d = list->sObjsInfo.sObjDescr[list->sObjsInfo.iMaxLines++];
      for (UINT16 code : codes) {
        const XP_OBJECT_VALUE none{};
        xp_store_attributes(&d, XP_SLOT_OBJECT, code, &none);
      }
      if (codes.size() > 1) {
        d.sMasterRelationInfo.isMaster = 1;
        d.sMasterRelationInfo.ucNoofSlaves = static_cast<UCHAR>(codes.size() - 1);
      }
    }
    T_NAV_INFO_vConvertObjectList(list.get());
    EXPECT_EQ(NAV_INFO_sSnapshot().lines, c.lines) << c.pcName;
  }
}

TEST_F(NavInfoTest, ForecastRowsReplaceTheLinesAndPlaceTheirIcons) {
  T_NAV_INFO_vSetup(FALSE, FALSE);
  add("old", 0);
  static const ARRAY_OF_STRING_PTRS kTitle = SAME22("Marine Forecast");
  SAT_WEATHER_FORMAT_STRUCT f{};
  const char *rows[] = {"Zone 12", "Forecast-Day 1", "Sunny", "Forecast-Night 1", "Clear"};
  f.u32LineCount = 5;
  for (U32 i = 0; i < 5; ++i) std::snprintf(f.sWeatherInfo[i], 44, "%s", rows[i]);
  T_NAV_INFO_vFillWeather(&f, &kTitle);
  const NAV_INFO_SNAPSHOT s = NAV_INFO_sSnapshot();
  EXPECT_EQ(s.sTitle, "Marine Forecast");
  EXPECT_EQ(s.lines, (std::vector<std::string>{"Zone 12", "Forecast-Day 1", "Sunny", "Forecast-Night 1", "Clear"}));
  EXPECT_FALSE(s.bRetrievingData);
}

// Golden frames of the window over a plain background.
TEST_F(NavInfoTest, GoldenChartFormWithAndWithoutGraph) {
  T_NAV_INFO_vSetup(FALSE, TRUE);
  // The fill's own lines without charts: the position; it ends the retrieving notice.
  const POINT pt{-13618000, 6040000};
  const POSITION pos{47.6, -122.3333};
  T_NAV_INFO_vFill(&pt, &pos);
  EXPECT_EQ(NAV_INFO_sSnapshot().lines.size(), 2u);
  add("PORT: ELLIOTT BAY MARINA", 0);
  add("Fuel", 1);
  add("Diesel", 2);
  for (int i = 0; i < 6; ++i) add("Service " + std::to_string(i), 1);
  {
    TestBitmap frame(800, 480, kBackground);
    T_NAV_INFO_vRender(frame.p(), nullptr);
    vExpectGolden(frame.p(), "info_chart_form");
  }
  putS32("IDTM", kJune15Noon + 3 * 3600);  // the "now" line at 15:00, clear of the hour grid
  ASSERT_TRUE(NAV_INFO_bAddSite(table.get(), nullptr, 1, POINT{-13618000, 6040000}));
  {
    TestBitmap frame(800, 480, kBackground);
    T_NAV_INFO_vRender(frame.p(), nullptr);
    vExpectGolden(frame.p(), "info_chart_form_graph");
  }
}

TEST_F(NavInfoTest, GoldenPhotoFormAndRetrievingNotice) {
  const std::string sDir = ::testing::TempDir() + "navinfo_photo";
  std::filesystem::create_directories(sDir);
  const std::string sPath = sDir + "/0042_harbour.jpg";
  // One colour (RGB565 0x4A69) in the middle of its 5/6/5 steps, so the JPEG's rounding keeps the word.
  test_pictures::writeSolidJpeg(sPath, 1024, 768, 76, 78, 76);
  const test_pictures::Toolkit toolkit;
  T_NAV_INFO_vSetup(TRUE, TRUE);
  {
    TestBitmap frame(800, 480, kBackground);
    T_NAV_INFO_vRender(frame.p(), nullptr);
    vExpectGolden(frame.p(), "info_retrieving");
  }
  NAV_INFO_vReadPhoto(sPath.c_str());
  // Without charts the photo request finds no photo object and only ends the notice.
  const POINT pt{0, 0};
  const POSITION pos{0.0, 0.0};
  T_NAV_INFO_vOpenPanoramicPhoto(&pt, &pos, FALSE);
  const NAV_INFO_SNAPSHOT s = NAV_INFO_sSnapshot();
  EXPECT_TRUE(s.bPhotoPresent);
  EXPECT_EQ(s.sPhotoName, sPath);
  TestBitmap frame(800, 480, kBackground);
  T_NAV_INFO_vRender(frame.p(), nullptr);
  vExpectGolden(frame.p(), "info_photo_form");
}

}  // namespace
