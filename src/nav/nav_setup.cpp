// The navigation defaults (weak at task start, forced on a factory reset) and the registrations of the first
// and every later GPS detection.
#include "card/movinand.h"
#include "chart/chart_select.h"
#include "chart/view/chart_task_state.h"
#include "chart/info/nav_info.h"
#include "chart/setup/chart_sources.h"
#include "chart/views/chart_view.h"
#include "chart/chart3d/chart3d.h"
#include "chart/lake/chart_generic.h"
#include "draw/icon_data.h"
#include "kernel/log.h"
#include "kernel/sema.h"
#include <string>
#include <vector>
#include "nav/alarm/nav_alarm.h"
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/conf/nav_conf.h"
#include "nav/whole/nav_whole.h"
#include "nav/keys/nav_key_registration.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_simulator.h"
#include "nav/network/nav_network.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "nav/nav_update.h"
#include "nav/nav_task.h"
#include "navdata/peers/nav_peers.h"
#include "net/net_messages.h"
#include "settings/language.h"
#include "view/view.h"
#include "nav/nav_notices.h"
#include "nav/snapshot/nav_snapshot.h"
#include "nav/nav_task_internal.h"
#include "nav/nav_titles.h"
#include "nav/track_ops.h"
#include "navmgr/edit/nav_wpt_settings.h"
#include "navmgr/manager/nav_group.h"
#include "navmgr/nav_edit.h"
#include "settings/database.h"
#include "settings/model.h"
#include "sonar/history/sonar_draw.h"
#include "ui/info/navbox.h"
#include "ui/info/readout.h"
#include "ui/keys/keyboard.h"
#include "ui/menu/menu.h"
#include "util/convert.h"

