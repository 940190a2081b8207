// Settings reads shared by the navigation keys, marks and go-to.
#pragma once
#include "corvan/point.h"
#include "settings/database.h"

// A truth key that exists and is TRUE; a missing one reads as FALSE.
bool NAV_bIsTrue(FOURCHARID fcid);
// The cursor position 'ICLN', 'ICLT' when both exist.
bool NAV_bCursorPoint(POINT *ppt);
