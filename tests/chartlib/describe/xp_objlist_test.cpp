// The picked-object list: grouping under master objects, attribute storage by type, lookups and the bounds.
#include <gtest/gtest.h>

#include "chartlib/reader/ch2_read.h"
#include "describe_fixture.h"

using namespace describe_fixture;

namespace {

struct Feature {
  UCHAR type;
  bool groupFollows;
};

TEST_F(DescribeList, GroupingFollowsMastersDependentsAndGroupFlags) {
  struct Case {
    const char *name;
    std::vector<Feature> features;
    std::vector<std::vector<int>> objects;  // object codes of each description
    std::vector<int> validGroup;            // isValidGroup of each description
  };
  const Case cases[] = {
      {"buoy light topmark fog", {{14, 1}, {71, 1}, {143, 1}, {56, 0}}, {{14, 71, 143, 56}}, {1}},
      {"lone light", {{71, 0}}, {{71}}, {1}},
      {"lone light ignores its group flag", {{71, 1}, {154, 0}}, {{71}, {154}}, {1, 1}},
      {"non-dependent closes and starts the next", {{14, 1}, {71, 1}, {154, 0}}, {{14, 71}, {154}}, {1, 1}},
      {"a master after a group", {{14, 1}, {71, 1}, {7, 1}, {71, 0}}, {{14, 71}, {7, 71}}, {1, 1}},
      {"second light dropped", {{14, 1}, {71, 1}, {71, 1}, {143, 0}}, {{14, 71, 143}}, {0}},
      {"any number of 213", {{159, 1}, {213, 1}, {213, 0}}, {{159, 213, 213}}, {1}},
      {"group flag clear ends the group", {{14, 0}, {71, 0}}, {{14}, {71}}, {1, 1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    presence = {};
    Open([&](FeatureWriter &f) {
      for (const Feature &x : c.features) f.Point(x.type, AnyZoom(), {}, kX, kY, x.groupFollows);
      f.End();
    });
    xp_reset_objectinfo_list(xp.get());
    for (ERRORCODE e : LoadAnyZoom()) EXPECT_EQ(e, CL_SUCCESS);
    EXPECT_EQ(xp_GetLoaderState(), 0);
    ASSERT_EQ(xp->sObjsInfo.iMaxLines, static_cast<SINT>(c.objects.size()));
    for (size_t i = 0; i < c.objects.size(); ++i) {
      std::vector<int> codes;
      for (auto [kind, code] : Slots(i)) codes.push_back(code);
      EXPECT_EQ(codes, c.objects[i]) << i;
      EXPECT_EQ(xp->sObjsInfo.sPointLayerData[i].isValidGroup, c.validGroup[i]) << i;
    }
  }
}

TEST_F(DescribeList, AGroupKeepsEachObjectWithItsAttributesAndItsFlags) {
  presence = {MaskFor(kLateralBuoy, {kCOLOUR, kBOYSHP}), MaskFor(kLight, {kCOLOUR, kLITCHR, kSIGPER}),
              MaskFor(kTopmark, {kTOPSHP}), MaskFor(kFogSignal, {kCATFOG})};
  Open([](FeatureWriter &f) {
    f.Point(kLateralBuoy, AnyZoom(), Values(kLateralBuoy, {{kCOLOUR, 'L', 0, {}, {3, 4}}, {kBOYSHP, 'E', 1}}), kX, kY, true);
    f.Point(kLight, AnyZoom(), Values(kLight, {{kCOLOUR, 'L', 0, {}, {1}}, {kLITCHR, 'E', 2}, {kSIGPER, 'J', 500}}), kX, kY,
            true);
    f.Point(kTopmark, AnyZoom(), Values(kTopmark, {{kTOPSHP, 'E', 7}}), kX, kY, true);
    f.Point(kFogSignal, AnyZoom(), Values(kFogSignal, {{kCATFOG, 'E', 9}}), kX, kY, false);
    f.End();
  });
  for (ERRORCODE e : LoadAnyZoom()) EXPECT_EQ(e, CL_SUCCESS);
  ASSERT_EQ(xp->sObjsInfo.iMaxLines, 1);
  const std::vector<std::pair<int, int>> want = {{0, kLateralBuoy}, {1, kBOYSHP}, {1, kCOLOUR}, {0, kLight},
                                                 {1, kCOLOUR},      {1, kLITCHR}, {0xA1, kSIGPER}, {0, kTopmark},
                                                 {1, kTOPSHP},      {0, kFogSignal}, {1, kCATFOG}};
  EXPECT_EQ(Slots(0), want);
  const XP_MASTER_RELATION_INFO &r = D(0).sMasterRelationInfo;
  EXPECT_EQ((std::vector<int>{r.isMaster, r.ucNoofSlaves, r.isLightPresent, r.isFogSignalPresent, r.isTopMarkPresent}),
            (std::vector<int>{1, 3, 1, 1, 1}));
  EXPECT_EQ(xp->sObjsInfo.sPointLayerData[0].ucNoOfObjectsInGroup, 3);

  // Each object's attributes are searched under that object only.
  struct Lookup {
    UINT16 object, attribute;
    int found, slot;
  };
  const Lookup lookups[] = {
      {kLateralBuoy, kCOLOUR, 1, 2}, {kLight, kCOLOUR, 1, 4}, {kLateralBuoy, kLITCHR, 0, 2},
      {kTopmark, kTOPSHP, 1, 8},     {kFogSignal, kCATFOG, 1, 10}, {kWreck, kCOLOUR, 0, 10},
  };
  for (const Lookup &l : lookups) {
    SINT slot = -7, found = -7;
    xp_search_attrib_code(l.object, l.attribute, &D(0), &slot, &found);
    EXPECT_EQ(found, l.found) << l.object << "/" << l.attribute;
    EXPECT_EQ(slot, l.slot) << l.object << "/" << l.attribute;
  }
  EXPECT_EQ(D(0).unObjValue[2].unAttributeValue.sList.iNoInList, 2);
  EXPECT_EQ(D(0).unObjValue[6].unAttributeValue.fFloat, 5.0);
}

TEST_F(DescribeList, AnObjectWithoutAttributesFindsNothingAndAnEmptyDescriptionGivesMinusOne) {
  XP_OBJ_DESCR &d = xp->sObjsInfo.sObjDescr[0];
  SINT slot = 0, found = 0;
  xp_search_attrib_code(kWreck, kCATWRK, &d, &slot, &found);
  EXPECT_EQ((std::pair<int, int>{found, slot}), (std::pair<int, int>{0, -1}));
  XP_OBJECT_VALUE v{};
  xp_store_attributes(&d, XP_SLOT_OBJECT, kWreck, &v);
  xp_store_attributes(&d, XP_SLOT_OBJECT, kLight, &v);
  xp_store_attributes(&d, XP_SLOT_ATTRIBUTE, kCATWRK, &v);
  xp_search_attrib_code(kWreck, kCATWRK, &d, &slot, &found);
  EXPECT_EQ(found, 0);
  xp_search_attrib_code(kLight, kCATWRK, &d, &slot, &found);
  EXPECT_EQ((std::pair<int, int>{found, slot}), (std::pair<int, int>{1, 2}));
}

TEST_F(DescribeList, AttributesAreStoredByTheirType) {
  const std::string longDate = "20261214 and much more";
  std::vector<uint8_t> seventeen(17);
  for (int i = 0; i < 17; ++i) seventeen[i] = static_cast<uint8_t>(i + 1);
  for (uint8_t layerUnit : {0, 1}) {  // metres, feet
    SCOPED_TRACE(layerUnit);
    presence = {MaskFor(kLight, {kCOLOUR, kDATEND, kHEIGHT, kLITCHR, kMARSYS, kOBJNAM})};
    Open([&](FeatureWriter &f) {
      for (int marsys : {11, 1})
        f.Point(kLight, AnyZoom(),
                Values(kLight, {{kCOLOUR, 'L', 0, {}, seventeen}, {kDATEND, 'A', 0, longDate}, {kHEIGHT, 'J', 105},
                                {kLITCHR, 'E', 2}, {kMARSYS, 'E', marsys}, {kOBJNAM, 'T', 0x123}}),
                kX, kY);
      f.End();
    }, layerUnit);
    xp_reset_objectinfo_list(xp.get());
    for (ERRORCODE e : LoadAnyZoom()) EXPECT_EQ(e, CL_SUCCESS);
    ASSERT_EQ(xp->sObjsInfo.iMaxLines, 2);
    const int heightKind = layerUnit == 0 ? 0x21 : 0x31;
    EXPECT_EQ(Slots(0), (std::vector<std::pair<int, int>>{{0, kLight}, {1, kCOLOUR}, {1, kDATEND}, {heightKind, kHEIGHT},
                                                          {1, kLITCHR}, {1, kOBJNAM}}));
    EXPECT_EQ(Slots(1), (std::vector<std::pair<int, int>>{{0, kLight}, {1, kCOLOUR}, {1, kDATEND}, {heightKind, kHEIGHT},
                                                          {1, kLITCHR}, {1, kMARSYS}, {1, kOBJNAM}}));
    const XP_OBJECT_VALUE *v = D(1).unObjValue;
    EXPECT_EQ(v[1].ucAttributeType, CH2_ATTR_LIST);
    ASSERT_EQ(v[1].unAttributeValue.sList.iNoInList, 15);  // the first 15 values
    EXPECT_EQ(v[1].unAttributeValue.sList.ucAttributeListValue[14], 15);
    EXPECT_EQ(v[2].unAttributeValue.sString.iNoOfCharsInString, 15);
    EXPECT_STREQ(v[2].unAttributeValue.sString.cString, longDate.substr(0, 15).c_str());
    EXPECT_DOUBLE_EQ(v[3].unAttributeValue.fFloat, 10.5);
    EXPECT_EQ(v[3].ucAttributeType, CH2_ATTR_FLOAT);
    EXPECT_EQ(v[4].unAttributeValue.ucEnum, 2);
    EXPECT_EQ(v[5].unAttributeValue.ucEnum, 1);
    EXPECT_EQ(v[6].unAttributeValue.ulUnsignedInteger, 0x123u);
  }
}

TEST_F(DescribeList, AReadErrorDropsTheOpenDescriptionAndTheNextFeatureStartsClean) {
  Presence broken{kLight, 0, 1};  // position 63: the class has no such attribute
  presence = {MaskFor(kLateralBuoy, {kBOYSHP}), broken};
  Open([](FeatureWriter &f) {
    f.Point(kLateralBuoy, AnyZoom(), Values(kLateralBuoy, {{kBOYSHP, 'E', 2}}), kX, kY, true);
    f.Point(kLight, AnyZoom(), {}, kX, kY, true);
    f.Point(kRock, AnyZoom(), {}, kX, kY);
    f.End();
  });
  EXPECT_EQ(LoadNext(), CL_SUCCESS);
  EXPECT_EQ(xp_GetLoaderState(), 2);
  const ERRORCODE e = LoadNext();
  EXPECT_TRUE(CL_IsError(e)) << std::hex << e;
  EXPECT_EQ(xp_GetLoaderState(), 0);
  EXPECT_EQ(xp->sObjsInfo.iMaxLines, 0);
  EXPECT_EQ(D(0).iMaxLines, 0);
  EXPECT_EQ(D(0).sMasterRelationInfo.isMaster, 0);
  EXPECT_EQ(LoadNext(), CL_SUCCESS);
  ASSERT_EQ(xp->sObjsInfo.iMaxLines, 1);
  EXPECT_EQ(Slots(0), (std::vector<std::pair<int, int>>{{0, kRock}}));
}

// The card pulled while a light's attributes are read: the reader's failure leaves the loader, the caller's
// recovery point ends the request, and the next request's reset starts from nothing.
TEST_F(DescribeList, ACardPulledMidDescriptionEndsTheRequestAndTheNextStartsClean) {
  presence = {MaskFor(kLateralBuoy, {kBOYSHP}), MaskFor(kLight, {kLITCHR})};
  auto write = [](FeatureWriter &f) {
    f.Point(kLateralBuoy, AnyZoom(), Values(kLateralBuoy, {{kBOYSHP, 'E', 2}}), kX, kY, true);
    f.Point(kLight, AnyZoom(), Values(kLight, {{kLITCHR, 'E', 2}}), kX, kY, false);
    f.Point(kRock, AnyZoom(), {}, kX, kY);
    f.End();
  };
  Open(write);
  EXPECT_EQ(LoadNext(), CL_SUCCESS);
  ASSERT_EQ(Next(0), CL_SUCCESS);
  xp->sFeatureCtx = fc;
  files.Close(0);
  bool thrown = false;
  try {
    CH2_RecoveryPoint point;
    xp_load_object_info(&ctx, xp.get(), XP_FOUND_POINT);
    ADD_FAILURE() << "the load returned";
  } catch (const CH2_ReadFailure &) {
    thrown = true;
  }
  EXPECT_TRUE(thrown);
  EXPECT_EQ(xp->sObjsInfo.iMaxLines, 0);  // the open group was never counted

  Open(write);
  xp_reset_objectinfo_list(xp.get());
  EXPECT_EQ(xp_GetLoaderState(), 0);
  for (ERRORCODE e : LoadAnyZoom()) EXPECT_EQ(e, CL_SUCCESS);
  ASSERT_EQ(xp->sObjsInfo.iMaxLines, 2);
  EXPECT_EQ(Slots(0), (std::vector<std::pair<int, int>>{{0, kLateralBuoy}, {1, kBOYSHP}, {0, kLight}, {1, kLITCHR}}));
  EXPECT_EQ(D(0).sMasterRelationInfo.ucNoofSlaves, 1);
  EXPECT_EQ(Slots(1), (std::vector<std::pair<int, int>>{{0, kRock}}));
}

TEST_F(DescribeList, AFullDescriptionTakesNoMore) {
  presence = {MaskFor(kLateralBuoy, {kCOLOUR})};
  Open([](FeatureWriter &f) {
    f.Point(kLateralBuoy, AnyZoom(), Values(kLateralBuoy, {{kCOLOUR, 'L', 0, {}, std::vector<uint8_t>(99, 1)}}), kX, kY);
    f.Point(kLateralBuoy, AnyZoom(), Values(kLateralBuoy, {{kCOLOUR, 'L', 0, {}, {2}}}), kX, kY, true);
    f.Point(kLight, AnyZoom(), {}, kX, kY, true);
    f.Point(kTopmark, AnyZoom(), {}, kX, kY);
    f.End();
  });
  // A list that would not fit ends the object with what fitted.
  EXPECT_EQ(LoadNext(), XP_WARN_DESCRIPTION_FULL);
  EXPECT_EQ(xp->sObjsInfo.iMaxLines, 1);
  EXPECT_EQ(Slots(0), (std::vector<std::pair<int, int>>{{0, kLateralBuoy}}));

  // A dependent object that finds its master's description full is dropped and the group ends.
  EXPECT_EQ(LoadNext(), CL_SUCCESS);
  XP_OBJ_DESCR &d = xp->sObjsInfo.sObjDescr[1];
  const XP_OBJECT_VALUE v{};
  while (d.iMaxLines < XP_MAX_SLOTS) xp_store_attributes(&d, XP_SLOT_ATTRIBUTE, 1, &v);
  xp_store_attributes(&d, XP_SLOT_ATTRIBUTE, 1, &v);  // past the end: nothing
  EXPECT_EQ(d.iMaxLines, XP_MAX_SLOTS);
  EXPECT_EQ(LoadNext(), XP_WARN_DESCRIPTION_FULL);
  EXPECT_EQ(xp->sObjsInfo.iMaxLines, 2);
  EXPECT_EQ(d.sMasterRelationInfo.isLightPresent, 0);
  EXPECT_EQ(xp_GetLoaderState(), 0);
  EXPECT_EQ(LoadNext(), CL_SUCCESS);
  EXPECT_EQ(Slots(2), (std::vector<std::pair<int, int>>{{0, kTopmark}}));

  // xp_load_attributes stores the markers of unknown and missing values, and refuses a full description.
  ATTRIBUTEINFO2 info{};
  info.usAttributeCode = kCOLOUR;
  XP_OBJ_DESCR &e = xp->sObjsInfo.sObjDescr[3];
  EXPECT_EQ(xp_load_attributes(&e, &info, CH2_WARN_VALUE_UNKNOWN), CL_SUCCESS);
  EXPECT_EQ(xp_load_attributes(&e, &info, CH2_WARN_VALUE_NOT_AVAILABLE), CL_SUCCESS);
  EXPECT_EQ(Slots(3), (std::vector<std::pair<int, int>>{{2, kCOLOUR}, {3, kCOLOUR}}));
  EXPECT_EQ(e.unObjValue[0].unAttributeValue.ulUnsignedInteger, 1u);
  EXPECT_EQ(e.unObjValue[1].unAttributeValue.ulUnsignedInteger, 2u);
  EXPECT_EQ(xp_load_attributes(&d, &info, CL_SUCCESS), XP_WARN_DESCRIPTION_FULL);
}

TEST_F(DescribeList, AFullListIgnoresFurtherFeatures) {
  presence = {};
  Open([](FeatureWriter &f) {
    for (int i = 0; i < XP_MAX_DESCRIPTIONS + 3; ++i) f.Point(kRock, AnyZoom(), {}, kX, kY);
    f.End();
  });
  for (ERRORCODE e : LoadAnyZoom()) EXPECT_EQ(e, CL_SUCCESS);
  EXPECT_EQ(xp->sObjsInfo.iMaxLines, XP_MAX_DESCRIPTIONS);
}

}  // namespace
