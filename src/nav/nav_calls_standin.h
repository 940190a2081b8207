// Stand-in declarations of the navigation task's later parts (update, alarms, keys, current route,
// go-to, track, cursor actions, menus, network requests, confirmation boxes,
// snapshot) and of the store services the task calls that are not written yet. Each
// records its call; none does the work. The real headers replace this one.
#pragma once
#include <string>
#include <vector>

#include "nav/alarm/nav_alarm.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/conf/nav_conf.h"
#include "nav/whole/nav_whole.h"
#include "nav/keys/nav_key_registration.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_simulator.h"
#include "nav/network/nav_network.h"
#include "nav/route/nav_route.h"
#include "nav/nav_store_standin.h"
#include "nav/nav_update.h"
#include "nav/track_ops.h"
#include "nav/nav_task.h"
#include "navdata/peers/nav_peers.h"
#include "net/gmsg_standin.h"
#include "settings/language.h"
#include "ui/keys/keyboard.h"
#include "view/view.h"

// Cursor actions and menus.

// Confirmation boxes, Info key, map offset, wipe, snapshot.
#include "nav/nav_notices.h"
#include "nav/snapshot/nav_snapshot.h"

// Store services not written yet.

