// Object search: the ten-nearest table over passes, the point filters, outcodes and the id searches.
#include "chartlib/info/ch2_search.h"
#include "chartlib/reader/ch2_vector.h"

#include <memory>
#include <vector>

#include "feature_fixture.h"

namespace chart_fixture {
namespace {

constexpr int32_t kX = -9800000, kY = 5400000;

uint8_t ZoomAll() { return 0xF0; }

struct ObjectSearch : Ch2Features {
  std::unique_ptr<SEARCHCONTEXT2> sc = std::make_unique<SEARCHCONTEXT2>();
  FEATURECONTEXT2 out{};
  void Criteria(UINT16 valflag = 2, FLOAT max = 0) {
    sc->sCriteria = SEARCHCRITERIA2{0, 0, valflag, kY, kX, max};
  }
  ERRORCODE Find(bool start) { return ch2_FindPoint(&ctx, 0, &out, sc.get(), start, 0, 1); }
  DOUBLE DistanceTo(int32_t x) {
    const POINT a{x, kY}, b{kX, kY};
    DOUBLE d = 0;
    ch2_LinearDistance(&ctx, &a, &b, 1, &d);
    return d;
  }
};

TEST_F(ObjectSearch, TwelvePointsComeTenThenTwoThenNoMore) {
  // Written farthest first, so the order handed out is not the order on the card.
  Open([](FeatureWriter &f) {
    for (int k = 12; k >= 1; --k) f.Point(129, ZoomAll(), {}, kX + 100 * k, kY);
    f.End();
  });
  Criteria();
  std::vector<int32_t> xs;
  ERRORCODE e = Find(true);
  for (int call = 0; call < 12 && e == CL_SUCCESS; ++call) {
    xs.push_back(out.sFeatureRecordInfo.lLongitudeCoordinates);
    e = Find(false);
  }
  EXPECT_EQ(e, CH2_WARN_END_OF_FEATURES);
  ASSERT_EQ(xs.size(), 12u);
  for (int k = 1; k <= 12; ++k) EXPECT_EQ(xs[k - 1], kX + 100 * k) << k;
}

TEST_F(ObjectSearch, EqualDistancesKeepTheOrderMetAndAFreshContextIsRefused) {
  Open([](FeatureWriter &f) {
    f.Point(129, ZoomAll(), {}, kX + 500, kY);
    f.Point(130, ZoomAll(), {}, kX + 500, kY);
    f.Point(131, ZoomAll(), {}, kX + 200, kY);
    f.End();
  });
  Criteria();
  EXPECT_EQ(Find(false), CH2_ERR_SEARCH_NOT_STARTED);
  ASSERT_EQ(Find(true), CL_SUCCESS);
  EXPECT_EQ(out.sFeatureRecordInfo.ucS57Type, 131);
  ASSERT_EQ(Find(false), CL_SUCCESS);
  EXPECT_EQ(out.sFeatureRecordInfo.ucS57Type, 129);
  ASSERT_EQ(Find(false), CL_SUCCESS);
  EXPECT_EQ(out.sFeatureRecordInfo.ucS57Type, 130);
}

TEST_F(ObjectSearch, MaximumDistanceAndPointKinds) {
  Open([](FeatureWriter &f) {
    f.Point(129, ZoomAll(), {}, kX + 1000, kY);           // a beacon
    f.Sounding(136, ZoomAll(), {}, 0x0100, kX + 3000, kY);  // a sounding
    f.End();
  });
  const DOUBLE near = DistanceTo(kX + 1000), far = DistanceTo(kX + 3000);
  ASSERT_LT(near, far);
  Criteria(2, (near + far) / 2);
  ASSERT_EQ(Find(true), CL_SUCCESS);
  EXPECT_EQ(sc->iNearestCount, 1);
  Criteria(2, 0);
  ASSERT_EQ(Find(true), CL_SUCCESS);
  EXPECT_EQ(sc->iNearestCount, 2);
  Criteria(1, 0);  // all but plain points
  ASSERT_EQ(Find(true), CL_SUCCESS);
  EXPECT_EQ(sc->iNearestCount, 1);
  EXPECT_EQ(out.usRecordTypeOfFeature, CH2_FEAT_SOUNDING);
  Criteria(0, 0);  // all but soundings
  ASSERT_EQ(Find(true), CL_SUCCESS);
  EXPECT_EQ(out.usRecordTypeOfFeature, CH2_FEAT_POINT);
}

TEST(SearchGeometry, OutcodesAndBoxes) {
  struct Case {
    SLONG x, y;
    SINT code;
  };
  const Case cases[] = {{5, 5, 0}, {0, 10, 0}, {5, 11, 1}, {5, -1, 2}, {11, 5, 4}, {-1, 5, 8},
                        {11, 11, 5}, {11, -1, 6}, {-1, 11, 9}, {-1, -1, 10}};
  for (const Case &c : cases) EXPECT_EQ(ch2_CheckPointAgainstRect(c.x, c.y, 0, 0, 10, 10), c.code) << c.x << "," << c.y;
  EXPECT_EQ(ch2_CheckBoundingBoxesInMeters(2, 2, 3, 3, 0, 0, 10, 10), 2);
  EXPECT_EQ(ch2_CheckBoundingBoxesInMeters(5, 5, 20, 20, 0, 0, 10, 10), 1);
  EXPECT_EQ(ch2_CheckBoundingBoxesInMeters(11, 0, 20, 10, 0, 0, 10, 10), 0);
  // A box across the meridian holds a point just east of it.
  EXPECT_EQ(ch2_CheckPointAgainstRectInMeter(-20000000, 0, 19000000, -10, -19000000, 10), 0);
}

TEST(SearchTable, ContinuationDropsWhatEarlierPassesHandedOut) {
  auto sc = std::make_unique<SEARCHCONTEXT2>();
  FEATURECONTEXT2 fc{};
  ch2_InitNearest(sc.get(), 1);
  for (int k = 12; k >= 1; --k) ch2_AddNewNearest(sc.get(), 1, k, &fc);
  EXPECT_EQ(sc->iNearestCount, 10);
  EXPECT_EQ(sc->fDistanceTable[9], 10.0);
  ch2_InitNearest(sc.get(), 0);
  EXPECT_EQ(sc->iSameDistNum, 10);
  EXPECT_EQ(sc->fMaxDist, 10.0);
  for (int k = 12; k >= 1; --k) ch2_AddNewNearest(sc.get(), 0, k, &fc);
  EXPECT_EQ(sc->iNearestCount, 2);
  EXPECT_EQ(sc->fDistanceTable[0], 11.0);
}

TEST_F(ObjectSearch, ByIdWithoutAMapOfTheChart) {
  Open([](FeatureWriter &f) {
    f.Point(129, ZoomAll(), {}, kX, kY);
    f.End();
  });
  MAPHEADER2 headers[1] = {ctx.sMapHeader};
  headers[0].iChartDeviceId = 5;
  MAPDIRECTORY2 dir{1, 1, headers};
  auto found = std::make_unique<MAPCONTEXT2>();
  EXPECT_EQ(ch2_FindPointByID(0, &dir, 42, found.get(), &out), CH2_WARN_NO_UNIQUE_ID);
  EXPECT_EQ(found->sMapHeader.iChartDeviceId, 0);
  // The map of the chart has no feature with that id either.
  headers[0].iChartDeviceId = 0;
  EXPECT_EQ(ch2_FindPointByID(0, &dir, 42, found.get(), &out), CH2_WARN_NO_UNIQUE_ID);
  auto many = std::make_unique<MULTIPLEIDS2>();
  const ULONG ids[] = {42, 43};
  EXPECT_EQ(ch2_FindPointByMultipeIDsInArea(0, kLeft, kBottom, kRight, kTop, &dir, ids, 2, many.get()),
            CH2_WARN_NO_UNIQUE_ID);
  EXPECT_EQ(many->ulCount, 0u);
  many->ulCount = 10;  // a count carried over to the last slot
  EXPECT_EQ(ch2_FindPointByMultipeIDsInArea(0, kLeft, kBottom, kRight, kTop, &dir, ids, 2, many.get()),
            CH2_WARN_BUFFER_FULL);
}

}  // namespace
}  // namespace chart_fixture