namespace {

// ---- Defaults ----

void u32At(const char (&acKey)[5], U32 u32Value, U32 u32Priority, DATA_TYPE eType = D_UNKNOWN,
           const char *const *ppcName = nullptr) {
  H_DATABASE_bUpdateEverythingU32(FCID(acKey), u32Value, u32Priority, eType, ppcName, DB_NO_TIMEOUT);
}
void s32At(const char (&acKey)[5], S32 s32Value, U32 u32Priority, DATA_TYPE eType = D_UNKNOWN,
           const char *const *ppcName = nullptr) {
  H_DATABASE_bUpdateEverythingS32(FCID(acKey), s32Value, u32Priority, eType, ppcName, DB_NO_TIMEOUT);
}
void boolAt(const char (&acKey)[5], BOOLEAN bValue, U32 u32Priority, const char *const *ppcName = nullptr) {
  H_DATABASE_bUpdateEverythingBoolean(FCID(acKey), bValue, u32Priority, D_UNKNOWN, ppcName, DB_NO_TIMEOUT);
}
void floatAt(const char (&acKey)[5], float fValue, U32 u32Priority, DATA_TYPE eType) {
  H_DATABASE_bUpdateEverythingFloat(FCID(acKey), fValue, u32Priority, eType, nullptr, DB_NO_TIMEOUT);
}
// A length given in metres (international) or feet (domestic), stored in the internal unit.
float length(double dMetres, double dFeet, DATA_TYPE eType) {
  return MODEL_bDomesticModel() ? static_cast<float>(dConvertToInternal(dFeet, eType, U_FEET))
                                : static_cast<float>(dConvertToInternal(dMetres, eType, U_METRES));
}
bool existsAndValid(const char (&acKey)[5], DB_DATA_TYPE *pValue = nullptr) {
  DB_DATA_TYPE value;
  BOOLEAN bValid = FALSE;
  const bool bExists = H_DATABASE_bFetch(FCID(acKey), &value, &bValid, nullptr) && bValid;
  if (pValue != nullptr) *pValue = value;
  return bExists;
}

const ARRAY_OF_STRING_PTRS Chart_View_Name = SAME22("Chart View");
const ARRAY_OF_STRING_PTRS Birds_Eye_View_Name = SAME22("Bird's Eye View");
const ARRAY_OF_STRING_PTRS Chart_Pilot_Book_View_Name = SAME22("Chart/Pilot Book View");
const ARRAY_OF_STRING_PTRS Chart_Birds_Eye_Combo_Name = SAME22("Chart/Bird's Eye Combo View");
const ARRAY_OF_STRING_PTRS Chart_Chart_Combo_Name = SAME22("Chart/Chart Combo View");
const ARRAY_OF_STRING_PTRS Chart_Sonar_Combo_Name = SAME22("Chart/Sonar Combo View");
const ARRAY_OF_STRING_PTRS Chart_2D_Combo_Name = SAME22("Chart/2D Combo View");

// ---- GPS detection: the menu table ----

const ARRAY_OF_STRING_PTRS Off_Text = SAME22("Off");
const ARRAY_OF_STRING_PTRS On_Text = SAME22("On");
const ARRAY_OF_STRING_PTRS *const kOffOn[] = {&Off_Text, &On_Text};
const ARRAY_OF_STRING_PTRS *const kHiddenVisibleList[] = {&Hidden, &Visible};
const U32 kZeroOne[] = {0, 1};
const ARRAY_OF_STRING_PTRS Degree_Suffix = SAME22("\xBA");

#define NAV_TEXT(id, text) const ARRAY_OF_STRING_PTRS id = SAME22(text);
NAV_TEXT(Tz_HST, "HST (UTC-10)") NAV_TEXT(Tz_AKST, "AKST (UTC-9)") NAV_TEXT(Tz_PST, "PST (UTC-8)")
NAV_TEXT(Tz_MST, "MST (UTC-7)") NAV_TEXT(Tz_CST, "CST (UTC-6)") NAV_TEXT(Tz_EST, "EST (UTC-5)")
NAV_TEXT(Tz_AST, "AST (UTC-4)") NAV_TEXT(Tz_M11, "UTC-11") NAV_TEXT(Tz_NST, "NST (UTC-3:30)")
NAV_TEXT(Tz_M3, "UTC-3") NAV_TEXT(Tz_M2, "UTC-2") NAV_TEXT(Tz_M1, "UTC-1") NAV_TEXT(Tz_GMT, "GMT (UTC)")
NAV_TEXT(Tz_CET, "CET (UTC+1)") NAV_TEXT(Tz_EET, "EET (UTC+2)") NAV_TEXT(Tz_MSK, "MSK (UTC+3)")
NAV_TEXT(Tz_P330, "UTC+3:30") NAV_TEXT(Tz_P4, "UTC+4") NAV_TEXT(Tz_P430, "UTC+4:30") NAV_TEXT(Tz_P5, "UTC+5")
NAV_TEXT(Tz_P530, "UTC+5:30") NAV_TEXT(Tz_P545, "UTC+5:45") NAV_TEXT(Tz_P6, "UTC+6") NAV_TEXT(Tz_P630, "UTC+6:30")
NAV_TEXT(Tz_P7, "UTC+7") NAV_TEXT(Tz_AWST, "AWST (UTC+8)") NAV_TEXT(Tz_P9, "UTC+9")
NAV_TEXT(Tz_ACST, "ACST (UTC+9:30)") NAV_TEXT(Tz_AEST, "AEST (UTC+10)") NAV_TEXT(Tz_P11, "UTC+11")
NAV_TEXT(Tz_NFT, "NFT (UTC+11:30)") NAV_TEXT(Tz_NZST, "NZST (UTC+12)") NAV_TEXT(Tz_CHAST, "CHAST (UTC+12:45)")
NAV_TEXT(Tz_P13, "UTC+13") NAV_TEXT(Tz_P14, "UTC+14")
NAV_TEXT(Df_US, "mm/dd/yy") NAV_TEXT(Df_EU, "dd.mm.yy") NAV_TEXT(Df_ISO, "yy.mm.dd")
NAV_TEXT(Tf_12, "12-Hour") NAV_TEXT(Tf_24, "24-Hour")
NAV_TEXT(Pf_DD, "dd.ddddd\xBA") NAV_TEXT(Pf_DM, "dd\xBAmm.mmm'") NAV_TEXT(Pf_DMS, "dd\xBAmm'ss\"")
NAV_TEXT(Cp_Standard, "Standard") NAV_TEXT(Cp_Single, "Single Vector") NAV_TEXT(Cp_CogSog, "COG/SOG")
NAV_TEXT(Co_North, "North-Up") NAV_TEXT(Co_Head, "Head-Up") NAV_TEXT(Co_Course, "Course-Up")
NAV_TEXT(Nr_True, "True") NAV_TEXT(Nr_Magnetic, "Magnetic")
NAV_TEXT(Ti_1, "1 second") NAV_TEXT(Ti_5, "5 seconds") NAV_TEXT(Ti_10, "10 seconds") NAV_TEXT(Ti_15, "15 seconds")
NAV_TEXT(Ti_30, "30 seconds") NAV_TEXT(Ti_60, "60 seconds")
NAV_TEXT(Bic_Auto, "Auto") NAV_TEXT(Bic_Inland, "Inland") NAV_TEXT(Bic_Coastal, "Coastal+")
NAV_TEXT(Mb_Sd, "MMC/SD Only") NAV_TEXT(Mb_All, "All Visible")
NAV_TEXT(Dt_AG66, "Australian Geod. 1966") NAV_TEXT(Dt_AG84, "Australian Geod. 1984") NAV_TEXT(Dt_BER, "Bermuda 1957")
NAV_TEXT(Dt_CAC, "Cape Canaveral Mean") NAV_TEXT(Dt_CHA, "Chatham 1971") NAV_TEXT(Dt_EU50, "European 1950 Mean")
NAV_TEXT(Dt_EU79, "European 1979 Mean") NAV_TEXT(Dt_GD49, "Geodetic Datum 1949") NAV_TEXT(Dt_IRL, "Ireland 1965")
NAV_TEXT(Dt_LC5, "L.C. 5 Astro 1961") NAV_TEXT(Dt_NAAK, "N American 1927 Alaska")
NAV_TEXT(Dt_NABA, "N American 1927 Bahamas") NAV_TEXT(Dt_NACA, "N American 1927 Canada")
NAV_TEXT(Dt_NACN, "N American 1927 Canal") NAV_TEXT(Dt_NACR, "N American 1927 Carrib.")
NAV_TEXT(Dt_NACE, "N American 1927 Central") NAV_TEXT(Dt_NACU, "N American 1927 Cuba")
NAV_TEXT(Dt_NAGR, "N American 1927 Grnland") NAV_TEXT(Dt_NAME, "N American 1927 Mean")
NAV_TEXT(Dt_NAMX, "N American 1927 Mexico") NAV_TEXT(Dt_NASS, "N American 1927 San Salv.")
NAV_TEXT(Dt_NA83, "N American 1983") NAV_TEXT(Dt_OHW, "Old Hawaiian Mean") NAV_TEXT(Dt_OSGB, "Ord. Surv. Gr. Brit. 36")
NAV_TEXT(Dt_PR, "Puerto Rico") NAV_TEXT(Dt_ROM, "Rome 1940") NAV_TEXT(Dt_SA69, "S American 1969 Mean")
NAV_TEXT(Dt_CH03, "Swiss CH 1903") NAV_TEXT(Dt_TOK, "Tokyo Mean") NAV_TEXT(Dt_WGS, "WGS 84 (Default)")
#undef NAV_TEXT

const ARRAY_OF_STRING_PTRS *const kDomesticZones[] = {&Tz_HST, &Tz_AKST, &Tz_PST, &Tz_MST, &Tz_CST, &Tz_EST, &Tz_AST};
const U32 kDomesticZoneMinutes[] = {static_cast<U32>(-600), static_cast<U32>(-540), static_cast<U32>(-480),
                                    static_cast<U32>(-420), static_cast<U32>(-360), static_cast<U32>(-300),
                                    static_cast<U32>(-240)};
const ARRAY_OF_STRING_PTRS *const kInternationalZones[] = {
    &Tz_M11,  &Tz_HST,  &Tz_AKST, &Tz_PST, &Tz_MST,  &Tz_CST, &Tz_EST,  &Tz_AST,  &Tz_NST,  &Tz_M3,  &Tz_M2,  &Tz_M1,
    &Tz_GMT,  &Tz_CET,  &Tz_EET,  &Tz_MSK, &Tz_P330, &Tz_P4,  &Tz_P430, &Tz_P5,   &Tz_P530, &Tz_P545, &Tz_P6, &Tz_P630,
    &Tz_P7,   &Tz_AWST, &Tz_P9,   &Tz_ACST, &Tz_AEST, &Tz_P11, &Tz_NFT, &Tz_NZST, &Tz_CHAST, &Tz_P13, &Tz_P14};
constexpr U32 minutes(S32 s32) { return static_cast<U32>(s32); }
const U32 kInternationalZoneMinutes[] = {
    minutes(-660), minutes(-600), minutes(-540), minutes(-480), minutes(-420), minutes(-360), minutes(-300),
    minutes(-240), minutes(-210), minutes(-180), minutes(-120), minutes(-60), 0, 60, 120, 180, 210, 240, 270, 300,
    330, 345, 360, 390, 420, 480, 540, 570, 600, 660, 690, 720, 765, 780, 840};
static_assert(sizeof kInternationalZones / sizeof kInternationalZones[0] == 35, "35 international zones");
static_assert(sizeof kInternationalZoneMinutes / sizeof kInternationalZoneMinutes[0] == 35, "a value per zone");

const ARRAY_OF_STRING_PTRS *const kDateFormats[] = {&Df_US, &Df_EU, &Df_ISO};
const U32 kDateFormatValues[] = {0, 1, 2};
const ARRAY_OF_STRING_PTRS *const kTimeFormats[] = {&Tf_12, &Tf_24};
const U32 kTimeFormatValues[] = {3, 4};
const ARRAY_OF_STRING_PTRS *const kPositionFormats[] = {&Pf_DD, &Pf_DM, &Pf_DMS};
const U32 kPositionFormatValues[] = {5, 6, 7};
const ARRAY_OF_STRING_PTRS *const kDatums[] = {
    &Dt_AG66, &Dt_AG84, &Dt_BER, &Dt_CAC, &Dt_CHA, &Dt_EU50, &Dt_EU79, &Dt_GD49, &Dt_IRL, &Dt_LC5,
    &Dt_NAAK, &Dt_NABA, &Dt_NACA, &Dt_NACN, &Dt_NACR, &Dt_NACE, &Dt_NACU, &Dt_NAGR, &Dt_NAME, &Dt_NAMX,
    &Dt_NASS, &Dt_NA83, &Dt_OHW, &Dt_OSGB, &Dt_PR, &Dt_ROM, &Dt_SA69, &Dt_CH03, &Dt_TOK, &Dt_WGS};
const U32 kDatumValues[] = {7, 8, 10, 11, 1, 2, 3, 12, 4, 13, 14, 15, 16, 17, 18,
                            19, 20, 21, 22, 23, 24, 25, 26, 5, 27, 6, 28, 9, 29, 0};
static_assert(sizeof kDatums / sizeof kDatums[0] == 30 && sizeof kDatumValues / sizeof kDatumValues[0] == 30,
              "30 datums");
const ARRAY_OF_STRING_PTRS *const kProjection[] = {&Hidden, &Cp_Standard, &Cp_Single, &Cp_CogSog};
const U32 kProjectionValues[] = {0, 1, 2, 3};
const ARRAY_OF_STRING_PTRS *const kOrientation[] = {&Co_North, &Co_Head, &Co_Course};
const U32 kOrientationValues[] = {0, 1, 2};
const ARRAY_OF_STRING_PTRS *const kNorthReference[] = {&Nr_True, &Nr_Magnetic};
const U32 kNorthReferenceValues[] = {30, 31};
const ARRAY_OF_STRING_PTRS *const kIntervals[] = {&Ti_1, &Ti_5, &Ti_10, &Ti_15, &Ti_30, &Ti_60};
const U32 kIntervalValues[] = {1, 5, 10, 15, 30, 60};
const ARRAY_OF_STRING_PTRS *const kBicChoices[] = {&Bic_Auto, &Bic_Inland, &Bic_Coastal};
const U32 kBicValues[] = {0, 1, 2};
const ARRAY_OF_STRING_PTRS *const kMapBorders[] = {&Hidden, &Mb_Sd, &Mb_All};
const U32 kMapBorderValues[] = {0, 1, 2};
const ARRAY_OF_STRING_PTRS *const kChartCards[] = {&Left_Chart_Card, &Right_Chart_Card};

// A limits table ends with its U_NONE row, which the menu task reads for every other unit; here it keeps the
// same figures.
const MENU_LIMITS kOffsetSpeed[] = {{U_KPH, 8.0f, 95.0f, 1.0f}, {U_NONE, 8.0f, 95.0f, 1.0f}};
const MENU_LIMITS kAlarmLimits[] = {{U_METRES, 0.0f, 1000.0f, 10.0f}, {U_NONE, 0.0f, 1000.0f, 10.0f}};
const MENU_LIMITS kGridRotation[] = {{U_NONE, 0.0f, 89.0f, 1.0f}};
const MENU_LIMITS kCastingRings[] = {{U_METRES, 0.0f, 50.0f, 1.0f}, {U_NONE, 0.0f, 50.0f, 1.0f}};
const MENU_LIMITS kTrackColorRange[] = {{U_METRES, 20.0f, 1000.0f, 20.0f}, {U_NONE, 20.0f, 1000.0f, 20.0f}};
const MENU_LIMITS kTrackMinDistance[] = {{U_METRES, 1.0f, 100.0f, 1.0f}, {U_NONE, 1.0f, 100.0f, 1.0f}};
const MENU_LIMITS kShadedDepth[] = {{U_METRES, 0.0f, 60.0f, 1.0f}, {U_NONE, 0.0f, 60.0f, 1.0f}};
const MENU_LIMITS kDepthColors[] = {{U_NONE, 0.0f, 10.0f, 1.0f}};
const MENU_LIMITS kHighlightDepth[] = {{U_METRES, 0.0f, 260.0f, 0.25f}, {U_NONE, 0.0f, 260.0f, 0.25f}};
const MENU_LIMITS kHighlightRange[] = {{U_METRES, 0.0f, 20.0f, 0.25f}, {U_NONE, 0.0f, 20.0f, 0.25f}};
const MENU_LIMITS kLakeLevel[] = {{U_METRES, -60.0f, 10.0f, 0.25f}, {U_NONE, -60.0f, 10.0f, 0.25f}};
const MENU_LIMITS kSafetyDepth[] = {{U_METRES, 0.0f, 10.0f, 0.25f}, {U_NONE, 0.0f, 10.0f, 0.25f}};

void selector(MENU_TITLE pTitle, MENU_TITLE pTab, MENU_PRIORITY id, const char (&acKey)[5], U32 u32Count,
              MENU_TITLE_LIST pChoices, const U32 *pValues, MENU_USER_LEVEL level) {
  U_MENU_bRegisterMainSelectorMenu(pTitle, pTab, id, FCID(acKey), u32Count, pChoices, pValues, level);
}
void slider(MENU_TITLE pTitle, MENU_TITLE pTab, MENU_PRIORITY id, const char (&acKey)[5], const MENU_LIMITS *pLimits,
            MENU_TITLE pLeft, MENU_TITLE pSuffix, MENU_USER_LEVEL level) {
  U_MENU_bRegisterMainSliderMenu(pTitle, pTab, id, FCID(acKey), pLimits, pLeft, nullptr, pSuffix, level);
}

void registerMenuTable(void) {
  const bool bDomestic = MODEL_bDomesticModel();
  selector(&Auto_Zoom, &Chart, MENU_AUTO_ZOOM, "SAZM", 2, kOffOn, kZeroOne, M_ADVANCED);
  selector(&Auto_Range, &Chart, MENU_AUTO_RANGE, "SARS", 2, kOffOn, kZeroOne, M_ADVANCED);
  selector(&Vessel_Offset, &Chart, MENU_VESSEL_OFFSET, "SVOS", 2, kOffOn, kZeroOne, M_ADVANCED);
  slider(&Offset_Speed, &Chart, MENU_OFFSET_SPEED, "SNOS", kOffsetSpeed, nullptr, nullptr, M_ADVANCED);
  if (bDomestic) {
    selector(&Local_Time_Zone, &Setup, MENU_TIME_ZONE, "SLTZ", 7, kDomesticZones, kDomesticZoneMinutes, M_ADVANCED);
  } else {
    selector(&Local_Time_Zone, &Setup, MENU_TIME_ZONE, "SLTZ", 35, kInternationalZones, kInternationalZoneMinutes,
             M_ADVANCED);
    selector(&Date_Format, &Setup, MENU_DATE_FORMAT, "SIDF", 3, kDateFormats, kDateFormatValues, M_ADVANCED);
    selector(&Time_Format, &Setup, MENU_TIME_FORMAT, "SITF", 2, kTimeFormats, kTimeFormatValues, M_ADVANCED);
  }
  selector(&Daylight_Saving_Time, &Setup, MENU_DST, "SDST", 2, kOffOn, kZeroOne, M_ADVANCED);
  selector(&Position_Format, &Setup, MENU_POSITION_FORMAT, "SIPF", 3, kPositionFormats, kPositionFormatValues,
           M_ADVANCED);
  slider(&Off_Course_Alarm, &Alarms, MENU_OFF_COURSE_ALARM, "SNAO", kAlarmLimits, &Off_Text, nullptr, M_BASIC);
  slider(&Arrival_Alarm, &Alarms, MENU_ARRIVAL_ALARM, "SNAA", kAlarmLimits, &Off_Text, nullptr, M_BASIC);
  slider(&Drift_Alarm, &Alarms, MENU_DRIFT_ALARM, "CNDA", kAlarmLimits, &Off_Text, nullptr, M_BASIC);
  U_MENU_bRegisterMainActionMenu(&Saved_Tracks_Defaults, &Nav, MENU_TRACKS, T_NAV_vTrackDefaults, FALSE, M_BASIC);
  U_MENU_bRegisterMainActionMenu(&Waypoints_Routes_Tracks, &Nav, MENU_WAYPOINTS_ROUTES_TRACKS, T_NAV_GROUP_vSetup,
                                 FALSE, M_BASIC);
  U_MENU_bRegisterMainActionMenu(&Waypoint_Settings, &Nav, MENU_WAYPOINT_SETTINGS,
                                 T_NAV_GROUP_vWaypointSettings_Setup, FALSE, M_BASIC);
  NAV_vRegisterCurrentTrackList(TRUE);
  selector(&Map_Datum, &Nav, MENU_MAP_DATUM, "SDTM", 30, kDatums, kDatumValues, M_ADVANCED);
  selector(&Course_Projection_Line, &Nav, MENU_COURSE_PROJECTION_LINE, "SCCP", 4, kProjection, kProjectionValues,
           M_BASIC);
  selector(&View_Outline_3D, &Nav, MENU_3D_VIEW_OUTLINE, "SPVO", 2, kHiddenVisibleList, kZeroOne, M_BASIC);
  U_MENU_bUnregisterMainMenuItem(&Waypoints, &Nav);
  U_MENU_bUnregisterMainMenuItem(&Routes, &Nav);
  slider(&Trolling_Grid_Rotation, &Nav, MENU_GRID_ROTATION, "SNGA", kGridRotation, nullptr, &Degree_Suffix, M_BASIC);
  selector(&Continuous_Navigation_Mode, &Nav, MENU_CONT_NAV_MODE, "SNCM", 2, kOffOn, kZeroOne, M_BASIC);
  slider(&Casting_Rings, &Nav, MENU_CASTING_RINGS, "SNCR", kCastingRings, &Off_Text, nullptr, M_BASIC);
  selector(&North_Up_Indicator, &Nav, MENU_NORTH_UP_INDICATOR, "SNUP", 2, kOffOn, kZeroOne, M_BASIC);
  selector(&Chart_Orientation, &Nav, MENU_CHART_ORIENTATION, "SCOR", 3, kOrientation, kOrientationValues, M_BASIC);
  selector(&North_Reference, &Nav, MENU_NORTH_REFERENCE, "SUHD", 2, kNorthReference, kNorthReferenceValues, M_BASIC);
  selector(&Trackpoint_Interval, &Nav, MENU_TRACKPOINT_INTERVAL, "SNTI", 6, kIntervals, kIntervalValues, M_BASIC);
  slider(&Track_Color_Range, &Nav, MENU_TRACK_COLOR_BY_DEPTH_RANGE, "SNTN", kTrackColorRange, nullptr, nullptr,
         M_BASIC);
  slider(&Track_Min_Distance, &Nav, MENU_TRACK_MIN_DISTANCE, "SNTD", kTrackMinDistance, nullptr, nullptr, M_ADVANCED);
  selector(&Waypoint_Proximity_Flags, &Nav, MENU_WAYPOINT_PROXIMITY, "SNWP", 2, kHiddenVisibleList, kZeroOne,
           M_ADVANCED);
  selector(&Waypoint_Decluttering, &Nav, MENU_WAYPOINT_DECLUTTERING, "SNWD", 2, kOffOn, kZeroOne, M_ADVANCED);
}

void registerChartMenus(bool bLake) {
  NAV_TASK_STATE &s = NAV_state();
  if (bLake) {
    U_MENU_bUnregisterMainMenuItem(&Shaded_Depth, &Chart);
  } else {
    slider(&Shaded_Depth, &Chart, MENU_SHADED_DEPTH, "SCSD", kShadedDepth, &Off_Text, nullptr, M_BASIC);
  }
  T_NAV_vRegisterChartDetailMenuItem();
  if (U_MOVINAND_eGetMovinandState(0) == MOVINAND_STATE_BIC) {
    selector(&BIC_Chart_Preference, &Chart, MENU_BIC_CHART_PREFERENCE, "SCNP", 3, kBicChoices, kBicValues, M_BASIC);
  }
  if (!bLake) {
    selector(&Map_Borders, &Chart, MENU_MAP_BORDERS, "SCMB", 3, kMapBorders, kMapBorderValues, M_BASIC);
    selector(&Lat_Lon_Grid, &Chart, MENU_LAT_LON_GRID, "SCLG", 2, kHiddenVisibleList, kZeroOne, M_BASIC);
    selector(&Spot_Soundings, &Chart, MENU_SPOT_SOUNDINGS, "SCSS", 2, kHiddenVisibleList, kZeroOne, M_BASIC);
    selector(&Navaids_on_Birds_Eye_View, &Chart, MENU_NAVAIDS_ON_BIRDS_EYE_VIEW, "SCSN", 2, kHiddenVisibleList,
             kZeroOne, M_BASIC);
    U_MENU_bRegisterMainActionMenu(&Set_Simulation_Position, &Chart, MENU_SET_SIMULATION_POSITION,
                                   T_NAV_vSetBoatSimulationStartPosition, TRUE, M_ADVANCED);
    for (MENU_TITLE pTitle : {&Lake_List, &Depth_Colors, &Contour_Lines, &Depth_Highlight, &Depth_Highlight_Range,
                              &Water_Level_Offset, &Shallow_Water_Highlight, &Base_Layer, &Overlay,
                              &Overlay_Transparency}) {
      U_MENU_bUnregisterMainMenuItem(pTitle, &Chart);
    }
    s.bRegisteredMainMenu = FALSE;
    for (MENU_TITLE pTitle : {&Overlay_Transparency, &Overlay, &Base_Layer}) {
      U_MENU_bUnregisterHotMenuItem(pTitle, CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
    }
    s.bRegisteredZephrinMenu = FALSE;
    U_MENU_bUnregisterHotMenuItem(&Chart_Card, CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
    S32 s32Lat = 0, s32Lon = 0;
    const bool bBoth = H_DATABASE_bFetchS32(FCID("SCOT"), &s32Lat, nullptr, nullptr) &&
                       H_DATABASE_bFetchS32(FCID("SCON"), &s32Lon, nullptr, nullptr);
    if (bBoth && (s32Lat != 0 || s32Lon != 0)) {
      U_MENU_bUnregisterMainMenuItem(&Set_Map_Offset, &Chart);
      U_MENU_bRegisterMainActionMenu(&Clear_Map_Offset, &Chart, MENU_MAP_OFFSET, T_NAV_vClearMapOffset, TRUE,
                                     M_ADVANCED);
    } else {
      U_MENU_bUnregisterMainMenuItem(&Clear_Map_Offset, &Chart);
      U_MENU_bRegisterMainActionMenu(&Set_Map_Offset, &Chart, MENU_MAP_OFFSET, T_NAV_vSetMapOffset, TRUE, M_ADVANCED);
    }
    return;
  }
  selector(&Lat_Lon_Grid, &Chart, MENU_LAT_LON_GRID, "SCLG", 2, kHiddenVisibleList, kZeroOne, M_BASIC);
  selector(&Navaids_on_Birds_Eye_View, &Chart, MENU_NAVAIDS_ON_BIRDS_EYE_VIEW, "SCSN", 2, kHiddenVisibleList,
           kZeroOne, M_BASIC);
  U_MENU_bRegisterMainActionMenu(&Set_Simulation_Position, &Chart, MENU_SET_SIMULATION_POSITION,
                                 T_NAV_vSetBoatSimulationStartPosition, TRUE, M_ADVANCED);
  const U32 u32F0 = T_CHART_vGetMappelinMask(0), u32F1 = T_CHART_vGetMappelinMask(1);
  const bool bBase0 = U_CHART_GENERIC_bIsLakeChartCard(0), bBase1 = U_CHART_GENERIC_bIsLakeChartCard(1);
  if ((bBase0 && bBase1) || (u32F0 != 0 && bBase1) || (u32F1 != 0 && bBase0)) {
    U_MENU_bRegisterHotSelectorMenu(&Chart_Card, &ChartCard_icon, MENU_SELECT_QT_CHART_CARD, FCID("CACR"), 2,
                                    kChartCards, kZeroOne, M_BASIC, CHART_PLUS_CHART_VIEW_PRIORITY,
                                    SPLIT_RIGHT_WINDOW);
  }
  if (u32F0 != 0 || u32F1 != 0) {
    T_NAV_vRegisterBaseChartMenuItem(u32F0, u32F1, FALSE);
    T_NAV_vRegisterOverlayChartMenuItem(u32F0, u32F1, FALSE);
    T_NAV_vRegisterBaseChartMenuItem(u32F0, u32F1, TRUE);
    T_NAV_vRegisterOverlayChartMenuItem(u32F0, u32F1, TRUE);
  }
  if (U_CHART_GENERIC_nLakeListGetNumberOfRecords() > 0) {
    U_MENU_bRegisterMainActionMenu(&Lake_List, &Chart, MENU_CHART_LOCATIONS, T_NAV_vSelectLakeListToCursorTo, FALSE,
                                   M_BASIC);
  }
  slider(&Depth_Colors, &Chart, MENU_DEPTH_COLORS, "SCDC", kDepthColors, &Off_Text, nullptr, M_BASIC);
  selector(&Contour_Lines, &Chart, MENU_CONTOUR_LINES, "SCCL", 2, kHiddenVisibleList, kZeroOne, M_BASIC);
  slider(&Depth_Highlight, &Chart, MENU_HIGHLIGHT_DEPTH, "SCHD", kHighlightDepth, &Off_Text, nullptr, M_BASIC);
  slider(&Depth_Highlight_Range, &Chart, MENU_HIGHLIGHT_DEPTH_RANGE, "SCHR", kHighlightRange, nullptr, nullptr,
         M_BASIC);
  slider(&Water_Level_Offset, &Chart, MENU_LAKE_LEVEL_OFFSET, "SCLO", kLakeLevel, nullptr, nullptr, M_BASIC);
  slider(&Shallow_Water_Highlight, &Chart, MENU_SAFETY_DEPTH, "SCHZ", kSafetyDepth, nullptr, nullptr, M_BASIC);
  U_MENU_bUnregisterMainMenuItem(&Set_Map_Offset, &Chart);
  U_MENU_bUnregisterMainMenuItem(&Clear_Map_Offset, &Chart);
}

const ARRAY_OF_STRING_PTRS Course_Name = SAME22("Course");
const ARRAY_OF_STRING_PTRS Position_Name = SAME22("Position");
const ARRAY_OF_STRING_PTRS Time_Date_Name = SAME22("Time+Date");
const ARRAY_OF_STRING_PTRS Time_Name = SAME22("Time");
const ARRAY_OF_STRING_PTRS Timer_Name = SAME22("Timer");
const ARRAY_OF_STRING_PTRS TTG_Name = SAME22("TTG");

void infoBoxItem(const char (&acKey)[5], const char (&acShows)[5], const char *const *ppcName) {
  u32At(acKey, FCID(acShows), P_NORMAL, D_FCID, ppcName);
}
void infoBoxRender(const char (&acKey)[5], INFOBOX_RENDER_FUNCTION *pfn, const char *const *ppcName) {
  H_DATABASE_bUpdateEverythingVoidPointer(FCID(acKey), reinterpret_cast<void *>(pfn), P_NORMAL, D_POINTER, ppcName,
                                          DB_NO_TIMEOUT);
}

void registerInfoBoxItems(void) {
  infoBoxItem("BHDG", "IHDG", Course_Name);
  infoBoxRender("BPOS", IBRF_vRenderPositionInfoBox, Position_Name);
  infoBoxRender("BTIM", IBRF_vRenderTimeDateInfoBox, Time_Date_Name);
  infoBoxRender("BTMO", IBRF_vRenderTimeOnlyInfoBox, Time_Name);
  s32At("ITAW", 0, P_NORMAL, D_TIME);
  infoBoxItem("BTAW", "ITAW", Timer_Name);
  floatAt("IXTE", 0.0f, P_NORMAL, D_DISTANCE);
  floatAt("IBRG", 0.0f, P_NORMAL, D_HEADING);
  floatAt("IVMG", 0.0f, P_NORMAL, D_SPEED);
  s32At("ITTG", -1, P_NORMAL, D_TIME);
  infoBoxItem("BTTG", "ITTG", TTG_Name);
  infoBoxItem("QTTG", "ITTG", TTG_Name);
  infoBoxItem("BBRG", "IBRG", nullptr);
  infoBoxRender("BCTD", IBRF_vRenderCrossTrackOverErrorDistanceToGoInfoBox, nullptr);
  infoBoxRender("BTSP", IBRF_vRenderTimeToGoOverSpeedInfoBox, nullptr);
  infoBoxItem("BTTG", "ITTG", nullptr);
  infoBoxItem("BXTE", "IXTE", nullptr);
  infoBoxItem("BDTG", "IDTG", nullptr);
  L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
}

void layer(DRAW_FUNCTION *pfn, LAYER_ID view, const char (&acKey)[5]) {
  U_VIEW_bRegisterLayer(pfn, view, USED_BY_NONE, 0, FCID(acKey), TRUE, &Playback_Title, &Simulation_Title,
                        &Simulation_Title);
}
void split(DRAW_FUNCTION *pfn, LAYER_ID view, SPLIT_WINDOW_TYPE side, const char (&acKey)[5],
           const char (&acSplit)[5]) {
  U_VIEW_bRegisterLayerSplit(pfn, view, USED_BY_NONE, 0, FCID(acKey), TRUE, &Playback_Title, &Simulation_Title,
                             &Simulation_Title, side, FCID(acSplit));
}

void registerViews(bool bLake) {
  layer(T_CHART_vDrawChartView, CHART_VIEW_PRIORITY, "SVNA");
  layer(T_CHART_3D_vDrawSummit, BIRDS_EYE_VIEW_PRIORITY, "SVHI");
  if (bLake) {
    U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
    U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
  } else {
    split(T_CHART_3D_vDrawSummit, CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, "SVCB", "SZCB");
    split(T_CHART_vDrawChartView, CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, "SVCB", "SZCB");
  }
  split(T_CHART_vDrawChartView, CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, "SVCC", "SZCC");
  split(T_CHART_vDrawChartView, CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, "SVCC", "SZCC");
  BOOLEAN bSonar = FALSE;
  if (H_DATABASE_bFetchBoolean(FCID("ISEN"), &bSonar, nullptr, nullptr) && bSonar) {
    U32 u32Yst1 = 0, u32Yst3 = 0;
    H_DATABASE_bFetchU32(FCID("YST1"), &u32Yst1, nullptr, nullptr);
    H_DATABASE_bFetchU32(FCID("YST3"), &u32Yst3, nullptr, nullptr);
    T_NAV_vEnableSonar2DDisplays(u32Yst1 != 0);
    T_NAV_vEnableSonarAdvancedDisplays(u32Yst3 != 0, u32Yst3);
  }
  DRAW_FUNCTION *const pfnInfo = T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView;
  U_VIEW_bRegisterLayer(pfnInfo, INFO_CHART_LAYER, CHART_VIEW_PRIORITY, 0, 0, TRUE, nullptr, nullptr, nullptr);
  U_VIEW_bRegisterLayer(pfnInfo, INFO_CHART_2D_LAYER, CHART_PLUS_2D_VIEW_PRIORITY, 0x8C8C56, 0, TRUE, nullptr, nullptr,
                        nullptr);
  U_VIEW_bRegisterLayer(pfnInfo, INFO_CHART_BIRDS_EYE_LAYER, CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, 0, 0, TRUE, nullptr,
                        nullptr, nullptr);
  U_VIEW_bRegisterLayer(pfnInfo, INFO_CHART_CHART_LAYER, CHART_PLUS_CHART_VIEW_PRIORITY, 0, 0, TRUE, nullptr, nullptr,
                        nullptr);
  U_VIEW_bRegisterLayer(T_NAV_INFOBOX_vDrawInfoLayer_Instrumentation_BigDigitsViews, INFO_BIRDS_EYE_LAYER,
                        BIRDS_EYE_VIEW_PRIORITY, 0, 0, TRUE, nullptr, nullptr, nullptr);
}

}  // namespace

void T_NAV_vEnableSonar2DDisplays(BOOLEAN bEnable) {
  NAV_TASK_STATE &s = NAV_state();
  if (bEnable && !s.bComboViewRegistered) {
    split(T_N_HISTORY_vDrawSonarSplit, CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, "SVCO", "SZCO");
    split(T_CHART_vDrawChartView, CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, "SVCO", "SZCO");
    s.bComboViewRegistered = TRUE;
  } else if (!bEnable && s.bComboViewRegistered) {
    U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
    U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
    s.bComboViewRegistered = FALSE;
  }
}

void T_NAV_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults) {
  NAV_TASK_STATE &s = NAV_state();
  const U32 P = bForceFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
  if (bForceFactoryDefaults) {
    H_DATABASE_bUpdateValueU32(FCID("SWDI"), 0, P_NORMAL);
    H_DATABASE_bUpdateValueBoolean(FCID("STOS"), FALSE, P_NORMAL);
  }
  u32At("SUHD", U_DEG_TRUE, P, D_UNITS);
  u32At("SCOR", 0, P);
  s32At("SNTI", 1, P, D_TIME);
  floatAt("SNTN", length(20.0, 50.0, D_DEPTH), P, D_DEPTH);
  floatAt("SNTD", length(5.0, 16.0, D_DISTANCE), P, D_DISTANCE);
  floatAt("SNCR", 0.0f, P, D_DISTANCE);
  boolAt("SNWP", FALSE, P);
  boolAt("SNWD", TRUE, P);
  u32At("SSCW", 266, P);
  u32At("SSDW", 266, P);
  floatAt("SNAO", length(100.0, 300.0, D_DISTANCE), P, D_DISTANCE);
  floatAt("SNAA", length(50.0, 150.0, D_DISTANCE), P, D_DISTANCE);
  floatAt("CNDA", 0.0f, P, D_DISTANCE);
  u32At("SDTM", 0, P);
  u32At("SCCP", 1, P);
  boolAt("SPVO", TRUE, P);
  floatAt("SNGA", 0.0f, P, D_FLOAT);
  u32At("ITWP", 0xFFFF, P, D_WAYPOINT);
  u32At("IGWP", 0xFFFF, P, D_WAYPOINT);
  boolAt("SNCM", FALSE, P);
  boolAt("SNUP", FALSE, P);

  constexpr float kOffsetSpeed = 2.2352045f;  // 5 mph
  DB_DATA_TYPE value;
  if (!bForceFactoryDefaults && existsAndValid("SNOS", &value)) {
    floatAt("SNOS", value.fVal, P, D_SPEED);
  } else {
    floatAt("SNOS", kOffsetSpeed, P, D_SPEED);
  }
  if (bForceFactoryDefaults || !existsAndValid("SVOS")) u32At("SVOS", 0, P_NORMAL);
  if (bForceFactoryDefaults || !existsAndValid("SAZM")) boolAt("SAZM", FALSE, P_NORMAL);
  if (bForceFactoryDefaults || !existsAndValid("SARS")) boolAt("SARS", FALSE, P_NORMAL);

  boolAt("SDST", FALSE, P);
  s32At("SLTZ", -300, P);
  u32At("SIDF", 0, P);
  u32At("SITF", 3, P);
  u32At("SIPF", 6, P);
  s32At("SNBS", 18, P);
  s32At("SNCS", 17, P);
  s32At("SNCL", 17, P);
  s32At("SNCW", 17, P);
  s32At("INCN", 16, P_DEFAULT_SETTING);

  U32 u32State = 0;
  const bool bState = H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr);
  const U32 uStart = bForceFactoryDefaults && bState && u32State != 6 ? P_NORMAL : P_DEFAULT_SETTING;
  S32 s32Lat = 6532084, s32Lon = -117220;
  if (MODEL_bDomesticModel()) {
    const bool bIsobrix = U_MOVINAND_eGetMovinandState(0) == MOVINAND_STATE_ISOBRIX;
    s32Lat = bIsobrix ? 4030779 : 2944465;
    s32Lon = bIsobrix ? -9350309 : -8930670;
  }
  s32At("SNLT", s32Lat, uStart, D_POSITION_LAT_MM);
  s32At("SNLN", s32Lon, uStart, D_POSITION_LON_MM);

