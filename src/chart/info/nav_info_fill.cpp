// Filling the information window for a cursor position: the position, lake texts, the cursor waypoint and a
// nearby vessel, the chart objects in plain language, the port-services sites with their services, the day's
// tides and currents, and the services guide.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "chart/chart_cache.h"
#include "chart/info/nav_info_internal.h"
#include "chart/lake/chart_generic.h"
#include "chart/setup/chart_setup.h"
#include "chart/view/chart_view_choice.h"
#include "chartlib/describe/xp_language.h"
#include "chartlib/describe/xp_rules.h"
#include "chartlib/info/ch2_search.h"
#include "chartlib/nav/nv_navig.h"
#include "chartlib/reader/ch2_s57.h"
#include "chartlib/tide/tide_interface.h"
#include "chartlib/tide/tide_predict.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "nav/nav_titles.h"
#include "navdata/records/nav_records.h"
#include "settings/database.h"
#include "ui/info/format.h"
#include "util/convert.h"

using namespace nav_info;

namespace {

constexpr SINT kChartIds = 472;
constexpr double kSearchFactor = 0.0390625;

const ARRAY_OF_STRING_PTRS Depth_Label = SAME22("Depth");
const ARRAY_OF_STRING_PTRS Created_Label = SAME22("Created");
const ARRAY_OF_STRING_PTRS Temporary_Label = SAME22("Temporary");

// One row of the services-guide entry.
struct PsgFormat {
  const char *sPrefix;
  UINT16 u16Attribute;
  const char *sListSep;
  const char *sPostfix;
  int eLineType;
};
enum { PSG_LINE_COUNT = 11 };
const PsgFormat s_PsgInfoFormat[13] = {
    {"-", 204, "", "-", 0},       {"--", 205, ", ", "--", 1},
    {"", 109, "", "", 2},         {"", 223, "", "", 3},
    {"", 224, "", ", ", 4},       {"", 226, "", " ", 4},
    {"", 202, "", "", 4},         {"", 106, "", "", 5},
    {"tel: ", 221, "", "", 6},    {"toll-free: ", 212, "", "", 7},
    {"fax: ", 211, "", "", 8},    {"email: ", 210, "", "", 9},
    {"http://", 222, "", "", 10},
};

std::string withAnd(const std::string &s) {
  std::string out;
  for (char c : s) {
    if (c == '&') {
      out += "and";
    } else {
      out += c;
    }
  }
  return out;
}

POSITION degrees(const POINT &pt) {
  POSITION pos{};
  nv_MeterToDegr(&pt, &pos);
  return pos;
}

double distanceNm(const POINT &from, const POINT &to) {
  DOUBLE dCourse = 0.0, dDistance = 0.0;
  const POSITION a = degrees(from), b = degrees(to);
  if (CL_IsError(nv_RouteAngle(&from, &to, &dCourse)) || CL_IsError(nv_CalcDistance(&a, &b, dCourse, &dDistance))) {
    return 1e30;
  }
  return dDistance;
}

bool addPositionDegrees(const POSITION &pos, U32 nIndent) {
  char acLat[40] = "", acLon[40] = "";
  U_NAV_vFormatPosition(D_POSITION_LAT, pos.lat, acLat, s_Info.ePosFormat, s_Info.nLang, IPS_SPACE);
  U_NAV_vFormatPosition(D_POSITION_LON, pos.lon, acLon, s_Info.ePosFormat, s_Info.nLang, IPS_SPACE);
  return addf(nIndent, "%s: %s", label(Latitude_Label), acLat) &&
         addf(nIndent, "%s: %s", label(Longitude_Label), acLon);
}

bool windowOpen(void) {
  lock();
  const bool b = s_Info.bActive != FALSE;
  unlock();
  return b;
}

bool windowFull(void) {
  lock();
  const bool b = !s_Info.bActive || s_Info.nCount >= NAV_INFO_MAX_LINES;
  unlock();
  return b;
}

void endRetrieving(void) {
  lock();
  s_Info.bRetrievingData = FALSE;
  unlock();
}

SINT descriptionLanguage(U32 nLang) {
  switch (nLang) {
    case 1:
      return 5;
    case 2:
      return 6;
    case 3:
      return 8;
    case 4:
      return 1;
    case 5:
      return 3;
    case 6:
      return 10;
    case 8:
      return 4;
    case 9:
      return 7;
    case 12:
      return 2;
    case 13:
      return 9;
    default:
      return 0;
  }
}

std::string eventTime(UT_TIMEOFS tTime, S32 nOffset) {
  const S32 nHours = tTime / 10000, nMinutes = (tTime / 100) % 100;
  char ac[40] = "";
  T_INFO_vFormatTime(static_cast<time_t>((nHours * 60 + nMinutes) * 60 - nOffset + 172800), FALSE, TRUE, ac, nullptr,
                     nullptr);
  return ac;
}

// Today's local date of the station table, with the table set to the local offset.
bool today(BPTABLE *t, S32 *pnNow, UT_DATE *pDate) {
  const S32 nOffset = localOffset();
  tc_SetLocalTimeOffset(t, ut_secstotimeofs(nOffset));
  if (!fetchS32(FCID("IDTM"), pnNow)) return false;
  UT_TIME time = 0;
  return ut_time2date(static_cast<ULONG>(*pnNow), pDate, &time, nOffset) == 0;
}

void startGraph(BPTABLE *t, SINT nCode, S32 nNow, BOOLEAN bTide) {
  lock();
  if (s_Info.bActive && !s_Info.bPhotoActive && !s_Info.bGraphPresent) {
    s_Info.pPortPagesTable = t;
    s_Info.nSiteCode = nCode;
    s_Info.nGraphDate = nNow;
    s_Info.bGraphIsTideStation = bTide;
    makeGraphBitmap();
    s_Info.bGraphPresent = T_NAV_INFO_bDrawGraph();
  }
  unlock();
}

bool addTides(BPTABLE *t, SINT nCode) {
  S32 nNow = 0;
  UT_DATE date = 0;
  if (!today(t, &nNow, &date)) return true;
  DAILY_TIDES daily{};
  if (!CL_IsError(tc_DailyTidesByPortCode(t, static_cast<ULONG>(nCode), date, &daily))) {
    static const char *const kTypes[6] = {
        "High Tide: ", "Low Tide: ", "Up Tide: ", "Down Tide: ", "Rising Tide: ", "Falling Tide: "};
    const UNIT_TYPE eUnit = H_DATABASE_CurrentUnits(D_DEPTH);
    for (const TIDE &tide : daily.Tide) {
      if (tide.Type == NOTIDE) continue;
      const double dHeight = dGenericConvert(tide.Intensity, U_METRES, eUnit);
      if (!addf(1, "%s%s %3.2f%s", tide.Type < 6 ? kTypes[tide.Type] : "Unknown: ",
                eventTime(tide.Time, localOffset()).c_str(), dHeight, H_DATABASE_pcUnitsString(eUnit, s_Info.nLang))) {
        return false;
      }
    }
  }
  startGraph(t, nCode, nNow, TRUE);
  return true;
}

bool addCurrents(BPTABLE *t, SINT nCode) {
  S32 nNow = 0;
  UT_DATE date = 0;
  if (!today(t, &nNow, &date)) return true;
  DAILY_CURRENTS daily{};
  if (!CL_IsError(tc_DailyCurrentsByPortCode(t, static_cast<ULONG>(nCode), date, &daily))) {
    static const char *const kTypes[8] = {"Max Flood:",     "Max Ebb:",     "Slack Before Flood:", "Slack Before Ebb:",
                                          "Flood Current:", "Ebb Current:", "Indirect Current:",   "Slack:"};
    const UNIT_TYPE eSpeed = H_DATABASE_CurrentUnits(D_SPEED), eHeading = H_DATABASE_CurrentUnits(D_HEADING);
    for (const CURRENT &c : daily.Curr) {
      if (c.Type == NOCURR) continue;
      char acTitle[31];
      std::snprintf(acTitle, sizeof acTitle, "%s", c.Type < 8 ? kTypes[c.Type] : "Unknown");
      if (!addText(acTitle, 1)) return false;
      std::string s = eventTime(c.Time, localOffset());
      char ac[64];
      if (c.Intensity > 0.0f) {
        std::snprintf(ac, sizeof ac, " %3.2f%s", dGenericConvert(c.Intensity, U_KNOTS, eSpeed),
                      H_DATABASE_pcUnitsString(eSpeed, s_Info.nLang));
        s += ac;
      }
      if (c.Direction >= 0.0f) {
        double dDir = c.Direction;
        if (eHeading == U_DEG_MAGNETIC) {
          float fVariation = 0.0f;
          H_DATABASE_bFetchFloat(FCID("IMGV"), &fVariation, nullptr, nullptr);
          dDir = std::fmod(dDir - fVariation + 720.0, 360.0);
        }
        std::snprintf(ac, sizeof ac, " %03.0f%s", dDir, H_DATABASE_pcUnitsString(eHeading, s_Info.nLang));
        s += ac;
      }
      if (!addText(s, 2)) return false;
    }
  }
  startGraph(t, nCode, nNow, FALSE);
  return true;
}

const char *siteTitle(SITE_QUALIFIER e) {
  switch (e) {
    case PORT:
      return "PORT: ";
    case POINT_OF_INTEREST:
      return "POINT OF INTEREST: ";
    case LAKE_POND:
      return "LAKE OR POND: ";
    case TOWN:
      return "TOWN: ";
    case TIDE_STATION:
      return "TIDE STATION: ";
    case CURRENT_STATION:
      return "CURRENT STATION: ";
    default:
      return "";
  }
}

// The 5 closest sites of every chart's table; false when the window filled up.
bool addSites(const POINT &ptMM, double dRange) {
  const POINT ptOffset = chartOffset();
  for (SINT nId = 0; nId < kChartIds; ++nId) {
    BPTABLE *t = T_CHART_pPortPagesTable(nId, FALSE);
    if (t == nullptr) continue;
    BPTABLE *t2 = T_CHART_pPortPagesTable(nId, TRUE);
    if (CL_IsError(bp_SetSiteFilters(t, GENERIC_SITE, ALL_SITES, nullptr))) continue;
    BUFFER list{};
    if (CL_IsError(bp_GetClosestPortCodes(t, ptMM.x, ptMM.y, &list, 5))) continue;
    for (SINT i = 0; i < list.Count && i < 5; ++i) {
      const SINT nCode = list.Buff[i];
      POINT ptSite{};
      if (bp_GetPortCoord(t, nCode, &ptSite) != CL_SUCCESS) continue;
      if (distanceNm(ptMM, ptSite) > dRange) break;
      ptSite = shifted(ptSite, -static_cast<S64>(ptOffset.x), -static_cast<S64>(ptOffset.y));
      if (!NAV_INFO_bAddSite(t, t2, nCode, ptSite)) return false;
    }
  }
  return true;
}

// The text of an attribute value as the services guide shows it; false when the attribute is not there.
bool attributeText(const ATTRIBUTEINFO2 &a, const char *pcSep, RESOURCECONTEXT2 *pRes, std::string *ps) {
  const auto &v = a.uAttributeValue;
  switch (a.ucAttributeType) {
    case CH2_ATTR_ENUM: {
      const char *pc = ch2_GetAttributeEnumText(a.usAttributeCode, v.ucEnum);
      *ps = pc != nullptr ? pc : "";
      return true;
    }
    case CH2_ATTR_LIST:
      ps->clear();
      for (SINT i = 0; i < v.sList.iNoInList && i < 256; ++i) {
        const char *pc = ch2_GetAttributeEnumText(a.usAttributeCode, v.sList.ucAttributeListValue[i]);
        if (i > 0) *ps += pcSep;
        *ps += pc != nullptr ? pc : "";
      }
      return true;
    case CH2_ATTR_STRING:
      ps->assign(v.sString.cString, strnlen(v.sString.cString, sizeof v.sString.cString));
      return true;
    case CH2_ATTR_RESOURCE: {
      UCHAR auc[256] = {};
      UINT16 u16Length = sizeof auc - 1;
      if (pRes == nullptr ||
          CL_IsError(ch2_GetResourceText(static_cast<UINT16>(v.ulResourceId), pRes, auc, &u16Length))) {
        return false;
      }
      ps->assign(reinterpret_cast<const char *>(auc), strnlen(reinterpret_cast<const char *>(auc), u16Length));
      return true;
    }
    default:
      return false;
  }
}

void addServicesGuide(const POINT &ptMM, double dRange) {
  MAPCONTEXT2 sMap{};
  RESOURCECONTEXT2 *pRes = nullptr;
  if (!T_CHART_bGetCurrentMapContext(CHART_FILETYPE_PSG, &ptMM, &sMap, &pRes)) return;
  SEARCHCONTEXT2 sSearch{};
  sSearch.sCriteria = SEARCHCRITERIA2{214, 0, 2, ptMM.y, ptMM.x, static_cast<FLOAT>(dRange)};
  FEATURECONTEXT2 sFeature{};
  for (BOOL bStart = TRUE; windowOpen(); bStart = FALSE) {
    if (ch2_FindPoint(&sMap, 0, &sFeature, &sSearch, bStart, FALSE, TRUE) != CL_SUCCESS) break;
    const char *apcValues[13] = {};
    std::string asValues[13];
    for (int r = 0; r < 13; ++r) {
      ATTRIBUTEINFO2 sAttr{};
      const ERRORCODE e = ch2_GetSpecificAttribute(&sMap, &sFeature, &sAttr, s_PsgInfoFormat[r].u16Attribute);
      if (CL_IsError(e)) break;
      if (e == CL_SUCCESS && attributeText(sAttr, s_PsgInfoFormat[r].sListSep, pRes, &asValues[r])) {
        apcValues[r] = asValues[r].c_str();
      }
    }
    const std::vector<std::string> lines = NAV_INFO_vPsgLines(apcValues);
    std::string sAll;
    for (const std::string &s : lines) sAll += s;
    if (alreadyShown(sAll)) continue;
    if (!addText("", 0)) return;
    for (const std::string &s : lines) {
      if (!s.empty() && !addText(s, 0)) return;
    }
  }
}

// One search pass: every hit goes into the description list in the order the search returns it (the loader
// groups a navigation aid with the lights, fog signal and topmark that follow it), then the list becomes lines.
void loadObjects(XP_OBJSLIST_CONTEXT *pList, MAPCONTEXT2 *pMap, const POINT &ptMM, double dRange, int nKind) {
  xp_reset_objectinfo_list(pList);
  pList->sSearchCtx = SEARCHCONTEXT2{};
  pList->sSearchCtx.sCriteria =
      SEARCHCRITERIA2{0, 0, 2, ptMM.y, ptMM.x, static_cast<FLOAT>(nKind == 3 ? 0.0 : dRange)};
  pList->sFeatureCtx = FEATURECONTEXT2{};
  for (BOOL bStart = TRUE; windowOpen(); bStart = FALSE) {
    ERRORCODE e = CL_SUCCESS;
    if (nKind == 1) {
      e = ch2_FindPoint(pMap, 0, &pList->sFeatureCtx, &pList->sSearchCtx, bStart, FALSE, TRUE);
    } else if (nKind == 2) {
      e = ch2_FindLine(pMap, 0, &pList->sFeatureCtx, &pList->sSearchCtx, bStart, FALSE, TRUE, 0);
    } else {
      e = ch2_FindArea(pMap, 0, &pList->sFeatureCtx, &pList->sSearchCtx, bStart, FALSE, TRUE, 0);
    }
    if (e != CL_SUCCESS) break;
    const UCHAR ucType = pList->sFeatureCtx.sFeatureRecordInfo.ucS57Type;
    if (nKind == 1 && (ucType == 201 || ucType == 136)) continue;
    if (nKind == 3 && ucType == 82) continue;
    xp_load_object_info(pMap, pList, nKind);  // a description it could not finish is left out
  }
  T_NAV_INFO_vConvertObjectList(pList);
}

}  // namespace

