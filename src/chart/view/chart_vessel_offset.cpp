// Vessel offset: where a ray from the pane centre in the boat's direction meets a rectangle of a third of the
// window, turned back into Mercator metres.
#include "chart/view/chart_vessel_offset.h"

#include <cmath>

#include "settings/database.h"
#include "settings/database.h"

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;
constexpr double kMphPerMps = 2.2369362920544025;

float Tan(double dDegrees) { return static_cast<float>(std::tan(dDegrees * kDeg)); }

}  // namespace

BOOLEAN T_CHART_bGetVesselOffsetMMDistance(NAV_VIEW_INFO *pNVI, S32 nPixelsPerMMM, float *fOffsetMMX,
                                           float *fOffsetMMY, BOOLEAN bLeftPane) {
  *fOffsetMMX = *fOffsetMMY = 0.0f;
  U32 u32On = 0;
  float fSpeed = 0.0f, fSog = 0.0f;
  if (pNVI == nullptr || pNVI->nWindowWidth <= 0 || pNVI->nWindowHeight <= 0 || nPixelsPerMMM <= 0 ||
      !H_DATABASE_bFetchValidU32(FCID("SVOS"), &u32On) || u32On != 1 ||
      !H_DATABASE_bFetchValidFloat(FCID("SNOS"), &fSpeed) || !H_DATABASE_bFetchValidFloat(FCID("ISOG"), &fSog)) {
    return FALSE;
  }
  float fStoredX = 0.0f, fStoredY = 0.0f;
  H_DATABASE_bFetchFloat(bLeftPane ? FCID("OSXL") : FCID("OSXS"), &fStoredX, nullptr, nullptr);
  H_DATABASE_bFetchFloat(bLeftPane ? FCID("OSYL") : FCID("OSYS"), &fStoredY, nullptr, nullptr);
  const bool bOffset = fSpeed <= fSog || ((fSpeed - fSog) * kMphPerMps < 1.0 && (fStoredX != 0 || fStoredY != 0));
  const float X = bOffset ? static_cast<float>(pNVI->nWindowWidth / 3) : 0.0f;
  const float Y = bOffset ? static_cast<float>(pNVI->nWindowHeight / 3) : 0.0f;
  float d = static_cast<float>(pNVI->nChartRotation) - pNVI->fBoatHeading + 90.0f;
  while (d > 360.0f) d -= 360.0f;
  while (d < 0.0f) d += 360.0f;
  const double a = std::atan(static_cast<double>(pNVI->nWindowHeight) / pNVI->nWindowWidth) / kDeg;
  float px, py;
  if (d < a) {
    px = X, py = X * Tan(d);
  } else if (d <= 90) {
    px = Y * Tan(90 - d), py = Y;
  } else if (d < 180 - a) {
    px = -Y * Tan(d - 90), py = Y;
  } else if (d <= 180) {
    px = -X, py = X * Tan(180 - d);
  } else if (d < 180 + a) {
    px = -X, py = -X * Tan(d - 180);
  } else if (d <= 270) {
    px = -Y * Tan(270 - d), py = -Y;
  } else if (d < 360 - a) {
    px = Y * Tan(d - 270), py = -Y;
  } else {
    px = X, py = -X * Tan(360 - d);
  }
  const double r = pNVI->nChartRotation * kDeg;
  *fOffsetMMX = static_cast<float>((px * std::cos(r) + py * std::sin(r)) * 1048576.0 / nPixelsPerMMM);
  *fOffsetMMY = static_cast<float>((py * std::cos(r) - px * std::sin(r)) * 1048576.0 / nPixelsPerMMM);
  return TRUE;
}

void T_CHART_vUpdateVesselOffset(float fXOffset, float fYOffset, BOOLEAN bLeftPane) {
  H_DATABASE_bUpdateEverythingFloat(bLeftPane ? FCID("OSXL") : FCID("OSXS"), fXOffset, P_NORMAL, D_UNKNOWN, nullptr,
                                    DB_NO_TIMEOUT);
  H_DATABASE_bUpdateEverythingFloat(bLeftPane ? FCID("OSYL") : FCID("OSYS"), fYOffset, P_NORMAL, D_UNKNOWN, nullptr,
                                    DB_NO_TIMEOUT);
}