  u32At("SNTV", 0xFFFFFFFF, P);
  u32At("SNV2", 0xFFFFFFFF, P);
  for (const char *pcKey : {"SNS1", "SNS2", "SNS3", "SNS4", "SNS5", "SNS6", "SNS7", "SNS8", "SNC1", "SNC2", "SNC3",
                            "SNC4", "SNC5", "SNC6", "SNC7", "SNC8", "SNRC", "SNDC", "SNDS"}) {
    u32At(*reinterpret_cast<const char(*)[5]>(pcKey), 0, P);
  }
  u32At("SNDV", 0xFFFFFFFF, P);
  u32At("SNCC", 7, P);
  u32At("SNCP", 3, P);
  boolAt("IPEN", FALSE, P_DEFAULT_SETTING);
  boolAt("IPPB", FALSE, P_DEFAULT_SETTING);
  u32At("SPOT", 60, P);
  u32At("SPVT", 1, P);
  u32At("SPCO", 0, P);
  boolAt("SP3E", TRUE, P);
  boolAt("SP23", FALSE, P);
  boolAt("SP3O", TRUE, P);
  boolAt("SPNI", FALSE, P);
  boolAt("SPRG", FALSE, P);
  boolAt("SPRB", FALSE, P);

  T_NAV_CONF_vReset();
  T_NAV_EDIT_vReset(P);
  T_NAV_GROUP_vReset(P);
  s.pEndNavigationComplete = nullptr;
  T_NAV_vEndNavigationNow();
  if (s.pAutoZoom != nullptr) L_TIMER_Start(s.pAutoZoom, 5000, 0, SEMA_NAVI_AUTOZOOM_RESTORE);
  NAV_vSetMOBWaypoint(0xFFFF);
  H_DATABASE_bUpdateValueU32(FCID("IGWP"), 0xFFFF, P_NORMAL);
  NAV_vRemoveFromNavViews(&Remove_Grid);
  H_DATABASE_bUpdateValueU32(FCID("ITWP"), 0xFFFF, P_NORMAL);
  NAV_vRemoveFromNavViews(&Remove_Target);

