// The autopilot's message set: the bodies of the typed messages of class 0x1C in memory and their descriptors
// (packed little-endian on the wire, each structure led by its version word 1), the enciphered ones included.
#pragma once
#include "autopilot/vncrypt.h"
#include "corvan/types.h"
#include "net/datatype.h"
#include "net/gmsg_id.h"

constexpr U16 VANTREL_TCP_PORT = 50944;
constexpr U32 VANTREL_PROTOCOL_VERSION = 0x202;  // the unit's answer to a registration

enum : U32 { VN_STATUS_ACK_NONE = 0, VN_STATUS_SUCCESS = 1, VN_STATUS_FAIL = 2 };
enum : U8 { VANTREL_SORT_none = 0, VANTREL_SORT_DISTANCE = 1, VANTREL_SORT_NAME = 2, VANTREL_SORT_CREATE_TIME = 3 };
enum : U8 {
  VANTREL_SWUPD_HAVE_VERSION = 0,
  VANTREL_SWUPD_LOAD_FILE = 1,
  VANTREL_SWUPD_ACK = 2,
  VANTREL_SWUPD_NAK = 3,
  VANTREL_SWUPD_ERROR = 4,
};

typedef struct {
  U32 u32version;
  U32 u32tcpPort;
} tag_GMSG_VANTREL_REGISTER;

typedef struct {
  U16 u16range;
  U8 u8SortOrder;
  U8 u8typeMask;
  S32 s32coordX;
  S32 s32coordY;
} tag_GMSG_VANTREL_QUERY;

typedef struct {
  U32 u32commFlags;
  U16 uName[12];
  U32 u32DateTime;
  U16 u16depth;
  U8 u8icon;
  U8 u8status;
  S32 s32coordX;
  S32 s32coordY;
  U32 u32UID_H;
  U32 u32UID_L;
  S32 s32OriginPtX;
  S32 s32OriginPtY;
} tag_GMSG_VNTL_U_WAYPOINT;

typedef struct {
  U32 u32commFlags;
  U16 uName[12];
  U32 u32UID_L;
  U32 u32UID_H;
  U32 u32DateTime;
  U16 u16Segment;
  U8 u8Type;
  U8 u8Status;
  U16 u16distance;
  U16 u16bearing;
  U32 u32TotalLength;
  U32 u32LastUsed;
  U32 u32Style;
  U32 u32Color;
  U32 u32ClosestPt;
  S32 s32OriginPtX;
  S32 s32OriginPtY;
  G_DYNAMIC_ARRAY daPoints;  // S32 values, X then Y per point
} tag_GMSG_VNTL_U_WENDRIX;

typedef struct {
  U32 u32commFlags;
  U16 uName[12];
  U32 u32DateTime;
  U32 u32TotalLength;
  U32 u32LastUsed;
  S32 s32Lat;
  S32 s32Lon;
} tag_GMSG_VNTL_U_WENDRIX_HDR;

typedef struct {
  U32 u32commFlags;
  U16 uName[20];
  U32 u32Count;
  U32 u32DateTime;
  U32 u32TargetPt;
  U32 u32TotalLengthFt;
  U32 u32LastUsed;
  S32 s32OriginPtX;
  S32 s32OriginPtY;
  U32 u32UID_L;
  U32 u32UID_H;
  G_DYNAMIC_ARRAY daWaypts;  // tag_GMSG_VNTL_U_WAYPOINT elements
} tag_GMSG_VNTL_U_ROUTE;

typedef struct {
  U16 uName[12];
  U32 u32UID_L;
  U32 u32UID_H;
  U32 u32CreationTime;
  U32 u32LastUsed;
  U16 u16Distance;
  U16 u16Bearing;
  U16 u16Index;
  U8 u8Data1;
  U8 u8Data2;
} tag_QUERY_LIST_DATA;

typedef struct {
  U8 u8CurentMode;
  U8 u8CcFlags;
  U8 u8ApFlags;
  U8 u8PropStatus;
  U8 u8PropThrust;
  U16 u16MotorHeading;
} tag_MSG_VANTREL_STATUS;