namespace chart_fixture {
namespace {

// A path of straight moves of at most 127 map pixels each, as a block's codes.
std::vector<uint8_t> Path(std::initializer_list<std::pair<int, int>> steps) {
  std::vector<uint8_t> codes;
  for (auto [dx, dy] : steps) {
    codes.push_back(0x89);
    codes.push_back(static_cast<uint8_t>(dx));
    codes.push_back(static_cast<uint8_t>(dy));
  }
  codes.push_back(0);
  return codes;
}

struct Areas : Ch2Features {
  // A square of 100 pixels with a hole of 20 in its middle, both closed rings.
  void SetUp() override {
    Open([this](FeatureWriter &f) {
      const uint32_t outer = f.Block(0, 0, Path({{100, 0}, {0, 100}, {-100, 0}, {0, -100}}));
      const uint32_t hole = f.Block(40, 40, Path({{20, 0}, {0, 20}, {-20, 0}, {0, -20}}));
      // The feature chain starts at the record, behind the blocks.
      firstFeature = f.Line(true, {0, 0, 100, 100}, 42, 0xF0, {}, {CH2_POINTER_NEW_PART | outer, CH2_POINTER_NEW_PART | hole});
      f.End();
    });
    ctx.sChartView.ulViewOrigX = 0;
    ctx.sChartView.ulViewOrigY = 0;
  }
  DOUBLE Inside(POINT p) {
    fc = FEATURECONTEXT2{};
    EXPECT_EQ(Next(0), CL_SUCCESS);
    DOUBLE d = 1.0;
    EXPECT_EQ(ch2_PointInsidePolygon(&ctx, &lc, &fc, p, &d), CL_SUCCESS);
    EXPECT_EQ(ch2_GetLayer(&ctx, &lc, 1), CL_SUCCESS);  // back to the feature for the next case
    return d;
  }
};

TEST_F(Areas, AHoleIsOutsideAndTheRingBetweenInside) {
  struct Case {
    POINT p;
    DOUBLE want;
  };
  const Case cases[] = {{{20, 20}, 0.0}, {{50, 50}, -1.0}, {{70, 50}, 0.0}, {{150, 50}, -1.0}, {{50, -5}, -1.0}};
  for (const Case &c : cases) EXPECT_EQ(Inside(c.p), c.want) << c.p.x << "," << c.p.y;
}

}  // namespace
}  // namespace chart_fixture

