// The picked-object list and its loader.
#include "chartlib/describe/xp_objlist.h"

#include <algorithm>
#include <cstring>

#include "chartlib/util/ut_string.h"

namespace {

enum : UCHAR { kNothingPending = 0, kMasterFound = 1, kGroupOpen = 2, kSingleObject = 3 };

constexpr UINT16 kMarkSystem = 103;  // MARSYS
constexpr UCHAR kMarkSystemNone = 11;

const UCHAR kMasterObjects[] = {12, 13, 14, 16, 15, 11, 6, 7, 9, 8, 5, 40, 76, 19, 101, 131, 17, 94, 97, 72, 73, 159};

UCHAR ObjectType = kNothingPending;

XP_OBJ_DESCR *OpenDescription(XP_OBJSLIST_CONTEXT *ctx) { return &ctx->sObjsInfo.sObjDescr[ctx->sObjsInfo.iMaxLines]; }

void ClearDescription(XP_OBJSLIST_CONTEXT *ctx, SINT i) {
  XP_OBJ_DESCR &d = ctx->sObjsInfo.sObjDescr[i];
  d.iMaxLines = 0;
  d.ucAbrChr[0] = 0;
  d.sMasterRelationInfo = XP_MASTER_RELATION_INFO{};
  ctx->sObjsInfo.sPointLayerData[i].isValidGroup = 1;
  ctx->sObjsInfo.sPointLayerData[i].ucNoOfObjectsInGroup = 0;
}

void CloseDescription(XP_OBJSLIST_CONTEXT *ctx) {
  ctx->sObjsInfo.iMaxLines++;
  ObjectType = kNothingPending;
}

// A failed attribute read leaves no half-built description behind.
ERRORCODE DropDescription(XP_OBJSLIST_CONTEXT *ctx, ERRORCODE e) {
  ClearDescription(ctx, ctx->sObjsInfo.iMaxLines);
  ObjectType = kNothingPending;
  return e;
}

void PutSlot(XP_OBJ_DESCR *d, XP_OBJECT_TYPE kind, XP_OBJECT_CODE code, const XP_OBJECT_VALUE &value) {
  d->ucObjType[d->iMaxLines] = kind;
  d->uiObjCode[d->iMaxLines] = code;
  d->unObjValue[d->iMaxLines] = value;
  d->iMaxLines++;
}

// One attribute the reader returned with a result that is not an error and not the end.
ERRORCODE AppendAttribute(XP_OBJ_DESCR *d, const ATTRIBUTEINFO2 *info, ERRORCODE result) {
  if (d->iMaxLines >= XP_MAX_SLOTS) return XP_WARN_DESCRIPTION_FULL;
  XP_OBJECT_VALUE v{};
  if (!CL_IsSuccess(result)) {  // the code alone
    PutSlot(d, XP_SLOT_ATTRIBUTE, info->usAttributeCode, v);
    return CL_SUCCESS;
  }
  v.ucAttributeType = info->ucAttributeType;
  const auto &in = info->uAttributeValue;
  auto &out = v.unAttributeValue;
  switch (info->ucAttributeType) {
    case CH2_ATTR_ENUM:
      out.ucEnum = in.ucEnum;
      if (info->usAttributeCode == kMarkSystem && in.ucEnum == kMarkSystemNone) return CL_SUCCESS;
      break;
    case CH2_ATTR_LIST: {
      const SINT n = std::max<SINT>(in.sList.iNoInList, 0);
      if (n + d->iMaxLines > XP_MAX_SLOTS - 1) return XP_WARN_DESCRIPTION_FULL;
      out.sList.iNoInList = std::min(n, XP_MAX_LIST_VALUES);
      std::memcpy(out.sList.ucAttributeListValue, in.sList.ucAttributeListValue, out.sList.iNoInList);
      break;
    }
    case CH2_ATTR_FLOAT:
      out.fFloat = in.fFloat;
      PutSlot(d, static_cast<XP_OBJECT_TYPE>(XP_SLOT_ATTRIBUTE + 16 * info->ucUnitOfMeasure), info->usAttributeCode, v);
      return CL_SUCCESS;
    case CH2_ATTR_SIGNED:
    case CH2_ATTR_UNSIGNED:
    case CH2_ATTR_RESOURCE:
      out.ulUnsignedInteger = in.ulUnsignedInteger;
      break;
    case CH2_ATTR_STRING:
      // The field holds 15 characters: the count never claims more than were kept.
      ut_strncpy(out.sString.cString, in.sString.cString, XP_MAX_STRING_CHARS);
      out.sString.iNoOfCharsInString =
          std::clamp<SINT>(in.sString.iNoOfCharsInString, 0, ut_strlen(out.sString.cString));
      break;
    default:
      return CL_SUCCESS;
  }
  PutSlot(d, XP_SLOT_ATTRIBUTE, info->usAttributeCode, v);
  return CL_SUCCESS;
}

// The current feature and its attributes appended to the open description.
ERRORCODE StoreFeature(MAPCONTEXT2 *map, XP_OBJSLIST_CONTEXT *ctx) {
  XP_OBJ_DESCR *d = OpenDescription(ctx);
  if (d->iMaxLines >= XP_MAX_SLOTS) return XP_WARN_DESCRIPTION_FULL;
  PutSlot(d, XP_SLOT_OBJECT, ctx->sFeatureCtx.sFeatureRecordInfo.ucS57Type, XP_OBJECT_VALUE{});
  for (BOOL first = TRUE;; first = FALSE) {
    const ERRORCODE r = ch2_GetAttribute(map, &ctx->sFeatureCtx, &ctx->sAttributeInfo, first);
    if (CL_IsError(r)) return r;
    if (r == CH2_WARN_NO_MORE_ATTRIBUTES) return CL_SUCCESS;
    if (r == CH2_WARN_VALUE_UNKNOWN || r == CH2_WARN_VALUE_NOT_AVAILABLE) continue;
    const ERRORCODE s = AppendAttribute(d, &ctx->sAttributeInfo, r);
    if (s != CL_SUCCESS) return s;
  }
}

bool ListFull(const XP_OBJSLIST_CONTEXT *ctx) { return ctx->sObjsInfo.iMaxLines >= XP_MAX_DESCRIPTIONS; }

}  // namespace