  boolAt("SVNA", TRUE, P, Chart_View_Name);
  boolAt("SVHI", TRUE, P, Birds_Eye_View_Name);
  boolAt("SVCH", FALSE, P, Chart_Pilot_Book_View_Name);
  s32At("SZCH", 50, P, D_UNKNOWN, Chart_Pilot_Book_View_Name);
  boolAt("SVCB", TRUE, P, Chart_Birds_Eye_Combo_Name);
  s32At("SZCB", 50, P, D_UNKNOWN, Chart_Birds_Eye_Combo_Name);
  boolAt("SVCC", TRUE, P, Chart_Chart_Combo_Name);
  s32At("SZCC", 50, P, D_UNKNOWN, Chart_Chart_Combo_Name);
  boolAt("SVCO", TRUE, P, Chart_Sonar_Combo_Name);
  s32At("SZCO", 40, P, D_UNKNOWN, Chart_2D_Combo_Name);

  for (const char *pcKey : {"OSXS", "OSYS", "OSXL", "OSYL", "KSMC", "KSLC"}) {
    H_DATABASE_bUpdateValueFloat(FCID(*reinterpret_cast<const char(*)[5]>(pcKey)), 0.0f, P_NORMAL);
  }
  for (const char *pcKey : {"KZMC", "KZLC", "KTMC", "KTLC"}) {
    H_DATABASE_bUpdateValueU32(FCID(*reinterpret_cast<const char(*)[5]>(pcKey)), 0, P_NORMAL);
  }
  T_NAV_INFO_vReset(P);

