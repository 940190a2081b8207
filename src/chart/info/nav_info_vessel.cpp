// The vessel lines of the information window: an AIS target's name, type, size, motion, identity and time.
#include "chart/info/nav_info_vessel.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "chart/info/nav_info_internal.h"
#include "kernel/mutex.h"
#include "navdata/waypoints/nav_waypoint_search.h"
#include "nmea/ais/ais_nmea.h"
#include "nmea/ais/ais_regtbl.h"
#include "ui/info/format.h"

using namespace nav_info;

namespace {

const ARRAY_OF_STRING_PTRS Target_Information = SAME22("Target Information");
const ARRAY_OF_STRING_PTRS Name_Label = SAME22("Name");
const ARRAY_OF_STRING_PTRS Ship_Type = SAME22("Ship type");
const ARRAY_OF_STRING_PTRS Ship_Dimension = SAME22("Ship Dimension / vessel length");
const ARRAY_OF_STRING_PTRS Bow = SAME22("Bow");
const ARRAY_OF_STRING_PTRS Stern = SAME22("Stern");
const ARRAY_OF_STRING_PTRS Port_Side = SAME22("Port");
const ARRAY_OF_STRING_PTRS Starboard = SAME22("Starboard");
const ARRAY_OF_STRING_PTRS Speed_Label = SAME22("Speed");
const ARRAY_OF_STRING_PTRS Course_Label = SAME22("Course");
const ARRAY_OF_STRING_PTRS Position_Label = SAME22("Position");
const ARRAY_OF_STRING_PTRS MMSI_Label = SAME22("MMSI");
const ARRAY_OF_STRING_PTRS Position_Accuracy = SAME22("Position Accuracy");
const ARRAY_OF_STRING_PTRS Greater_Ten_Meters = SAME22("Greater Ten Meters");
const ARRAY_OF_STRING_PTRS Lower_Ten_Meters = SAME22("Lower Ten Meters");
const ARRAY_OF_STRING_PTRS Rotation_Label = SAME22("Rotation");
const ARRAY_OF_STRING_PTRS Heading_True = SAME22("Heading True");
const ARRAY_OF_STRING_PTRS Navigation_Status = SAME22("Navigation Status");
const ARRAY_OF_STRING_PTRS TCPA_Label = SAME22("TCPA");
const ARRAY_OF_STRING_PTRS IMO_Label = SAME22("IMO");
const ARRAY_OF_STRING_PTRS Registration_Label = SAME22("Registration");
const ARRAY_OF_STRING_PTRS Call_Sign = SAME22("Call sign");
const ARRAY_OF_STRING_PTRS Destination_Label = SAME22("Destination");
const ARRAY_OF_STRING_PTRS Draught_Label = SAME22("Draught");
const ARRAY_OF_STRING_PTRS Last_Message = SAME22("Last Message");
const ARRAY_OF_STRING_PTRS Time_Stamp = SAME22("Time stamp");

const char *navStatusText(U32 n) {
  static const ARRAY_OF_STRING_PTRS kTexts[8] = {
      SAME22("Underway using engine"),  SAME22("At Anchor"), SAME22("Not Under Command"), SAME22("Restricted Man"),
      SAME22("Constrained By Draught"), SAME22("Moored"),    SAME22("Aground"),           SAME22("Engaged In Fishing")};
  return n < 8 ? label(kTexts[n]) : "---";
}

std::string labelled(const ARRAY_OF_STRING_PTRS &text, bool bValid, const std::string &sValue) {
  return std::string(label(text)) + ": " + (bValid ? sValue : "---");
}

std::string printed(const char *pcFormat, ...) __attribute__((format(printf, 1, 2)));
std::string printed(const char *pcFormat, ...) {
  char ac[256];
  va_list args;
  va_start(args, pcFormat);
  std::vsnprintf(ac, sizeof ac, pcFormat, args);
  va_end(args);
  return ac;
}

std::string asText(const UCHAR *puc, size_t n) {
  return std::string(reinterpret_cast<const char *>(puc), strnlen(reinterpret_cast<const char *>(puc), n));
}

}  // namespace

namespace nav_info {

bool fillNearbyVessel(const POINT &ptMM) {
  L_MUTEX_LockWait(RES_AIS_DATA);
  ais_DeviceInfo *pTarget = nullptr;
  ais_DeviceInfo sTarget{};
  const bool bFound = T_NAV_bFindNearbyAisTarget(ptMM, 10.0, &pTarget) && pTarget != nullptr;
  if (bFound) sTarget = *pTarget;
  L_MUTEX_Unlock(RES_AIS_DATA);
  if (bFound) T_NAV_INFO_vFillVessel(&sTarget);
  return true;
}

}  // namespace nav_info