UCHAR xp_GetLoaderState() { return ObjectType; }

SINT xp_SearchMasterObjectInList(UCHAR code) {
  return std::find(std::begin(kMasterObjects), std::end(kMasterObjects), code) != std::end(kMasterObjects) ? 1 : 0;
}

SINT xp_SearchSlaveObjectInList(UCHAR code) {
  return code == XP_OBJ_LIGHT || code == XP_OBJ_FOG_SIGNAL || code == XP_OBJ_TOPMARK || code == XP_OBJ_POI_WRECK;
}

void xp_reset_objectinfo_list(XP_OBJSLIST_CONTEXT *ctx) {
  ObjectType = kNothingPending;
  ctx->sObjsInfo.iMaxLines = 0;
  ctx->sObjsInfo.iMaxLength = 0;
  for (SINT i = 0; i < XP_MAX_DESCRIPTIONS; ++i) ClearDescription(ctx, i);
}

ERRORCODE xp_store_object_info(MAPCONTEXT2 *map, XP_OBJSLIST_CONTEXT *ctx) {
  if (ListFull(ctx)) return CL_SUCCESS;
  return StoreFeature(map, ctx);
}

ERRORCODE xp_load_single_object_info(MAPCONTEXT2 *map, XP_OBJSLIST_CONTEXT *ctx) {
  if (ListFull(ctx)) return CL_SUCCESS;
  const ERRORCODE r = StoreFeature(map, ctx);
  if (CL_IsError(r)) return r;
  CloseDescription(ctx);
  return r;
}