namespace chart_fixture {
namespace {

// Line and area passes: the chart view's pixels are map pixels, and so is the search position's view position.
struct GeometrySearch : Ch2Features {
  std::unique_ptr<SEARCHCONTEXT2> sc = std::make_unique<SEARCHCONTEXT2>();
  FEATURECONTEXT2 out{};
  // write returns the first feature: the chain starts behind the coordinate blocks.
  void OpenLayer(uint8_t code, const std::function<uint32_t(FeatureWriter &)> &write) {
    layerCode = code;
    Open([&](FeatureWriter &f) {
      firstFeature = write(f);
      f.End();
    });
    ctx.sChartView.ulViewOrigX = 0;
    ctx.sChartView.ulViewOrigY = 0;
    ctx.sMapView.sPointScreenOrg = {0, 0};
  }
  // Criteria at the Mercator position of a view pixel.
  void At(POINT view, FLOAT max = 0) {
    POINT px{}, m{};
    ch2_AbsolutePixels(&ctx, &view, &px);
    px.x += 1 << 13;  // the middle of the pixel, clear of rounding on the way back
    px.y += 1 << 13;
    ch2_PixelToMeter(&ctx, &px, &m);
    sc->sCriteria = SEARCHCRITERIA2{0, 0, 1, m.y, m.x, max};
    POINT back{};
    ch2_MeterToPixel(&ctx, &m, &px);
    ch2_RelativePixels(&ctx, &px, &back);
    ASSERT_EQ(back.x, view.x);
    ASSERT_EQ(back.y, view.y);
  }
  // The S-57 types handed out, one per call until the end.
  template <class FindFn>
  std::vector<int> Types(FindFn find) {
    std::vector<int> types;
    ERRORCODE e = find(true);
    while (e == CL_SUCCESS && types.size() < 20) {
      types.push_back(out.sFeatureRecordInfo.ucS57Type);
      e = find(false);
    }
    EXPECT_EQ(e, CH2_WARN_END_OF_FEATURES);
    return types;
  }
};

TEST_F(GeometrySearch, LinesBySegmentOrVertexDistance) {
  OpenLayer(141, [](FeatureWriter &f) {
    // 42: (0, 50)-(120, 50); 43: (130, 0)-(130, 100); 44: (90, 70)-(90, 200).
    const uint32_t a = f.Block(0, 50, Path({{120, 0}}));
    const uint32_t b = f.Block(130, 0, Path({{0, 100}}));
    const uint32_t c = f.Block(90, 70, Path({{0, 65}, {0, 65}}));
    const uint32_t first = f.Line(false, {0, 0, 120, 100}, 42, 0xF0, {}, {CH2_POINTER_NEW_PART | a});
    f.Line(false, {130, 0, 130, 100}, 43, 0xF0, {}, {CH2_POINTER_NEW_PART | b});
    f.Line(false, {80, 0, 100, 200}, 44, 0xF0, {}, {CH2_POINTER_NEW_PART | c});
    return first;
  });
  struct Case {
    const char *what;
    SINT mode;
    FLOAT max;
    std::vector<int> types;
  };
  // From (100, 60): 42's perpendicular foot is 10 away, 44's foot falls outside it (its end is 14.1 away); 43 lies
  // beside the position's box. By vertices: 44 14.1, 42 22.4, 43 50.
  const Case cases[] = {
      {"segments", 0, 0, {42, 44}},
      {"segments within 12 pixels", 0, 12, {42}},
      {"vertices", 1, 0, {44, 42, 43}},
      {"vertices within 40 pixels", 1, 40, {44, 42}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    At({100, 60}, c.max);
    EXPECT_EQ(Types([&](bool start) { return ch2_FindLine(&ctx, 0, &out, sc.get(), start, 0, 1, c.mode); }),
              c.types);
    // Lines ignore the point kinds: the start forces the flag to 0.
    EXPECT_EQ(sc->sCriteria.usVALFLAG, 0);
  }
}

TEST_F(GeometrySearch, AreasByInsideTestOrNearestBox) {
  OpenLayer(142, [](FeatureWriter &f) {
    // 42: a square of 100 with a hole of 20 in its middle; 43: a square of 100 beside it.
    const uint32_t outer = f.Block(0, 0, Path({{100, 0}, {0, 100}, {-100, 0}, {0, -100}}));
    const uint32_t hole = f.Block(40, 40, Path({{20, 0}, {0, 20}, {-20, 0}, {0, -20}}));
    const uint32_t other = f.Block(120, 0, Path({{100, 0}, {0, 100}, {-100, 0}, {0, -100}}));
    const uint32_t first =
        f.Line(true, {0, 0, 100, 100}, 42, 0xF0, {}, {CH2_POINTER_NEW_PART | outer, CH2_POINTER_NEW_PART | hole});
    f.Line(true, {120, 0, 220, 100}, 43, 0xF0, {}, {CH2_POINTER_NEW_PART | other});
    return first;
  });
  struct Case {
    const char *what;
    POINT at;
    SINT mode;
    std::vector<int> types;
  };
  const Case cases[] = {
      {"between the rings", {20, 20}, 0, {42}},
      {"in the hole", {50, 50}, 0, {}},
      {"in the second", {150, 50}, 0, {43}},
      {"outside both", {110, 50}, 0, {}},
      // The box pass ends at the first feature offered, wherever the position lies.
      {"box", {150, 50}, 1, {42}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    At(c.at);
    EXPECT_EQ(Types([&](bool start) { return ch2_FindArea(&ctx, 0, &out, sc.get(), start, 0, 1, c.mode); }),
              c.types);
  }
}

// Points carrying unique ids, found over a directory of the one map.
struct IdSearch : Ch2Features {
  static constexpr int32_t kNear = kX + 1000, kFar = kX + 20000;
  void SetUp() override {
    presence = {{129, 0x80000000u, 0}};  // the unique id alone
    Open([](FeatureWriter &f) {
      f.Point(129, ZoomAll(), AttributeWriter().Value('P', 7).Data(), kNear, kY);
      f.Point(129, ZoomAll(), AttributeWriter().Value('P', 8).Data(), kFar, kY);
      f.Point(129, ZoomAll(), AttributeWriter().Value('P', 9).Data(), kNear + 500, kY);
      f.End();
    });
    headers[0] = ctx.sMapHeader;
  }
  MAPHEADER2 headers[1]{};
  MAPDIRECTORY2 dir{1, 1, headers};
  std::unique_ptr<MAPCONTEXT2> found = std::make_unique<MAPCONTEXT2>();
  std::unique_ptr<MULTIPLEIDS2> many = std::make_unique<MULTIPLEIDS2>();
  FEATURECONTEXT2 out{};
};

TEST_F(IdSearch, OneIdOverTheDirectoryAndWithinAnArea) {
  struct Case {
    ULONG id;
    bool inArea;
    ERRORCODE code;
    int32_t x;
  };
  // The area holds the two near points only.
  const Case cases[] = {{8, false, CL_SUCCESS, kFar}, {9, false, CL_SUCCESS, kNear + 500},
                        {10, false, CH2_WARN_NO_UNIQUE_ID, 0}, {7, true, CL_SUCCESS, kNear},
                        {9, true, CL_SUCCESS, kNear + 500}, {8, true, CH2_WARN_NO_UNIQUE_ID, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << (c.inArea ? " in the area" : ""));
    out = FEATURECONTEXT2{};
    const ERRORCODE e = c.inArea ? ch2_FindPointByIDInArea(0, kX, kY - 5000, kX + 5000, kY + 5000, &dir, c.id,
                                                           found.get(), &out)
                                 : ch2_FindPointByID(0, &dir, c.id, found.get(), &out);
    EXPECT_EQ(e, c.code);
    if (e != CL_SUCCESS) continue;
    EXPECT_EQ(out.sFeatureRecordInfo.lLongitudeCoordinates, c.x);
    EXPECT_EQ(found->sMapHeader.iMapId, headers[0].iMapId);
    EXPECT_EQ(found->sMapHeader.iChartDeviceId, 0);
  }
}

TEST_F(IdSearch, SeveralIdsFillSlotsFromTheCount) {
  struct Case {
    const char *what;
    UINT32 startCount;
    std::vector<ULONG> ids;
    ERRORCODE code;
    std::vector<int32_t> xs;  // the slots filled, from the starting count
  };
  const Case cases[] = {
      {"all found, in card order", 0, {9, 7}, CL_SUCCESS, {kNear, kNear + 500}},
      {"some found: the count says how many", 0, {7, 42, 9}, CL_SUCCESS, {kNear, kNear + 500}},
      {"the count carries over", 3, {7}, CL_SUCCESS, {kNear}},
      {"outside the area", 0, {8}, CH2_WARN_NO_UNIQUE_ID, {}},
      {"slots run out", 9, {7, 9}, CH2_WARN_BUFFER_FULL, {kNear}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    *many = MULTIPLEIDS2{};
    many->ulCount = c.startCount;
    EXPECT_EQ(ch2_FindPointByMultipeIDsInArea(0, kX, kY - 5000, kX + 5000, kY + 5000, &dir, c.ids.data(),
                                              static_cast<SINT>(c.ids.size()), many.get()),
              c.code);
    ASSERT_EQ(many->ulCount, c.startCount + c.xs.size());
    for (size_t k = 0; k < c.xs.size(); ++k)
      EXPECT_EQ(many->sFeatureContext[c.startCount + k].sFeatureRecordInfo.lLongitudeCoordinates, c.xs[k]) << k;
  }
}

}  // namespace
}  // namespace chart_fixture
