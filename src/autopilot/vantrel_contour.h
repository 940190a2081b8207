// Contours followed by the motor: those picked on a lake chart here, handed over with the active name
// "Contour n", their extensions and offsets; and the motor's own contour and its changes, handed on to the
// navigation task.
#pragma once
#include "corvan/types.h"
#include "navdata/records/nav_records.h"
#include "net/gmsg_route.h"

// The start request: the contour's points (millionths of a degree, x longitude) as a path body in the motor's unit,
// sent with flags 16; the active name becomes "Contour" and the number that starts the contour's name (or, without
// one, its number of points); this unit then counts as the contour's initiator. Nothing without points. The
// buffer stays the caller's.
void T_VANTREL_vStartFollowContourData(const WENDRIX *pContour);
// An extension (flags 32) or offset (64) of the contour followed, sent the same way.
void T_VANTREL_vUpdateFollowContour(const WENDRIX *pContour, U32 u32Flags);

// The motor follows a contour (answered 2 while navigation is not allowed or when the body does not convert, 1 when
// it goes on with the contour followed) or changes it: reversed, extended or offset.
BOOLEAN T_VANTREL_bGmsgFollowContour(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
BOOLEAN T_VANTREL_bGmsgUpdateContour(MBOX Mailbox, GMSG_INFO *pMsgInfo, void *pvParam1, void *pvParam2);
