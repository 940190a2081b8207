// Contours picked on a lake chart, handed to the motor to follow: the start with its active name "Contour n", and
// the extensions and offsets that follow it.
#pragma once
#include "corvan/types.h"
#include "navdata/records/nav_records.h"

// The start request: the contour's points (millionths of a degree, x longitude) as a path body in the motor's unit,
// sent with flags 16; the active name becomes "Contour" and the number that starts the contour's name (or, without
// one, its number of points); this unit then counts as the contour's initiator. Nothing without points. The
// buffer stays the caller's.
void T_VANTREL_vStartFollowContourData(const WENDRIX *pContour);
// An extension (flags 32) or offset (64) of the contour followed, sent the same way.
void T_VANTREL_vUpdateFollowContour(const WENDRIX *pContour, U32 u32Flags);
