// Stand-ins of the information window's services, until it is written: calls go to the store's stand-in
// journal; the port, pilot book and photo are what the tests set.
#include "chart/info/nav_info_standin.h"

#include <mutex>

#include "chartlib/reader/ch2_read.h"
#include "navdata/neighbours/navdata_calls_standin.h"

namespace {
std::mutex s_mutex;  // set by the test's thread, read in the chart-info task
bool s_bPort = false;
POINT s_ptPort{};
SINT s_nPortCode = 0;
BOOLEAN s_bPilotBook = FALSE, s_bPortPhoto = FALSE, s_bPositionPhoto = FALSE;
bool s_bFailLookup = false;
}  // namespace

void T_NAV_INFO_vSetup(BOOLEAN bIsPhoto, BOOLEAN bIsChart) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_INFO_vSetup %d %d", bIsPhoto, bIsChart);
}

void T_NAV_INFO_vFill(const POINT *pptMM, const POSITION *) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_INFO_vFill %d %d", pptMM->x, pptMM->y);
}

void T_NAV_INFO_vOpenPilotBook(const POINT *pptMM, const POSITION *) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_INFO_vOpenPilotBook %d %d", pptMM->x, pptMM->y);
}

void T_NAV_INFO_vOpenPanoramicPhoto(const POINT *pptMM, const POSITION *, BOOLEAN bIsPortPos) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_INFO_vOpenPanoramicPhoto %d %d %d", pptMM->x, pptMM->y, bIsPortPos);
}

void T_NAV_INFO_vRedrawGraph(void) { NAVDATA_STANDIN_vRecordCall("T_NAV_INFO_vRedrawGraph"); }

BOOLEAN T_NAV_INFO_bGetPortAtCursor(const POINT *pptCursor, POINT *pptPort, SINT *pPortCode) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_INFO_bGetPortAtCursor %d %d", pptCursor->x, pptCursor->y);
  std::unique_lock<std::mutex> lock(s_mutex);
  if (s_bFailLookup) {
    s_bFailLookup = false;
    lock.unlock();
    throw CH2_ReadFailure(0, 0xFFFFFF);
  }
  if (!s_bPort) return FALSE;
  *pptPort = s_ptPort;
  *pPortCode = s_nPortCode;
  return TRUE;
}

BOOLEAN T_NAV_INFO_bPortHasPilotBookEntry(const POINT *pptMM, char *pFilename, S32 nFilenameLength, char *pMarina,
                                          S32 nMarinaLength, SINT *pChartId) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_INFO_bPortHasPilotBookEntry %d %d", pptMM->x, pptMM->y);
  if (nFilenameLength > 0) pFilename[0] = '\0';
  if (nMarinaLength > 0) pMarina[0] = '\0';
  *pChartId = 0;
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_bPort && s_bPilotBook;
}

BOOLEAN T_NAV_INFO_bSearchForPhoto(const POINT *pptMM, MAPCONTEXT2 *, FEATURECONTEXT2 *, RESOURCECONTEXT2 *,
                                   BOOLEAN bIsPortPos) {
  NAVDATA_STANDIN_vRecordCall("T_NAV_INFO_bSearchForPhoto %d %d %d", pptMM->x, pptMM->y, bIsPortPos);
  std::lock_guard<std::mutex> lock(s_mutex);
  return bIsPortPos ? s_bPortPhoto : s_bPositionPhoto;
}

void NAV_INFO_STANDIN_vSetPort(const POINT *pptPort, SINT nPortCode) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_bPort = pptPort != nullptr;
  if (pptPort != nullptr) s_ptPort = *pptPort;
  s_nPortCode = nPortCode;
}

void NAV_INFO_STANDIN_vSetPilotBook(BOOLEAN bPilotBook) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_bPilotBook = bPilotBook;
}

void NAV_INFO_STANDIN_vSetPhoto(BOOLEAN bPortPhoto, BOOLEAN bPositionPhoto) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_bPortPhoto = bPortPhoto;
  s_bPositionPhoto = bPositionPhoto;
}

void NAV_INFO_STANDIN_vFailNextPortLookup(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_bFailLookup = true;
}

void NAV_INFO_STANDIN_vReset(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_bPort = false;
  s_nPortCode = 0;
  s_bPilotBook = s_bPortPhoto = s_bPositionPhoto = FALSE;
  s_bFailLookup = false;
}
