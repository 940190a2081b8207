// The list of objects picked at a position, each with its attribute values; a navigation aid is grouped with the
// lights, fog signal, topmark and points of interest standing on it so that one description covers the group.
// The list belongs to the caller; the library keeps one byte of loader state.
#pragma once
#include "chartlib/info/ch2_search.h"
#include "chartlib/reader/ch2_attribute.h"
#include "chartlib/reader/ch2_map.h"

constexpr SINT XP_MAX_DESCRIPTIONS = 100;
constexpr SINT XP_MAX_SLOTS = 100;
constexpr SINT XP_MAX_LIST_VALUES = 15;
constexpr SINT XP_MAX_STRING_CHARS = 15;
constexpr SINT XP_ABR_CHARS = 20;
constexpr SINT XP_GROUP_ENTRIES = 4;

// Results of the loader.
enum : ERRORCODE {
  XP_WARN_DESCRIPTION_FULL = 0x10040002u,
  XP_WARN_NOT_IN_GROUP = 0x10008111u,
};

// Slot kinds; a floating-point attribute's kind is 1 + 16 x its unit of measure.
enum : UCHAR {
  XP_SLOT_OBJECT = 0,
  XP_SLOT_ATTRIBUTE = 1,
  XP_SLOT_UNKNOWN = 2,
  XP_SLOT_NOT_AVAILABLE = 3,
};

// Object codes the grouping names.
enum : UCHAR {
  XP_OBJ_FOG_SIGNAL = 56,
  XP_OBJ_LIGHT = 71,
  XP_OBJ_TOPMARK = 143,
  XP_OBJ_POI_WRECK = 213,
};

typedef UCHAR XP_OBJECT_TYPE;
typedef UINT16 XP_OBJECT_CODE;

typedef union {
  SLONG slSignedInteger;
  ULONG ulUnsignedInteger;
  FLOAT fFloat;
  UCHAR ucEnum;
  struct {
    SINT iNoOfCharsInString;  // never more than XP_MAX_STRING_CHARS
    char cString[XP_MAX_STRING_CHARS + 1];
  } sString;
  struct {
    SINT iNoInList;  // never more than XP_MAX_LIST_VALUES
    UCHAR ucAttributeListValue[XP_MAX_LIST_VALUES];
  } sList;
} XP_ATTRIB_VALUE;

typedef struct {
  UCHAR ucAttributeType;  // the reader's attribute type
  XP_ATTRIB_VALUE unAttributeValue;
} XP_OBJECT_VALUE;

typedef struct {
  UCHAR isMaster;
  UCHAR ucNoofSlaves;
  UCHAR isLightPresent;
  UCHAR isFogSignalPresent;
  UCHAR isTopMarkPresent;
} XP_MASTER_RELATION_INFO;

typedef struct {
  SINT iMaxLines;  // slots in use
  UCHAR ucAbrChr[XP_ABR_CHARS];
  XP_OBJECT_TYPE ucObjType[XP_MAX_SLOTS];
  XP_OBJECT_CODE uiObjCode[XP_MAX_SLOTS];
  XP_OBJECT_VALUE unObjValue[XP_MAX_SLOTS];
  XP_MASTER_RELATION_INFO sMasterRelationInfo;
} XP_OBJ_DESCR;

typedef struct {
  UCHAR ucS57Code;
  UCHAR ucFeatureType;
  POINT sPivotPos;
  UINT32 sBitmap;
  UCHAR ucObjStr[5];
} XP_GROUP_INFO;

typedef struct {
  UCHAR isValidGroup;
  UCHAR ucNoOfObjectsInGroup;
  XP_GROUP_INFO sGroupInfo[XP_GROUP_ENTRIES];
} XP_POINT_LAYER_DATA;

typedef struct {
  SINT iMaxLines;  // descriptions in use
  SINT iMaxLength;
  UCHAR ucTextMode;
  BOOL bShowInvalidValue;
  XP_OBJ_DESCR sObjDescr[XP_MAX_DESCRIPTIONS];
  XP_POINT_LAYER_DATA sPointLayerData[XP_MAX_DESCRIPTIONS];
} XP_OBJSLIST_INFO;

typedef struct {
  FEATURECONTEXT2 sFeatureCtx;
  SEARCHCONTEXT2 sSearchCtx;
  ATTRIBUTEINFO2 sAttributeInfo;
  XP_OBJSLIST_INFO sObjsInfo;
} XP_OBJSLIST_CONTEXT;

// Kinds of search that found a feature (accepted, not used).
enum : SINT { XP_FOUND_POINT = 1, XP_FOUND_LINE = 2, XP_FOUND_AREA = 3 };

void xp_reset_objectinfo_list(XP_OBJSLIST_CONTEXT *ctx);
ERRORCODE xp_load_object_info(MAPCONTEXT2 *map, XP_OBJSLIST_CONTEXT *ctx, SINT kind);
ERRORCODE xp_load_single_object_info(MAPCONTEXT2 *map, XP_OBJSLIST_CONTEXT *ctx);
ERRORCODE xp_store_object_info(MAPCONTEXT2 *map, XP_OBJSLIST_CONTEXT *ctx);
ERRORCODE xp_load_masterslave_object_info(MAPCONTEXT2 *map, XP_OBJSLIST_CONTEXT *ctx, SINT kind);
ERRORCODE xp_load_attributes(XP_OBJ_DESCR *d, const ATTRIBUTEINFO2 *info, ERRORCODE readResult);
// Appends a slot as given; the caller checks the bound (a full description takes nothing).
void xp_store_attributes(XP_OBJ_DESCR *d, XP_OBJECT_TYPE kind, XP_OBJECT_CODE code, const XP_OBJECT_VALUE *value);
SINT xp_SearchMasterObjectInList(UCHAR code);
SINT xp_SearchSlaveObjectInList(UCHAR code);
// The first attribute slot of the attribute code after the first slot of the object code, within that object.
void xp_search_attrib_code(UINT16 objectCode, UINT16 attributeCode, const XP_OBJ_DESCR *d, SINT *slot, SINT *found);
// The loader state: 0 nothing pending, 1 a master found, 2 a group open, 3 a single object.
UCHAR xp_GetLoaderState();