ERRORCODE xp_load_masterslave_object_info(MAPCONTEXT2 *map, XP_OBJSLIST_CONTEXT *ctx, SINT) {
  if (ListFull(ctx)) return CL_SUCCESS;
  XP_OBJ_DESCR *d = OpenDescription(ctx);
  XP_MASTER_RELATION_INFO &rel = d->sMasterRelationInfo;
  XP_POINT_LAYER_DATA &group = ctx->sObjsInfo.sPointLayerData[ctx->sObjsInfo.iMaxLines];
  const UCHAR code = ctx->sFeatureCtx.sFeatureRecordInfo.ucS57Type;
  ERRORCODE r = CL_SUCCESS;
  bool stored = false;
  if (ObjectType == kMasterFound) {
    rel.isMaster = 1;
    r = StoreFeature(map, ctx);
    if (CL_IsError(r)) return DropDescription(ctx, r);
    stored = true;
  } else {
    if (!xp_SearchSlaveObjectInList(code)) {
      CloseDescription(ctx);
      return XP_WARN_NOT_IN_GROUP;
    }
    UCHAR *present = code == XP_OBJ_LIGHT        ? &rel.isLightPresent
                     : code == XP_OBJ_FOG_SIGNAL ? &rel.isFogSignalPresent
                     : code == XP_OBJ_TOPMARK    ? &rel.isTopMarkPresent
                                                 : nullptr;
    if (present && *present) {
      group.isValidGroup = 0;
    } else if (d->iMaxLines >= XP_MAX_SLOTS) {
      // No room left behind the master: the dependent object is dropped and the group ends here.
      CloseDescription(ctx);
      return XP_WARN_DESCRIPTION_FULL;
    } else {
      if (present) *present = 1;
      rel.ucNoofSlaves++;
      r = StoreFeature(map, ctx);
      if (CL_IsError(r)) return DropDescription(ctx, r);
      stored = true;
    }
  }
  if (!ctx->sFeatureCtx.sFeatureRecordInfo.bGroupFlag) {
    CloseDescription(ctx);
  } else {
    ObjectType = kGroupOpen;
    if (stored) group.ucNoOfObjectsInGroup++;
  }
  return r;
}

ERRORCODE xp_load_object_info(MAPCONTEXT2 *map, XP_OBJSLIST_CONTEXT *ctx, SINT kind) {
  for (;;) {
    if (ListFull(ctx)) return CL_SUCCESS;
    if (ObjectType == kNothingPending)
      ObjectType = xp_SearchMasterObjectInList(ctx->sFeatureCtx.sFeatureRecordInfo.ucS57Type) ? kMasterFound
                                                                                             : kSingleObject;
    if (ObjectType == kSingleObject) {
      const ERRORCODE r = StoreFeature(map, ctx);
      if (CL_IsError(r)) return DropDescription(ctx, r);
      CloseDescription(ctx);
      return r;
    }
    const ERRORCODE r = xp_load_masterslave_object_info(map, ctx, kind);
    if (r != XP_WARN_NOT_IN_GROUP) return r;
  }
}

ERRORCODE xp_load_attributes(XP_OBJ_DESCR *d, const ATTRIBUTEINFO2 *info, ERRORCODE readResult) {
  if (d->iMaxLines >= XP_MAX_SLOTS) return XP_WARN_DESCRIPTION_FULL;
  if (readResult == CH2_WARN_VALUE_UNKNOWN || readResult == CH2_WARN_VALUE_NOT_AVAILABLE) {
    XP_OBJECT_VALUE v{};
    v.unAttributeValue.ulUnsignedInteger = readResult == CH2_WARN_VALUE_UNKNOWN ? 1 : 2;
    PutSlot(d, readResult == CH2_WARN_VALUE_UNKNOWN ? XP_SLOT_UNKNOWN : XP_SLOT_NOT_AVAILABLE,
            info->usAttributeCode, v);
    return CL_SUCCESS;
  }
  return AppendAttribute(d, info, readResult);
}

void xp_store_attributes(XP_OBJ_DESCR *d, XP_OBJECT_TYPE kind, XP_OBJECT_CODE code, const XP_OBJECT_VALUE *value) {
  if (d->iMaxLines >= XP_MAX_SLOTS) return;
  PutSlot(d, kind, code, *value);
}

void xp_search_attrib_code(UINT16 objectCode, UINT16 attributeCode, const XP_OBJ_DESCR *d, SINT *slot, SINT *found) {
  *found = 0;
  *slot = -1;
  const SINT n = std::clamp<SINT>(d->iMaxLines, 0, XP_MAX_SLOTS);
  SINT i = 0;
  for (; i < n; ++i) {
    *slot = i;
    if (d->uiObjCode[i] == objectCode) break;
  }
  for (++i; i < n && d->ucObjType[i] != XP_SLOT_OBJECT; ++i) {
    *slot = i;
    if (d->uiObjCode[i] == attributeCode) {
      *found = 1;
      return;
    }
  }
}

