#include "autopilot/vantrel_record_standin.h"

#include <mutex>

#include "kernel/log.h"

namespace {
std::mutex s_lock;
std::vector<BOOLEAN> s_aRequests;
}  // namespace

void U_VANTREL_vRecord(BOOLEAN bStart) {
  log_me("autopilot: %s recording a path asked for; no autopilot task runs", bStart ? "start" : "stop");
  std::lock_guard<std::mutex> guard(s_lock);
  s_aRequests.push_back(bStart);
}

std::vector<BOOLEAN> AUTOPILOT_STANDIN_vTakeRecordRequests(void) {
  std::lock_guard<std::mutex> guard(s_lock);
  std::vector<BOOLEAN> taken;
  taken.swap(s_aRequests);
  return taken;
}