  if (s.bTrackEnable) {
    boolAt("CTRE", TRUE, P_NORMAL);
  } else {
    T_NAV_vStartTrack();
  }
}

void T_NAV_vHandleGPSDetected(void) {
  NAV_TASK_STATE &s = NAV_state();
  s.bGPSDetected = TRUE;
  for (const char *pcKey : {"ISEN", "YST1", "YST2", "YST3"}) {
    H_DATABASE_bRegisterForDataWithConditions(FCID(*reinterpret_cast<const char(*)[5]>(pcKey)), M_NAV, TRUE, FALSE,
                                              FALSE);
  }
  for (const char *pcKey : {"YST4", "ELPM", "ENPM"}) {
    H_DATABASE_bRegisterForDataWithConditions(FCID(*reinterpret_cast<const char(*)[5]>(pcKey)), M_NAV, TRUE, FALSE,
                                              TRUE);
  }
  for (const VIEW_AND_SPLIT &v : s_aNavViews) {
    U_MENU_bRegisterZephrinMenu(v.eView, v.eSplit);
    if (s.bTrackEnable) NAV_vRegisterTrackQuickItems(v);
    const bool bBirdsEye = v.eView == BIRDS_EYE_VIEW_PRIORITY ||
                           (v.eView == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY && v.eSplit == SPLIT_LEFT_WINDOW);
    if (!bBirdsEye) {
      U_MENU_bRegisterHotActionMenu(&Chart_Declutter, &ChartDeClutter_icon, MENU_CHART_DECLUTTER,
                                    T_CHART_vChartDeclutter, FALSE, M_ADVANCED, v.eView, v.eSplit);
    }
  }
  T_NAV_vUpdateCursorToWaypointMenuRegistration();
  if (!s.bNavAndChartTabsRegistered) {
    U_MENU_bRegisterTab(&Nav, NAV_TAB_PRIORITY, &Navtab_icon, M_BASIC);
    U_MENU_bRegisterTab(&Chart, CHART_TAB_PRIORITY, &ChartTab_icon, M_BASIC);
    T_CHART_vCallRegisterChartSelectMenuItem();
  }
  registerMenuTable();
  U32 u32Source = 0;
  BOOLEAN bValid = FALSE;
  const bool bLake = H_DATABASE_bFetchU32(FCID("IPCS"), &u32Source, &bValid, nullptr) && bValid && u32Source == 1;
  registerChartMenus(bLake);
  registerInfoBoxItems();
  registerViews(bLake);
  U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_MARK | KEY_BIT_GOTO, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                           REGISTER_EXCLUSIVE);
  if (s.pUpdateTimer == nullptr) {
    s.pUpdateTimer = L_TIMER_Start(nullptr, 1000, 1000, SEMA_TIMER_NAV);
  }
  s.bNavAndChartTabsRegistered = TRUE;
  log_me("GPS detected: navigation menus, views and update timer set up");
}
