// The chart icons the navigation objects are drawn with: pattern table 49 and bitmap tables 4, 5 and 8 to 12
// of the chart drawing library, 4 bits a pixel, each row padded to a whole byte.
#include "chartlib/raster/gp_gl.h"
#include "draw/icon_data.h"
#include "nav/nav_task_internal.h"

namespace {

// Three 8 x 8 one-bit patterns.
const U8 kPattern49[24] = {0xcc, 0xcc, 0xcc, 0xcc, 0xcc, 0xcc, 0xcc, 0xcc, 0x80, 0x41, 0x22, 0x14,
                           0x08, 0x14, 0x22, 0x41, 0x80, 0x00, 0x22, 0x00, 0x08, 0x00, 0x22, 0x00};
// Track point: one pixel of colour 7 in the centre. Saved track point: colour 7 around colour 15.
const U8 kTrackPoint[6] = {0x00, 0x00, 0x07, 0x00, 0x00, 0x00};
const U8 kSavedTrackPoint[6] = {0x77, 0x70, 0x7F, 0x70, 0x77, 0x70};

struct Table {
  BOOLEAN bPattern;
  U32 u32Table;
  const U8 *pData;
  S32 nWidth, nHeight, nBytes;
};
const Table kTables[] = {
    {TRUE, 49, kPattern49, 8, 8, 8},
    {FALSE, 4, kTrackPoint, 3, 3, sizeof kTrackPoint},
    {FALSE, 5, kSavedTrackPoint, 3, 3, sizeof kSavedTrackPoint},
    {FALSE, 8, NavChartBoat, 21, 21, sizeof NavChartBoat},
    {FALSE, 9, NavChartBoatStopped, 16, 16, sizeof NavChartBoatStopped},
    {FALSE, 10, NavChartPort, 25, 25, sizeof NavChartPort},
    {FALSE, 11, NavChartTide, 20, 20, sizeof NavChartTide},
    {FALSE, 12, NavChartCurrent, 20, 20, sizeof NavChartCurrent},
};
static_assert(sizeof NavChartBoat == 231 && sizeof NavChartBoatStopped == 128 && sizeof NavChartPort == 325 &&
                  sizeof NavChartTide == 200 && sizeof NavChartCurrent == 200,
              "icon tables of the sizes the library reads them with");

BOOLEAN installInLibrary(BOOLEAN bPattern, U32 u32Table, const U8 *pData, S32 nWidth, S32 nHeight, S32 nBytes) {
  static GR_CONTEXT s_context;  // the tables are the library's; a context only carries the selection
  const ERRORCODE err = bPattern ? gr_InitPattern(pData, static_cast<PTTRNTYPE>(u32Table), nWidth, nHeight, nBytes)
                                 : gr_InitBitmap(&s_context, pData, static_cast<BMAPTYPE>(u32Table), nWidth,
                                                 nHeight, nBytes);
  return err == CL_SUCCESS;
}

NAV_ICON_INSTALL_FN s_pfnInstall = installInLibrary;

}  // namespace

void NAV_vSetIconInstallerForTest(NAV_ICON_INSTALL_FN pfn) { s_pfnInstall = pfn != nullptr ? pfn : installInLibrary; }

U32 NAV_u32InstallChartIcons(void) {
  U32 u32Installed = 0;
  for (const Table &t : kTables) {
    if (!s_pfnInstall(t.bPattern, t.u32Table, t.pData, t.nWidth, t.nHeight, t.nBytes)) break;
    ++u32Installed;
  }
  return u32Installed;
}