BOOLEAN NAV_INFO_bAddSite(BPTABLE *t, BPTABLE *t2, SINT nCode, POINT ptSite) {
  SITE_QUALIFIER eQualifier = VOID_QUALIFIER;
  bp_GetSiteQualifier(t, nCode, &eQualifier);
  char acName[89] = "";
  bp_GetPortName(t, nCode, acName, sizeof acName);
  const std::string sTitle = std::string(siteTitle(eQualifier)) + acName;
  if (alreadyShown(sTitle)) return TRUE;
  if (!addText(sTitle, 0) || !addPositionDegrees(degrees(ptSite), 1)) return FALSE;
  switch (eQualifier) {
    case PORT:
      return T_NAV_INFO_eGetPortServices(t, t2, nCode) == NAV_INFO_WINDOW_FULL ? FALSE : TRUE;
    case TIDE_STATION:
      return addTides(t, nCode) ? TRUE : FALSE;
    case CURRENT_STATION:
      return addCurrents(t, nCode) ? TRUE : FALSE;
    default:
      return TRUE;
  }
}

std::vector<std::string> NAV_INFO_vPsgLines(const char *const apcValues[13]) {
  std::vector<std::string> lines(PSG_LINE_COUNT);
  for (int r = 0; r < 13; ++r) {
    if (apcValues[r] == nullptr) continue;
    const PsgFormat &f = s_PsgInfoFormat[r];
    lines[f.eLineType] += std::string(f.sPrefix) + withAnd(apcValues[r]) + f.sPostfix;
  }
  return lines;
}

