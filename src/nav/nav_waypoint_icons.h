// The waypoint icons: one large icon per icon number for this unit's waypoints and one for a peer unit's.
#pragma once
#include "corvan/types.h"
#include "draw/icon.h"

typedef U8 NAV_ICON_TYPE;
constexpr U32 NAV_ICON_COUNT = 72;

extern const ICON *const g_NAV_Icons_Large[NAV_ICON_COUNT];
extern const ICON *const g_NAV_Icons_Remote[NAV_ICON_COUNT];
