// Stand-in for the autopilot link services, until the autopilot task is written: no autopilot is attached.
#include "autopilot/autopilot_standin.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "kernel/log.h"
#include "kernel/memory.h"
#include "navdata/neighbours/navdata_calls_standin.h"

#include "settings/database.h"

BOOLEAN U_NAV_VANTREL_bIsVantrelNavigationEnabled(void) {
  BOOLEAN bEnabled = FALSE;
  return H_DATABASE_bFetchBoolean(FCID("IPNE"), &bEnabled, nullptr, nullptr) && bEnabled;
}

BOOLEAN U_NAV_VANTREL_bIsVantrelConnectedBefore(void) {
  U32 u32Connected = 0;
  return H_DATABASE_bFetchU32(FCID("SIUF"), &u32Connected, nullptr, nullptr) && u32Connected != 0;
}

namespace {
std::atomic<U16> s_u16FollowBackTrack{0xFFFF};
}

void U_VANTREL_vFollowBackTrack(U16 u16Slot) {
  s_u16FollowBackTrack = u16Slot;
  log_me("autopilot: no autopilot attached; back-track %u not followed", u16Slot);
}

U16 AUTOPILOT_STANDIN_u16LastFollowBackTrack(void) { return s_u16FollowBackTrack; }

void U_VANTREL_vDeleteWptsWndxs(U16 u16Waypoints, U16 *pu16Waypoints, U16 u16Wendrixs, U16 *pu16Wendrixs) {
  std::string sList;
  for (U16 i = 0; i < u16Waypoints && pu16Waypoints != nullptr; ++i) sList += " " + std::to_string(pu16Waypoints[i]);
  sList += " /";
  for (U16 i = 0; i < u16Wendrixs && pu16Wendrixs != nullptr; ++i) sList += " " + std::to_string(pu16Wendrixs[i]);
  NAVDATA_STANDIN_vRecordCall("U_VANTREL_vDeleteWptsWndxs%.200s", sList.c_str());
  log_me("autopilot: no autopilot attached; %u waypoints and %u paths left for it are not deleted", u16Waypoints,
         u16Wendrixs);
  H_MEMORY_vFree(pu16Waypoints);
  H_MEMORY_vFree(pu16Wendrixs);
}

void U_VANTREL_vDeleteAllTWR(void) { NAVDATA_STANDIN_vRecordCall("U_VANTREL_vDeleteAllTWR"); }
namespace {
std::mutex s_commandMutex;
std::vector<std::string> s_aCommands;
void recordCommand(const std::string &s) {
  std::lock_guard<std::mutex> lock(s_commandMutex);
  s_aCommands.push_back(s);
}
}  // namespace

void U_VANTREL_vSkipNextRoutePt(void) {
  log_me("autopilot: no autopilot attached; skip to the next route point not sent");
  recordCommand("skip");
}

void U_VANTREL_vSendCommandOneParam(U32 u32Command, U32 u32Param) {
  log_me("autopilot: no autopilot attached; command %u (0x%x) not sent", u32Command, u32Param);
  recordCommand("cmd " + std::to_string(u32Command) + " " + std::to_string(u32Param));
}

std::vector<std::string> AUTOPILOT_STANDIN_vTakeCommands(void) {
  std::lock_guard<std::mutex> lock(s_commandMutex);
  std::vector<std::string> out;
  out.swap(s_aCommands);
  return out;
}

void U_VANTREL_vExportToVantrel(U16 u16Waypoints, U16 *pu16Waypoints, U16 u16Wendrixs, U16 *pu16Wendrixs) {
  std::string sList;
  for (U16 i = 0; i < u16Waypoints && pu16Waypoints != nullptr; ++i) sList += " " + std::to_string(pu16Waypoints[i]);
  sList += " /";
  for (U16 i = 0; i < u16Wendrixs && pu16Wendrixs != nullptr; ++i) sList += " " + std::to_string(pu16Wendrixs[i]);
  NAVDATA_STANDIN_vRecordCall("U_VANTREL_vExportToVantrel%.200s", sList.c_str());
  log_me("autopilot: no autopilot attached; %u waypoints and %u paths for it are not sent", u16Waypoints, u16Wendrixs);
  H_MEMORY_vFree(pu16Waypoints);
  H_MEMORY_vFree(pu16Wendrixs);
}