typedef struct {
  U32 tConfigId;
  U32 u32ConfigValu;
} tag_MSG_VANTREL_DBCONFIG;

typedef struct {
  U32 u32TimeStamp;
  U32 nNumberConfig;
  G_DYNAMIC_ARRAY daConfigItems;  // tag_MSG_VANTREL_DBCONFIG elements
} tag_MSG_VANTREL_CFGLIST;

typedef struct {
  U32 u32TimeStamp;
  U32 tConfigId;
  U32 u32ConfigValu;
} tag_MSG_VANTREL_CFGITEM;

typedef struct {
  U32 u32Command;
  U32 u32CmdParam1;
  U32 u32CmdParam2;
} tag_MSG_VANTREL_CMD;

typedef struct {
  U32 u32Command;
  S32 s32Lat;
  S32 s32Lon;
  U32 bNewTarget;
  U32 u32Distance1;
  U32 u32Distance2;
  U32 u32Bearing;
} tag_MSG_VANTREL_OPSTATUS;

typedef struct {
  U32 u32commFlags;
  U32 u32Command;
  U16 uName[12];
} tag_GMSG_VNTL_U_NAME_CHANGE;

typedef struct {
  U8 u8SubCmd;
  U8 u8FileId;  // 'C' the controller, 'R' the remote
  U16 u16Version;
} tag_MSG_VANTREL_SWUPD;

typedef struct {
  U32 u32SubCmd;
  U32 u32Offset;
  G_DYNAMIC_ARRAY daData;  // bytes
} tag_MSG_VANTREL_SCREENSHOT;

// The items of a configuration list to read: as many as it names, never past those it holds.
inline U32 VANTREL_u32ListItems(const tag_MSG_VANTREL_CFGLIST *pList) {
  const U32 u32Held = pList->daConfigItems.nCount > 0 ? static_cast<U32>(pList->daConfigItems.nCount) : 0;
  return pList->nNumberConfig < u32Held ? pList->nNumberConfig : u32Held;
}

extern const G_DATA_TYPE DT_VANTREL_REGISTER;
extern const G_DATA_TYPE DT_VANTREL_QUERY;
extern const G_DATA_TYPE DT_VNTL_U_WAYPOINT;
extern const G_DATA_TYPE DT_VNTL_U_COORDINATE_LIST;
extern const G_DATA_TYPE uDT_VNTL_U_WENDRIX;
extern const G_DATA_TYPE DT_VNTL_U_WENDRIX;  // enciphered
extern const G_DATA_TYPE DT_VNTL_U_WENDRIX_HDR;
extern const G_DATA_TYPE DT_VNTL_U_ROUTE_LIST;
extern const G_DATA_TYPE DT_VNTL_U_ROUTE;
extern const G_DATA_TYPE DT_VNTL_U_QUERY_DATA;
extern const G_DATA_TYPE DT_VNTL_U_QUERY_LIST;
extern const G_DATA_TYPE DT_VANTREL_STATUS;
extern const G_DATA_TYPE DT_VANTREL_DBCONFIG;
extern const G_DATA_TYPE DT_VANTREL_CONFIG_ITEMLIST;
extern const G_DATA_TYPE DT_VANTREL_CFGLIST;
extern const G_DATA_TYPE DT_VANTREL_CFGITEM;
extern const G_DATA_TYPE uDT_VANTREL_COMMAND;
extern const G_DATA_TYPE DT_VANTREL_COMMAND;  // enciphered
extern const G_DATA_TYPE DT_VANTREL_OPSTATUS;
extern const G_DATA_TYPE DT_VNTL_U_NAME_CHANGE;
extern const G_DATA_TYPE DT_VANTREL_SWUPD;
extern const G_DATA_TYPE DT_ARRAY_U8;
extern const G_DATA_TYPE DT_VANTREL_SCREENSHOT;
extern const G_DATA_TYPE DT_VANTREL_AUTH;
