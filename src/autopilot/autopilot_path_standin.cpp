// Stand-in of the autopilot's recorded-path navigation figures: what the test hook set.
#include "autopilot/autopilot_path_standin.h"

#include <mutex>

namespace {
std::mutex s_mutex;
POINT s_ptCurrent{}, s_ptTarget{}, s_ptOrigin{}, s_ptEnd{};
U32 s_u32Bearing = 0, s_u32RemainFt = 0;
}  // namespace

void T_VANTREL_vGetWendrixCurrentPt(POINT *pPt) {
  std::lock_guard<std::mutex> lock(s_mutex);
  *pPt = s_ptCurrent;
}
void T_VANTREL_vGetWendrixTargetPt(POINT *pPt) {
  std::lock_guard<std::mutex> lock(s_mutex);
  *pPt = s_ptTarget;
}
void T_VANTREL_vGetWendrixOriginPt(POINT *pPt) {
  std::lock_guard<std::mutex> lock(s_mutex);
  *pPt = s_ptOrigin;
}
void T_VANTREL_vGetWendrixEndPt(POINT *pPt) {
  std::lock_guard<std::mutex> lock(s_mutex);
  *pPt = s_ptEnd;
}
void AUTOPILOT_PATH_STANDIN_vSetEndPoint(POINT ptEnd) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_ptEnd = ptEnd;
}
U32 T_VANTREL_u32GetVantrelBearingDeg(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_u32Bearing;
}
U32 T_VANTREL_u32GetVantrelRemainDistFt(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_u32RemainFt;
}
void AUTOPILOT_PATH_STANDIN_vSet(POINT ptCurrent, POINT ptTarget, POINT ptOrigin, U32 u32BearingDeg,
                                 U32 u32RemainFt) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_ptCurrent = ptCurrent;
  s_ptTarget = ptTarget;
  s_ptOrigin = ptOrigin;
  s_u32Bearing = u32BearingDeg;
  s_u32RemainFt = u32RemainFt;
}