void T_NAV_INFO_vConvertObjectList(XP_OBJSLIST_CONTEXT *pObjectListContext) {
  constexpr UINT16 kLand = 74, kLake = 70;  // land area 'J', lake 'F'
  std::string sLand;
  const XP_OBJSLIST_INFO &sList = pObjectListContext->sObjsInfo;
  const SINT nCount = std::min<SINT>(sList.iMaxLines, XP_MAX_DESCRIPTIONS);
  for (SINT i = 0; i < nCount && windowOpen(); ++i) {
    const XP_OBJ_DESCR &sDescr = sList.sObjDescr[i];
    char acText[XP_TEXT_SIZE] = "";
    SINT nStatus = 1;
    // A group the library has no sentence for leaves the text empty: nothing to show.
    if (xp_GetNaturalLanguageString(&sDescr, acText, &nStatus) != CL_SUCCESS || acText[0] == '\0') continue;
    const UINT16 u16Code = sDescr.iMaxLines > 0 ? sDescr.uiObjCode[0] & 0xFF : 0;
    log_me("chart object %u: %.200s\n", u16Code, acText);  // what the window is given, in the run's log
    if (u16Code == kLand && sLand.empty()) {
      sLand = acText;
      if (!addText(sLand, 0)) return;
      continue;
    }
    if (u16Code == kLake && !sLand.empty()) {
      lock();
      U32 n = 0;
      while (n < s_Info.nCount && std::strncmp(s_Info.sLine[n], sLand.c_str(), 44) != 0) ++n;
      const bool bFound = n < s_Info.nCount;
      if (bFound) {
        char *pc = static_cast<char *>(H_MEMORY_pvMalloc(NAV_INFO_LINE_CHARS + 1));
        if (pc != nullptr) {
          std::snprintf(pc, NAV_INFO_LINE_CHARS + 1, "%s", acText);
          if (s_Info.bMallocedLine[n]) H_MEMORY_vFree(s_Info.sLine[n]);
          s_Info.sLine[n] = pc;
          s_Info.bMallocedLine[n] = TRUE;
        }
      }
      unlock();
      if (!bFound) return;
      continue;
    }
    if (alreadyShown(acText)) continue;
    if (!addText(acText, 0)) return;
  }
}

