// Stand-in of the autopilot link's recorded-path and contour requests: journalled and kept, never sent.
#include "autopilot/vantrel_path_link_standin.h"

#include <mutex>

#include "navdata/neighbours/navdata_calls_standin.h"

namespace {
std::mutex s_lock;
std::vector<WENDRIX> s_deleted;
std::vector<std::vector<POINT>> s_sent;

void keepPoints(const POINT *pPoints, U32 u32Count) {
  std::lock_guard<std::mutex> guard(s_lock);
  s_sent.emplace_back(pPoints, pPoints + (pPoints == nullptr ? 0 : u32Count));
}
}  // namespace

void U_VANTREL_vDeleteWendrix(const WENDRIX *pWendrix) {
  NAVDATA_STANDIN_vRecordCall("U_VANTREL_vDeleteWendrix %.12s", pWendrix->tHeader.sName);
  std::lock_guard<std::mutex> guard(s_lock);
  s_deleted.push_back(*pWendrix);
}

void U_VANTREL_vFollowContour(const POINT *pPoints, U32 u32Count, const char *pcName) {
  NAVDATA_STANDIN_vRecordCall("U_VANTREL_vFollowContour %u %.12s", u32Count, pcName);
  keepPoints(pPoints, u32Count);
}

void U_VANTREL_vExtendFTContour(const POINT *pPoints, U32 u32Count) {
  NAVDATA_STANDIN_vRecordCall("U_VANTREL_vExtendFTContour %u", u32Count);
  keepPoints(pPoints, u32Count);
}

void U_VANTREL_vAdjustAutoPilot(U32 u32Heading) { NAVDATA_STANDIN_vRecordCall("U_VANTREL_vAdjustAutoPilot %u", u32Heading); }

std::vector<WENDRIX> VANTREL_PATH_STANDIN_vTakeDeleted(void) {
  std::lock_guard<std::mutex> guard(s_lock);
  std::vector<WENDRIX> taken;
  taken.swap(s_deleted);
  return taken;
}

std::vector<std::vector<POINT>> VANTREL_PATH_STANDIN_vTakeSentPoints(void) {
  std::lock_guard<std::mutex> guard(s_lock);
  std::vector<std::vector<POINT>> taken;
  taken.swap(s_sent);
  return taken;
}
