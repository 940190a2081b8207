// A name is kept in three keys of four characters each, first character in the most significant byte.
#include "net/ethernet_names.h"

#include <cstdio>
#include <cstring>

#include "kernel/log.h"
#include "settings/database.h"

namespace {

constexpr const char *kPrefix[ETH_SAVED_NAME_COUNT] = {"SEN", "SZP", "SSD", "SMS", "ST1",
                                                       "ST2", "ST3", "ST4", "SGN", "SUN"};

// Models of one family that look alike on the network share a display name.
constexpr const char *kModelNames[NET_NAME_ENUM_UNKNOWN + 1] = {
    "Corvan 300", "Corvan 300 DI", "Corvan 300 SI", "Corvan 300 360", "Corvan 300 GPS", "Corvan 300 DI GPS",
    "Corvan 500", "Corvan 500 DI", "Corvan 500 SI", "Corvan 500 360", "Corvan 500 GPS", "Corvan 500 DI GPS",
    "Corvan 500 SI GPS", "Corvan 500 Combo", "Corvan 700", "Corvan 700 DI", "Corvan 700 SI", "Corvan 700 360",
    "Corvan 700 GPS", "Corvan 700 DI GPS", "Corvan 700 SI GPS", "Corvan 700 Combo", "Corvan 700 HD",
    "Corvan 700 HD GPS", "Corvan 900", "Corvan 900 DI", "Corvan 900 SI", "Corvan 900 360", "Corvan 900 GPS",
    "Corvan 900 DI GPS", "Corvan 900 SI GPS", "Corvan 900 Combo", "Corvan 900 HD", "Corvan 900 HD GPS",
    "Corvan 1100", "Corvan 1100 DI", "Corvan 1100 SI", "Corvan 1100 360", "Corvan 1100 GPS", "Corvan 1100 DI GPS",
    "Corvan 1100 SI GPS", "Corvan 1100 Combo", "Corvan 1100 HD", "Corvan 1100 HD GPS", "Corvan 1200",
    "Corvan 1200 DI", "Corvan 1200 SI", "Corvan 1200 360", "Corvan 1200 GPS", "Corvan 1200 DI GPS",
    "Corvan 1200 SI GPS", "Corvan 1200 Combo", "Corvan 1500", "Corvan 1500 DI", "Corvan 1500 SI", "Corvan 1500 360",
    "Corvan 1500 GPS", "Corvan 1500 DI GPS", "Corvan 1500 SI GPS", "Corvan Sonar Box", "Corvan Sonar Box",
    "Corvan Sonar Box", "Corvan Sonar Box", "Corvan Radar", "Corvan Radar", "Corvan Radar",
    "Corvan Radar", "Corvan GPS", "Corvan GPS", "Corvan GPS", "Corvan GPS",
    "Unknown",
};
static_assert(sizeof kModelNames / sizeof kModelNames[0] == 72);

FOURCHARID nameKey(ETH_SAVED_NAME_PREFIX which, U32 u32Part) {
  const char acKey[5] = {kPrefix[which][0], kPrefix[which][1], kPrefix[which][2], static_cast<char>('0' + u32Part),
                         '\0'};
  return FCID(acKey);
}

bool validName(ETH_SAVED_NAME_PREFIX which) {
  if (which < ETH_SAVED_NAME_COUNT) return true;
  log_me("ethernet: name index %u is not one of the %u kept names; ignored", static_cast<unsigned>(which),
         static_cast<unsigned>(ETH_SAVED_NAME_COUNT));
  return false;
}

U32 fetchOr(FOURCHARID key, U32 u32Default) {
  U32 u32 = u32Default;
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchU32(key, &u32, &bValid, nullptr) ? u32 : u32Default;
}

void defineIfMissing(FOURCHARID key, U32 u32Value) {
  U32 u32 = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(key, &u32, &bValid, nullptr)) {
    H_DATABASE_bUpdateEverythingU32(key, u32Value, P_DEFAULT_SETTING, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
}

}  // namespace

void T_ETHERNET_vGetUnitName(char *unitName, ETH_SAVED_NAME_PREFIX which) {
  std::memset(unitName, 0, ETH_NAME_LENGTH + 1);
  if (!validName(which)) return;
  for (U32 n = 0; n < 3; ++n) {
    const U32 u32 = fetchOr(nameKey(which, n), 0);
    for (U32 k = 0; k < 4; ++k) unitName[4 * n + k] = static_cast<char>(u32 >> (24 - 8 * k));
  }
}

void T_ETHERNET_vSaveUnitName(const char *pcName, U32 u32Priority, ETH_SAVED_NAME_PREFIX which) {
  if (!validName(which)) return;
  const char *pc = pcName != nullptr ? pcName : "";
  for (U32 n = 0; n < 3; ++n) {
    U32 u32 = 0;
    for (U32 k = 0; k < 4 && *pc != '\0'; ++k, ++pc) u32 |= static_cast<U32>(static_cast<U8>(*pc)) << (24 - 8 * k);
    H_DATABASE_bUpdateEverythingU32(nameKey(which, n), u32, u32Priority, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  }
}

void T_ETHERNET_vSetDefaultUnitName(void) {
  // Each number is cut to its width, so the name keeps its twelve characters.
  char acName[ETH_NAME_LENGTH + 1];
  std::snprintf(acName, sizeof acName, "%06u%02u%04u", fetchOr(FCID("SEDU"), 0) % 1000000, fetchOr(FCID("SEIU"), 0) % 100,
                fetchOr(FCID("SENU"), 0) % 10000);
  if (fetchOr(FCID("SSET"), 0) == 0) T_ETHERNET_vSaveUnitName(acName, P_NORMAL, THIS_UNIT_NAME);
  T_ETHERNET_vSaveUnitName(acName, P_DEFAULT_SETTING, THIS_UNIT_NAME);
}

void T_ETHERNET_vDefineKeys(void) {
  defineIfMissing(FCID("IEIF"), FALSE);
  defineIfMissing(FCID("SSFB"), 0);
  defineIfMissing(FCID("SSET"), 0);
  T_ETHERNET_vSetDefaultUnitName();
}

void T_ETHERNET_vBreakASCIIStringInTwo(const char *inString, char *line1, char *line2) {
  const S32 n = static_cast<S32>(std::strlen(inString));
  const S32 m = n / 2;
  const auto whole = [&] {
    std::memmove(line1, inString, static_cast<size_t>(n) + 1);
    line2[0] = '\0';
  };
  // A split at p keeps the text before and after the space; a space too near an end does not split.
  const auto split = [&](S32 p, bool bKeep) {
    if (!bKeep) return whole();
    std::memmove(line2, inString + p + 1, static_cast<size_t>(n - p));
    std::memmove(line1, inString, static_cast<size_t>(p));
    line1[p] = '\0';
  };
  // The length is tested before any look at m + 1: an empty text has nothing there.
  if (m < n && inString[m] == ' ') return split(m, 2 < n);
  if (m + 1 < n && inString[m + 1] == ' ') return split(m + 1, 4 < n);
  if (n <= 3) return whole();
  for (S32 l = m - 1, r = m + 2; r - l < n; --l, ++r) {
    if (l >= 0 && inString[l] == ' ') return split(l, r - l + 1 < n);
    if (r < n && inString[r] == ' ') return split(r, r - l + 3 < n);
  }
  whole();
}

const char *T_ETHERNET_vGetModelFromEnum(U32 eId) {
  return kModelNames[eId < NET_NAME_ENUM_UNKNOWN ? eId : NET_NAME_ENUM_UNKNOWN];
}