ERRORCODE T_NAV_INFO_eGetPortServices(BPTABLE *pPortPagesTable, BPTABLE *pPortPagesTable2, SINT nPortCode) {
  if (pPortPagesTable2 != nullptr && nPortCode >= 0) {
    OTHERDATA sTel{};
    if (bp_GetOtherDataByName(pPortPagesTable2, nPortCode, "Tel.", &sTel) == CL_SUCCESS &&
        sTel.AttributeType == ATTRIB_STRING) {
      if (!addf(1, "TEL: %.100s", sTel.AttribValue.String)) return NAV_INFO_WINDOW_FULL;
    }
  }
  if (pPortPagesTable == nullptr || nPortCode < 0) return CL_SUCCESS;
  static PORTSERV s_aNodes[100];  // the chart-info task's alone
  if (CL_IsError(bp_GetPortBPServices(pPortPagesTable, nPortCode, s_aNodes, 100))) return CL_SUCCESS;
  SINT aPrincipal[1 + 2 * 100] = {};
  bp_GetPortPrincipalServices(&s_aNodes[0], aPrincipal, 100);
  for (SINT i = 0; i < aPrincipal[0]; ++i) {
    const SINT nType = aPrincipal[1 + 2 * i], nCode = aPrincipal[2 + 2 * i];
    char acText[45] = "";
    if (bp_GetToken(pPortPagesTable, nType, nCode, acText, sizeof acText) == BP_WARN_NO_SERVICES) continue;
    if (acText[0] == '\0') continue;
    if (!addText(acText, 1)) return NAV_INFO_WINDOW_FULL;
    SINT aSub[1 + 2 * 100] = {};
    bp_GetPortSubServices(&s_aNodes[0], nType, nCode, aSub, 100);
    for (SINT k = 0; k < aSub[0]; ++k) {
      char acSub[45] = "";
      if (bp_GetToken(pPortPagesTable, aSub[1 + 2 * k], aSub[2 + 2 * k], acSub, sizeof acSub) == BP_WARN_NO_SERVICES ||
          acSub[0] == '\0') {
        continue;
      }
      if (!addText(acSub, 2)) return NAV_INFO_WINDOW_FULL;
    }
  }
  return CL_SUCCESS;
}