void T_NAV_INFO_vFillVessel(const ais_DeviceInfo *pAisInfo) {
  const aisTargetINFO &t = pAisInfo->aisInfo;
  auto valid = [&](int n) { return t.validityFlag[n] != FALSE; };
  char acShip[128] = "";
  T_NMEA_vGetShipTypeStr(t.ShipType, s_Info.nLang, acShip);
  std::vector<std::pair<std::string, U32>> lines;
  lines.push_back({label(Target_Information), 0});
  const std::string sName = asText(t.Name, sizeof t.Name);
  lines.push_back({labelled(Name_Label, valid(NAME_FLAG_INDEX) && !sName.empty(), sName), 0});
  lines.push_back({labelled(Ship_Type, valid(SHIPTYPE_FLAG_INDEX), acShip), 0});
  if (valid(SHIPDIM_FLAG_INDEX)) {
    lines.push_back({std::string(label(Ship_Dimension)) + ": ", 0});
    const std::pair<const ARRAY_OF_STRING_PTRS *, UINT> dims[] = {{&Bow, t.ShipDimension.DimBow_A},
                                                                  {&Stern, t.ShipDimension.DimStern_B},
                                                                  {&Port_Side, t.ShipDimension.DimPort_C},
                                                                  {&Starboard, t.ShipDimension.DimStarboard_D}};
    for (const auto &[pText, nDim] : dims) lines.push_back({printed(" %s %d", label(*pText), nDim), 0});
  } else {
    lines.push_back({std::string(label(Ship_Dimension)) + ": ---", 0});
  }
  lines.push_back({labelled(Speed_Label, valid(SOG_FLAG_INDEX), printed("%f", t.Sog)), 0});
  lines.push_back({labelled(Course_Label, valid(COG_FLAG_INDEX), printed("%f", t.Cog)), 0});
  lines.push_back({label(Position_Label), 0});
  char acLat[40] = "", acLon[40] = "";
  U_NAV_vFormatPosition(D_POSITION_LAT, t.Latitude, acLat, s_Info.ePosFormat, s_Info.nLang, IPS_SPACE);
  U_NAV_vFormatPosition(D_POSITION_LON, t.Longitude, acLon, s_Info.ePosFormat, s_Info.nLang, IPS_SPACE);
  lines.push_back({" " + labelled(Latitude_Label, valid(SHIPPOS_FLAG_INDEX), acLat), 0});
  lines.push_back({" " + labelled(Longitude_Label, valid(SHIPPOS_FLAG_INDEX), acLon), 0});
  lines.push_back({labelled(MMSI_Label, valid(MMSI_FLAG_INDEX), printed("%ld", static_cast<long>(t.MMSI))), 0});
  lines.push_back({labelled(Position_Accuracy, valid(POSACC_FLAG_INDEX),
                            label(t.PosAccuracy == GREATER_TEN_METERS ? Greater_Ten_Meters : Lower_Ten_Meters)),
                   0});
  lines.push_back({labelled(Rotation_Label, valid(ROT_FLAG_INDEX),
                            printed(t.Rot.Right ? "%6.2f\xBA Right" : "%6.2f\xBA Left", t.Rot.Value)),
                   0});
  lines.push_back({labelled(Heading_True, valid(TRUEHEAD_FLAG_INDEX), printed("%d", t.TrueHeading)), 0});
  lines.push_back({labelled(Navigation_Status, valid(NAVSTATUS_FLAG_INDEX), navStatusText(t.NavStatus)), 0});
  lines.push_back({labelled(TCPA_Label, true, printed("%f", t.TCPA)), 0});
  lines.push_back({labelled(IMO_Label, valid(IMO_FLAG_INDEX), printed("%ld", static_cast<long>(t.IMO))), 0});
  const char *pcReg = GetRegInfoFromMMSI(static_cast<int>(t.MMSI));
  lines.push_back(
      {labelled(Registration_Label, valid(MMSI_FLAG_INDEX) && pcReg != nullptr, pcReg != nullptr ? pcReg : ""), 0});
  lines.push_back({labelled(Call_Sign, valid(CALLSIGN_FLAG_INDEX), asText(t.CallSign, sizeof t.CallSign)), 0});
  lines.push_back(
      {labelled(Destination_Label, valid(DEST_FLAG_INDEX), asText(t.Destination, sizeof t.Destination)), 0});
  lines.push_back({labelled(Draught_Label, valid(DRAUGHT_FLAG_INDEX), printed("%f", t.Draught)), 0});
  lines.push_back({labelled(Last_Message, valid(LASTMSG_FLAG_INDEX), printed("%d", t.LastMsg)), 0});
  // The receive time's whole minutes with the target's own second.
  const S32 nReceived = static_cast<S32>(pAisInfo->ReceiveLastTime);
  char acTime[40] = "";
  T_INFO_vFormatTime(static_cast<time_t>(nReceived / 60 * 60 + t.TimeStamp_UTCsec), TRUE, TRUE, acTime, nullptr,
                     nullptr);
  lines.push_back({labelled(Time_Stamp, valid(UTCSEC_FLAG_INDEX), acTime), 0});
  for (const auto &[s, nIndent] : lines) {
    if (!addText(s, nIndent)) return;
  }
}
