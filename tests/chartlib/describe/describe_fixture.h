// Features with attributes written by the chart writer, fed one by one to the object-list loader in the order
// the chart hands them out.
#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chartlib/describe/xp_objlist.h"
#include "chartlib/reader/ch2_s57.h"
#include "chartlib/util/ut_string.h"
#include "feature_fixture.h"

namespace describe_fixture {

using namespace chart_fixture;

// One attribute value as the chart stores it: a counted string for A and S, a list for L, else a number.
struct Attr {
  UINT16 code;
  char letter;
  int64_t value = 0;
  std::string text = {};
  std::vector<uint8_t> list = {};
};

// Vendor attribute and object codes the tests use.
enum : UINT16 {
  kBOYSHP = 2, kCATFOG = 26, kCATWRK = 70, kCOLOUR = 72, kDATEND = 80, kHEIGHT = 90, kLITCHR = 101, kMARSYS = 103,
  kOBJNAM = 109, kSIGPER = 128, kTOPSHP = 135, kVALNMR = 142, kVALSOU = 143, kWATLEV = 151,
};
enum : UCHAR { kLateralBuoy = 14, kFogSignal = 56, kLight = 71, kTopmark = 143, kRock = 154, kWreck = 159 };

// The presence mask of a class carrying these attributes.
inline Presence MaskFor(UCHAR type, const std::vector<UINT16> &codes) {
  Presence p{type, 0, 0};
  for (UINT16 c : codes) {
    const SINT pos = ch2_PositionOfAttributeInList(type, c);
    EXPECT_GE(pos, 0) << "class " << int(type) << " has no attribute " << c;
    if (pos < 0) continue;
    if (pos < 32) p.mask1 |= 1u << (31 - pos);
    else p.mask2 |= 1u << (63 - pos);
  }
  return p;
}

// The attribute bytes of a feature, in the class's order.
inline std::vector<uint8_t> Values(UCHAR type, std::vector<Attr> as) {
  std::sort(as.begin(), as.end(), [type](const Attr &a, const Attr &b) {
    return ch2_PositionOfAttributeInList(type, a.code) < ch2_PositionOfAttributeInList(type, b.code);
  });
  AttributeWriter w;
  for (const Attr &a : as) {
    if (a.letter == 'A' || a.letter == 'S') w.Text(a.text);
    else if (a.letter == 'L') w.List(a.list);
    else w.Value(a.letter, a.value);
  }
  return w.Data();
}

class DescribeList : public Ch2Features {
 protected:
  void SetUp() override { xp_reset_objectinfo_list(xp.get()); }
  // Loads every feature of the layer; the loader's result per feature.
  std::vector<ERRORCODE> LoadAnyZoom() {
    std::vector<ERRORCODE> results;
    while (Next(0) == CL_SUCCESS) {
      xp->sFeatureCtx = fc;
      results.push_back(xp_load_object_info(&ctx, xp.get(), XP_FOUND_POINT));
    }
    return results;
  }
  ERRORCODE LoadNext() {
    EXPECT_EQ(Next(0), CL_SUCCESS);
    xp->sFeatureCtx = fc;
    return xp_load_object_info(&ctx, xp.get(), XP_FOUND_POINT);
  }
  const XP_OBJ_DESCR &D(int i) const { return xp->sObjsInfo.sObjDescr[i]; }
  // (kind, code) of every slot of description i.
  std::vector<std::pair<int, int>> Slots(int i) const {
    std::vector<std::pair<int, int>> out;
    for (SINT s = 0; s < D(i).iMaxLines; ++s) out.push_back({D(i).ucObjType[s], D(i).uiObjCode[s]});
    return out;
  }
  std::unique_ptr<XP_OBJSLIST_CONTEXT> xp = std::make_unique<XP_OBJSLIST_CONTEXT>();
};

// A description written slot by slot.
struct Desc {
  XP_OBJ_DESCR d{};
  Desc &Object(UINT16 code) { return Put(XP_SLOT_OBJECT, code, XP_OBJECT_VALUE{}); }
  Desc &Enum(UINT16 code, UCHAR v) {
    XP_OBJECT_VALUE x{};
    x.ucAttributeType = CH2_ATTR_ENUM;
    x.unAttributeValue.ucEnum = v;
    return Put(XP_SLOT_ATTRIBUTE, code, x);
  }
  Desc &List(UINT16 code, std::vector<UCHAR> vs) {
    XP_OBJECT_VALUE x{};
    x.ucAttributeType = CH2_ATTR_LIST;
    x.unAttributeValue.sList.iNoInList = static_cast<SINT>(vs.size());
    for (size_t i = 0; i < vs.size(); ++i) x.unAttributeValue.sList.ucAttributeListValue[i] = vs[i];
    return Put(XP_SLOT_ATTRIBUTE, code, x);
  }
  Desc &Float(UINT16 code, FLOAT f, UCHAR unit) {
    XP_OBJECT_VALUE x{};
    x.ucAttributeType = CH2_ATTR_FLOAT;
    x.unAttributeValue.fFloat = f;
    return Put(static_cast<UCHAR>(1 + 16 * unit), code, x);
  }
  Desc &String(UINT16 code, const char *s) {
    XP_OBJECT_VALUE x{};
    x.ucAttributeType = CH2_ATTR_STRING;
    ut_strncpy(x.unAttributeValue.sString.cString, s, XP_MAX_STRING_CHARS);
    x.unAttributeValue.sString.iNoOfCharsInString = ut_strlen(x.unAttributeValue.sString.cString);
    return Put(XP_SLOT_ATTRIBUTE, code, x);
  }
  Desc &Text(UINT16 code, ULONG id) {
    XP_OBJECT_VALUE x{};
    x.ucAttributeType = CH2_ATTR_RESOURCE;
    x.unAttributeValue.ulUnsignedInteger = id;
    return Put(XP_SLOT_ATTRIBUTE, code, x);
  }
  Desc &Put(UCHAR kind, UINT16 code, const XP_OBJECT_VALUE &v) {
    xp_store_attributes(&d, kind, code, &v);
    return *this;
  }
  const XP_OBJECT_VALUE *Value(UINT16 object, UINT16 attribute) const {
    SINT slot = 0, found = 0;
    xp_search_attrib_code(object, attribute, &d, &slot, &found);
    return found ? &d.unObjValue[slot] : nullptr;
  }
  SINT Slot(UINT16 object, UINT16 attribute) const {
    SINT slot = 0, found = 0;
    xp_search_attrib_code(object, attribute, &d, &slot, &found);
    return found ? slot : -1;
  }
};

// A light with the given colours, character, period and range; 0 or no colours leaves the attribute out.
inline Desc LightDesc(std::vector<UCHAR> colours, int character, double period, double range) {
  Desc x;
  x.Object(kLight);
  if (!colours.empty()) x.List(kCOLOUR, colours);
  if (character) x.Enum(kLITCHR, static_cast<UCHAR>(character));
  if (period) x.Float(kSIGPER, period, 10);
  if (range) x.Float(kVALNMR, range, 7);
  return x;
}

constexpr int32_t kX = -9800000, kY = 5400000;
inline uint8_t AnyZoom() { return ZoomByte(0, 15); }

}  // namespace describe_fixture