void T_NAV_INFO_vAddChartInfo(POINT ptMM) {
  const POINT ptOffset = chartOffset();
  ptMM = shifted(ptMM, ptOffset.x, ptOffset.y);
  MAPCONTEXT2 sMap{};
  RESOURCECONTEXT2 *pRes = nullptr;
  if (!T_CHART_bGetCurrentMapContext(CHART_FILETYPE_NV2, &ptMM, &sMap, &pRes)) return;
  U_CHART_CACHE_bWithRecovery([&] {
    const double dRange = sMap.sMapView.fRange * kSearchFactor;
    RESOURCECONTEXT2 *pPsgRes = nullptr, *pPpRes = nullptr;
    if (T_CHART_bChartsAreLoaded()) {
      const SINT nId = sMap.sMapHeader.iChartDeviceId;
      T_CHART_bGetResourceContext(&pPsgRes, U_CHART_CACHE_s32GetPSGChartId(nId));
      T_CHART_bGetResourceContext(&pPpRes, U_CHART_CACHE_s32GetPPChartId(nId));
    }
    const UNIT_TYPE eDepth = H_DATABASE_CurrentUnits(D_DEPTH);
    xp_Init(descriptionLanguage(s_Info.nLang), pRes, pPsgRes, pPpRes,
            eDepth == U_FEET      ? 2
            : eDepth == U_FATHOMS ? 3
                                  : 1);
    static XP_OBJSLIST_CONTEXT s_list;  // large; the chart-info task's alone
    loadObjects(&s_list, &sMap, ptMM, dRange, 1);
    loadObjects(&s_list, &sMap, ptMM, dRange, 3);
    loadObjects(&s_list, &sMap, ptMM, 10.0, 2);
    if (windowFull()) return;
    if (!addSites(ptMM, sMap.sMapView.fRange)) return;
    addServicesGuide(ptMM, dRange);
  });
}

