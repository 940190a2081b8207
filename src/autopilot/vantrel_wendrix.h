// Recorded paths exchanged with the motor: the path body read into a stored path, the path id and points' hash,
// the motor's path messages (store, upload, delete, get, query, follow) and the automatic upload of the motor's
// waypoints and paths.
#pragma once
#include "autopilot/vantrel_messages.h"
#include "corvan/point.h"
#include "corvan/types.h"
#include "navdata/records/nav_records.h"
#include "net/gmsg_route.h"

// Mercator metres of a position in degrees × 6,000,000; FALSE when it has none.
BOOLEAN T_VANTREL_bConvertLL2MM(POINT *pMM, S32 s32Lat, S32 s32Lon);
// A 12-character wire name in the unit's set (no terminator when all 12 are used), and back.
void T_VANTREL_vNameFromUnicode(char (&acName)[12], const U16 (&auName)[12]);
// CRC-32 of the path's points as the motor sees them (longitude, latitude × 6,000,000; a point without degrees
// as two zero words).
U32 T_VANTREL_u32PointsHash(const WENDRIX *pWendrix);
// A path body into the 3,072-byte record (zeroed first); FALSE without a record or with more points than it holds.
BOOLEAN T_VANTREL_bGmsgToWendrix(const tag_GMSG_VNTL_U_WENDRIX *pGmsgWendrix, WENDRIX *pWendrix);
// The motor's path message sent back without its points, with the result in its flags.
void T_VANTREL_vReplyWithoutPoints(MBOX Mailbox, const GMSG_INFO *pMsgInfo, GMSG_ID_TYPE eId, U32 u32Result);
// The motor's target on a path or contour it follows, taken from the path's header: the origin (degrees x 6,000,000
// there), the target index and point, the start (the point before the target when the motor goes on, flag 0x4000,
// else the origin) as the current point; bearing and track the header's closest bearing, cross-track error 0.
void T_VANTREL_vTakeFollowedTarget(const WENDRIX *pWendrix, U32 u32Flags);

// The automatic upload of the motor's waypoints and paths: started, an item stored or refused, ended by the motor.
void T_VANTREL_vStartAutoUpload(void);
void T_VANTREL_vUploadStored(BOOLEAN bWaypoint, U16 u16Link);
void T_VANTREL_vUploadFailed(BOOLEAN bWaypoint);
void T_VANTREL_vStopAutoUpload(void);
BOOLEAN T_VANTREL_bIsUploadActive(void);

#define VANTREL_HANDLER(name) BOOLEAN name(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2)
VANTREL_HANDLER(T_VANTREL_bGmsgStoreWendrix);
VANTREL_HANDLER(T_VANTREL_bGmsgUploadWendrix);
VANTREL_HANDLER(T_VANTREL_bGmsgDeleteWendrix);
VANTREL_HANDLER(T_VANTREL_bGmsgGetWendrixData);
VANTREL_HANDLER(T_VANTREL_bGmsgQueryWendrixs);
VANTREL_HANDLER(T_VANTREL_bGmsgFollowWendrix);
VANTREL_HANDLER(T_VANTREL_bGmsgFollowWendrixAck);
#undef VANTREL_HANDLER
