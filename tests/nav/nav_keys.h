// Settings helpers of the navigation tests: write a key, read what the navigation task published, the boat's
// position, and a key click taken.
#pragma once
#include "corvan/point.h"
#include "kernel/sema.h"
#include "nav/nav_update.h"
#include "settings/database.h"

struct NavKeys {
  static void putS32(const char *k, S32 v) {
    H_DATABASE_bUpdateEverythingS32(NAV_fcid(k), v, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  static void putU32(const char *k, U32 v) {
    H_DATABASE_bUpdateEverythingU32(NAV_fcid(k), v, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  static void putFloat(const char *k, float v) {
    H_DATABASE_bUpdateEverythingFloat(NAV_fcid(k), v, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  static void putBool(const char *k, bool v) {
    H_DATABASE_bUpdateEverythingBoolean(NAV_fcid(k), v ? TRUE : FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
  static bool has(const char *k) {
    DB_DATA_TYPE v{};
    return H_DATABASE_bFetch(NAV_fcid(k), &v, nullptr, nullptr) == TRUE;
  }
  static float f(const char *k) {
    float v = -12345.0f;
    H_DATABASE_bFetchFloat(NAV_fcid(k), &v, nullptr, nullptr);
    return v;
  }
  static S32 s(const char *k) {
    S32 v = -12345;
    H_DATABASE_bFetchS32(NAV_fcid(k), &v, nullptr, nullptr);
    return v;
  }
  static U32 u(const char *k) {
    U32 v = 12345;
    H_DATABASE_bFetchU32(NAV_fcid(k), &v, nullptr, nullptr);
    return v;
  }
  static bool b(const char *k) {
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchBoolean(NAV_fcid(k), &v, nullptr, nullptr) && v;
  }
  static void boat(POINT pt) {
    putS32("ILAT", pt.y);
    putS32("ILON", pt.x);
  }
  // Whether the semaphore is signalled; a signalled one is cleared.
  static bool takeSignal(SEMA sema) {
    if (L_SEMA_GetWaitingTaskID(sema) != -lsSEMA_DONE) return false;
    L_SEMA_Wait(sema);
    return true;
  }
};