void T_NAV_INFO_vFill(const POINT *pptMM, const POSITION *ppos) {
  tell("T_NAV_INFO_vFill %d %d", pptMM->x, pptMM->y);
  const POINT ptMM = *pptMM;
  do {
    if (!addPositionDegrees(*ppos, 0)) break;
    const POINT ptOffset = chartOffset();
    const POSITION posLake = degrees(shifted(ptMM, ptOffset.x, ptOffset.y));
    bool bFull = false;
    if (U_CHART_GENERIC_bEnumChartInfoBegin(posLake.lat, posLake.lon)) {
      while (const char *pc = U_CHART_GENERIC_pcEnumChartInfoNext()) {
        char ac[44];
        std::snprintf(ac, sizeof ac, "%s", pc);
        log_me("lake text: %s\n", ac);  // what the window is given, in the run's log
        if (!addText(ac, 0)) {
          bFull = true;
          break;
        }
      }
      U_CHART_GENERIC_pcEnumChartInfoEnd();
    }
    if (bFull) break;
    if (fetchBool(FCID("ICAC"))) {
      S32 nWaypoint = 0xFFFF;
      if (fetchS32(FCID("ICWP"), &nWaypoint) && nWaypoint != 0xFFFF) {
        L_MUTEX_LockWait(RES_NAV_DATA);
        const WAYPOINT *pWp = T_NAV_pGetWaypoint(static_cast<U32>(nWaypoint));
        WAYPOINT sWp{};
        const bool bHave = pWp != nullptr;
        if (bHave) sWp = *pWp;
        L_MUTEX_Unlock(RES_NAV_DATA);
        if (bHave) {
          if (!addf(0, "%s: %.12s", label(Waypoint), sWp.sName)) break;
          if (sWp.u16Depth != 0) {
            const UNIT_TYPE eUnit = H_DATABASE_CurrentUnits(D_DEPTH);
            char acDepth[40] = "";
            T_INFO_vFormatDepth(sWp.u16Depth / 100.0, eUnit, acDepth, FALSE);
            if (!addf(1, "%s: %s%s", label(Depth_Label), acDepth, H_DATABASE_pcUnitsString(eUnit, s_Info.nLang))) {
              break;
            }
          }
          char acTime[40] = "", acDate[40] = "";
          T_INFO_vFormatTime(static_cast<time_t>(sWp.u32DateTime), FALSE, TRUE, acTime, acDate, nullptr);
          if (!addf(1, "%s: %s %s", label(Created_Label), acTime, acDate)) break;
          if (sWp.u8Status == 2 && !addText(label(Temporary_Label), 1)) break;
        }
      }
      if (!U_CHART_GENERIC_bIsChartCardOpen()) {
        fillNearbyVessel(ptMM);
      }
    }
    if (windowFull()) break;
    if (!U_CHART_GENERIC_bIsChartCardOpen()) T_NAV_INFO_vAddChartInfo(ptMM);
  } while (false);
  endRetrieving();
}
