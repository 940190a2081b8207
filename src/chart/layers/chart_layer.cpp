// The chart layer groups and the lists a detailed render switches on; the custom mask and its menu.
#include "chart/layers/chart_layer.h"

#include <cstdio>
#include <cstring>

#include "chart/setup/chart_setup.h"
#include "chart/setup/chart_sources.h"
#include "chart/lake/chart_generic.h"
#include "chart/chart_readb.h"
#include "chartlib/present/plt_present.h"
#include "settings/database.h"
#include "settings/language.h"
#include "ui/menu/menu.h"
#include "ui/menu/menu_priority.h"

namespace {

// Each group: its id, its layer codes, 0.
const UCHAR nv_g_ISOLATED_DANGERS[] = {1, 144, 145, 146, 96, 97, 98, 136, 137, 138, 124, 93, 92, 94, 45, 46, 0};
const UCHAR nv_g_NAVIGABLE_CANALS[] = {2, 173, 174, 0};
const UCHAR nv_g_BOUNDARIES[] = {3, 181, 182, 148, 149, 150, 0};
const UCHAR nv_g_DRYING_LINES[] = {4, 37, 38, 0};
const UCHAR nv_g_COASTLINE[] = {5, 60, 61, 62, 16, 58, 0};
const UCHAR nv_g_BRIDGES_OVH[] = {6, 25, 26, 100, 101, 102, 32, 33, 34, 65, 66, 0};
const UCHAR nv_g_NAVAIDS[] = {7, 88, 89, 90, 28, 68, 69, 70, 176, 42, 41, 178, 0};
const UCHAR nv_g_ROUTING_SYSTEMS[] = {9, 148, 149, 150, 192, 0};
const UCHAR nv_g_RECOM_ROUTES[] = {10, 148, 149, 150, 0};
const UCHAR nv_g_CONSP_FEAT[] = {11, 20, 22, 132, 0};
const UCHAR nv_g_ANCHORAGE_AREAS[] = {13, 12, 13, 14, 0};
const UCHAR nv_g_ANCHPROHIB_AREA[] = {14, 12, 13, 14, 0};
const UCHAR nv_g_RESTRICTED_AREA[] = {15, 116, 117, 118, 168, 169, 170, 157, 158, 0};
const UCHAR nv_g_REGULATED_AREA[] = {16, 0};
const UCHAR nv_g_MILITARY_PRACTICE[] = {17, 80, 82, 0};
const UCHAR nv_g_INTERN_BOUNDARIES[] = {18, 9, 10, 0};
const UCHAR nv_g_NATURE_OF_SEABED[] = {19, 84, 85, 86, 0};
const UCHAR nv_g_OTHER_ELEMENTS[] = {20, 188, 190, 25, 26, 104, 105, 106, 128, 130, 0};
const UCHAR nv_g_ELEVATION_PEAK[] = {21, 112, 0};
const UCHAR nv_g_SKI_TRAILS[] = {22, 148, 149, 150, 121, 196, 0};
const UCHAR nv_g_OTHER_TRAILS[] = {23, 148, 149, 150, 121, 0};
const UCHAR nv_g_SKI_LIFTS[] = {24, 25, 26, 0};
const UCHAR nv_g_SKI_POI[] = {25, 0};
const UCHAR nv_g_OTHER_POI[] = {26, 48, 64, 152, 160, 184, 185, 186, 0};
const UCHAR nv_g_ROADS[] = {27, 120, 121, 109, 0};
const UCHAR nv_g_LAND_COVERAGE[] = {28, 181, 182, 80, 82, 84, 85, 86, 164, 165, 166, 124, 117, 0};
const UCHAR nv_g_HYDROGRAPHY[] = {29, 173, 174, 172, 56, 58, 49, 50, 0};
const UCHAR nv_g_HIKING_TRAILS[] = {30, 0};
const UCHAR nv_g_LIFTS[] = {31, 0};
const UCHAR nv_g_OUTDOOR_POI[] = {32, 0};

typedef const UCHAR *const GROUP_SET[];

GROUP_SET s_pChartWeatherGroups = {nv_g_COASTLINE, nv_g_CONSP_FEAT, nv_g_ROADS, nullptr};
GROUP_SET s_pChartUnderwaterGroups = {
    nv_g_HYDROGRAPHY,      nv_g_OTHER_POI,         nv_g_LAND_COVERAGE, nv_g_DRYING_LINES,    nv_g_NAVIGABLE_CANALS,
    nv_g_ANCHORAGE_AREAS,  nv_g_ANCHPROHIB_AREA,   nv_g_MILITARY_PRACTICE, nv_g_NAVAIDS,     nv_g_BRIDGES_OVH,
    nv_g_BOUNDARIES,       nv_g_RECOM_ROUTES,      nv_g_ROUTING_SYSTEMS, nv_g_COASTLINE,    nv_g_ISOLATED_DANGERS,
    nv_g_RESTRICTED_AREA,  nv_g_OTHER_ELEMENTS,    nullptr};
GROUP_SET s_pChartNavigationGroups = {
    nv_g_ANCHORAGE_AREAS, nv_g_ANCHPROHIB_AREA, nv_g_MILITARY_PRACTICE, nv_g_NAVAIDS,         nv_g_BRIDGES_OVH,
    nv_g_BOUNDARIES,      nv_g_RECOM_ROUTES,    nv_g_ROUTING_SYSTEMS,   nv_g_COASTLINE,       nv_g_ISOLATED_DANGERS,
    nv_g_RESTRICTED_AREA, nv_g_OTHER_ELEMENTS,  nullptr};
GROUP_SET s_pChartBasicGroups = {nv_g_COASTLINE, nv_g_ISOLATED_DANGERS, nv_g_RESTRICTED_AREA, nv_g_OTHER_ELEMENTS,
                                 nullptr};
GROUP_SET s_pChartDeclutterGroups = {nv_g_COASTLINE, nullptr};

const ARRAY_OF_STRING_PTRS Custom_Chart_Layers = SAME22("Custom Chart Layers");
const ARRAY_OF_STRING_PTRS Isolated_Dangers = SAME22("Isolated Dangers");
const ARRAY_OF_STRING_PTRS Navigable_Canals = SAME22("Navigable Canals");
const ARRAY_OF_STRING_PTRS Boundaries = SAME22("Boundaries");
const ARRAY_OF_STRING_PTRS Drying_Lines = SAME22("Drying Lines");
const ARRAY_OF_STRING_PTRS Coastline = SAME22("Coastline");
const ARRAY_OF_STRING_PTRS Bridges = SAME22("Bridges");
const ARRAY_OF_STRING_PTRS Navaids = SAME22("Navaids");
const ARRAY_OF_STRING_PTRS Routing_Systems = SAME22("Routing Systems");
const ARRAY_OF_STRING_PTRS Recom_Routes = SAME22("Recom. Routes");
const ARRAY_OF_STRING_PTRS Consp_Features = SAME22("Conspicuous Features");
const ARRAY_OF_STRING_PTRS Anchorage_Areas = SAME22("Anchorage Areas");
const ARRAY_OF_STRING_PTRS Anchorage_Prohibited = SAME22("Anchorage Prohibited");
const ARRAY_OF_STRING_PTRS Restricted_Area = SAME22("Restricted Areas");
const ARRAY_OF_STRING_PTRS Regulated_Area = SAME22("Regulated Areas");
const ARRAY_OF_STRING_PTRS Military_Practice = SAME22("Military Practice");
const ARRAY_OF_STRING_PTRS Internal_Boundaries = SAME22("Int. Boundaries");
const ARRAY_OF_STRING_PTRS Creek_Beds = SAME22("Creek Beds");
const ARRAY_OF_STRING_PTRS Nature_Of_Seabed = SAME22("Nature Of Seabed");
const ARRAY_OF_STRING_PTRS Other_Elements = SAME22("Other Elements");
const ARRAY_OF_STRING_PTRS Elevation_Peak = SAME22("Elevation Peak");
const ARRAY_OF_STRING_PTRS Ski = SAME22("Ski");
const ARRAY_OF_STRING_PTRS Trails = SAME22("Trails");
const ARRAY_OF_STRING_PTRS Other_POI = SAME22("Other POI");
const ARRAY_OF_STRING_PTRS Roads = SAME22("Roads");
const ARRAY_OF_STRING_PTRS Land_Coverage = SAME22("Land Coverage");
const ARRAY_OF_STRING_PTRS Hydrography = SAME22("Hydrography");
const ARRAY_OF_STRING_PTRS Outdoor_POI = SAME22("Outdoor POI");
const ARRAY_OF_STRING_PTRS Off = SAME22("Off");
const ARRAY_OF_STRING_PTRS On = SAME22("On");

struct PVK_GROUP_INFO {
  U8 u8PvkGroupNumber;
  const UCHAR *pu8PvkGroups[5];  // null-terminated
  FOURCHARID fcidFeatureControl;
  U32 u32FeatureMask;
  MENU_TITLE pTitle;
};

constexpr U32 kCreekBedsEntry = 16;
constexpr U32 kNatureOfSeabedEntry = 17;
constexpr U32 kMenuEntries = 27;  // the last entry has no menu item

#define PVK(n, key, title, ...) {n, {__VA_ARGS__, nullptr}, FCID(key), 1u << (n), title}
const PVK_GROUP_INFO s_sPvkLayerGroups[CHART_LAYER_ENTRIES] = {
    PVK(0, "JL00", &Isolated_Dangers, nv_g_ISOLATED_DANGERS),
    PVK(1, "JL01", &Navigable_Canals, nv_g_NAVIGABLE_CANALS),
    PVK(2, "JL02", &Boundaries, nv_g_BOUNDARIES),
    PVK(3, "JL03", &Drying_Lines, nv_g_DRYING_LINES),
    PVK(4, "JL04", &Coastline, nv_g_COASTLINE),
    PVK(5, "JL05", &Bridges, nv_g_BRIDGES_OVH),
    PVK(6, "JL06", &Navaids, nv_g_NAVAIDS),
    PVK(7, "JL07", &Routing_Systems, nv_g_ROUTING_SYSTEMS),
    PVK(8, "JL08", &Recom_Routes, nv_g_RECOM_ROUTES),
    PVK(9, "JL09", &Consp_Features, nv_g_CONSP_FEAT),
    PVK(10, "JL10", &Anchorage_Areas, nv_g_ANCHORAGE_AREAS),
    PVK(11, "JL11", &Anchorage_Prohibited, nv_g_ANCHPROHIB_AREA),
    PVK(12, "JL12", &Restricted_Area, nv_g_RESTRICTED_AREA),
    PVK(13, "JL13", &Regulated_Area, nv_g_REGULATED_AREA),
    PVK(14, "JL14", &Military_Practice, nv_g_MILITARY_PRACTICE),
    PVK(15, "JL15", &Internal_Boundaries, nv_g_INTERN_BOUNDARIES),
    PVK(16, "JL16", &Creek_Beds, nullptr),
    PVK(17, "JL17", &Nature_Of_Seabed, nullptr),
    PVK(18, "JL18", &Other_Elements, nv_g_OTHER_ELEMENTS),
    PVK(19, "JL19", &Elevation_Peak, nv_g_ELEVATION_PEAK),
    PVK(20, "JL20", &Ski, nv_g_SKI_TRAILS, nv_g_SKI_LIFTS, nv_g_SKI_POI, nv_g_LIFTS),
    PVK(21, "JL21", &Trails, nv_g_OTHER_TRAILS, nv_g_HIKING_TRAILS),
    PVK(22, "JL22", &Other_POI, nv_g_OTHER_POI),
    PVK(23, "JL23", &Roads, nv_g_ROADS),
    PVK(24, "JL24", &Land_Coverage, nv_g_LAND_COVERAGE),
    PVK(25, "JL25", &Hydrography, nv_g_HYDROGRAPHY),
    PVK(26, "JL26", &Outdoor_POI, nv_g_OUTDOOR_POI),
    PVK(27, "JL27", nullptr, nv_g_NATURE_OF_SEABED),
};
#undef PVK

UCHAR s_u8DaravazosGroups[CHART_LAYER_GROUP_SLOTS];
UCHAR s_u8DaravazosLayers[CHART_LAYER_CODE_SLOTS];
const UCHAR *const s_pu8GroupListList[] = {s_u8DaravazosGroups, nullptr};
const UCHAR *const s_pu8LayerListList[] = {s_u8DaravazosLayers, nullptr};
LAYER_TOKENS eLastPass = GRP_NOT_INITIALIZED;
bool s_bListUpdateRequired = true;
bool bIsUp = false;
U32 s_u32Groups = 0;  // group entries used
U32 s_u32Layers = 0;  // layer codes used

void ClearLists() {
  std::memset(s_u8DaravazosGroups, 0xFF, sizeof s_u8DaravazosGroups);
  std::memset(s_u8DaravazosLayers, 0, sizeof s_u8DaravazosLayers);
  s_u32Groups = 0;
  s_u32Layers = 0;
}

// Appends a group's id and layer codes, keeping the 0xFF and 0 ends of both lists.
void AppendGroup(const UCHAR *pu8Group) {
  if (s_u32Groups + 1 >= CHART_LAYER_GROUP_SLOTS) return;
  s_u8DaravazosGroups[s_u32Groups++] = pu8Group[0];
  for (const UCHAR *pu8 = pu8Group + 1; *pu8 != 0 && s_u32Layers + 1 < CHART_LAYER_CODE_SLOTS; ++pu8) {
    s_u8DaravazosLayers[s_u32Layers++] = *pu8;
  }
}

void AppendSet(const UCHAR *const *ppSet) {
  for (; *ppSet != nullptr; ++ppSet) AppendGroup(*ppSet);
}

U32 ReadMask(U32 u32Missing) {
  U32 u32Mask = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("SLAY"), &u32Mask, &bValid, nullptr) || !bValid) return u32Missing;
  return u32Mask;
}

void ApplyLibrarySwitches(U32 u32Mask) {
  pl_CreekBedsOn(((u32Mask >> kCreekBedsEntry) & 1u) != 0);
  pl_NatureOfSeabedOn(((u32Mask >> kNatureOfSeabedEntry) & 1u) != 0);
}

// The card in the slot is a chart card carrying a lake-chart base map.
bool CarriesBaseMap(U32 u32Slot) {
  return T_CHART_READB_bIsChartCard(u32Slot) && U_CHART_GENERIC_bIsLakeChartCard(u32Slot);
}

BOOLEAN CustomForSlot(U32 u32Slot) {
  if (!T_CHART_READB_bIsChartCard(u32Slot)) return TRUE;
  return !U_CHART_GENERIC_bIsLakeChartCard(u32Slot);
}

}  // namespace

void T_CHART_LAYERS_vSetupLayers(LAYER_TOKENS eLayerToken) {
  if (eLayerToken == eLastPass && !s_bListUpdateRequired) return;
  ClearLists();
  eLastPass = eLayerToken;
  s_bListUpdateRequired = false;
  switch (eLayerToken) {
    case GRP_WEATHER: AppendSet(s_pChartWeatherGroups); break;
    case GRP_UNDERWATER: AppendSet(s_pChartUnderwaterGroups); break;
    case GRP_NAVIGATION: AppendSet(s_pChartNavigationGroups); break;
    case GRP_CUSTOM: {
      const U32 u32Mask = ReadMask(0xFFFFFFFFu);
      ApplyLibrarySwitches(u32Mask);
      for (const PVK_GROUP_INFO &sEntry : s_sPvkLayerGroups) {
        if ((u32Mask & sEntry.u32FeatureMask) != 0) AppendSet(sEntry.pu8PvkGroups);
      }
      break;
    }
    default: AppendSet(s_pChartBasicGroups); break;
  }
}

void T_CHART_LAYERS_vSetupChartDeclutterLayer(void) {
  ClearLists();
  AppendSet(s_pChartDeclutterGroups);
  s_bListUpdateRequired = true;
}

const UCHAR *const *T_CHART_LAYERS_pu8GetGroupListPointer(void) { return s_pu8GroupListList; }
const UCHAR *const *T_CHART_LAYERS_pu8GetLayerListPointer(void) { return s_pu8LayerListList; }

BOOLEAN T_CHART_LAYER_bIsCustomNeeded(void) {
  U32 u32Source = CHART_SELECT_AUTO;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("SCSL"), &u32Source, &bValid, nullptr) || !bValid) u32Source = CHART_SELECT_AUTO;
  switch (u32Source) {
    case CHART_SELECT_AUTO:
      if (CarriesBaseMap(0)) return FALSE;
      if (!T_CHART_READB_bIsChartCard(1)) return TRUE;
      return !U_CHART_GENERIC_bIsLakeChartCard(0);
    case CHART_SELECT_BOTTOMCHART:
    case CHART_SELECT_BOTTOMLAKECHIP: return CustomForSlot(0);
    case CHART_SELECT_TOPCHART:
    case CHART_SELECT_TOPLAKECHIP: return CustomForSlot(1);
    default: return TRUE;
  }
}

void T_CHART_LAYER_vSetupCustomChartLayerMenu(BOOLEAN bAddMenu) {
  static MENU_TITLE const kChoices[] = {&Off, &On};
  static const U32 kValues[] = {0, 1};
  if (bAddMenu && !bIsUp) {
    static const MENU_TITLE names[1] = {&Custom_Chart_Layers};  // read by the menu task after this returns
    U_MENU_bRegisterMainSubMenu(&Custom_Chart_Layers, &Chart, MENU_CUSTOM_DETAIL_SETUP, names, names, nullptr, 1,
                                M_BASIC);
    const U32 u32Mask = ReadMask(0xFFFFFFFFu);
    for (U32 n = 0; n < kMenuEntries; ++n) {
      const PVK_GROUP_INFO &sEntry = s_sPvkLayerGroups[n];
      U_MENU_bRegisterSubMenuSelectorMenu(sEntry.pTitle, &Custom_Chart_Layers, nullptr,
                                          static_cast<MENU_PRIORITY>(5 + n), sEntry.fcidFeatureControl, 2, kChoices,
                                          kValues, M_BASIC);
    }
    ApplyLibrarySwitches(u32Mask);
    bIsUp = true;
  } else if (!bAddMenu && bIsUp) {
    for (U32 n = 0; n < kMenuEntries; ++n) {
      U_MENU_bUnregisterSubMenuItem(&Custom_Chart_Layers, s_sPvkLayerGroups[n].pTitle);
    }
    U_MENU_bUnregisterMainMenuItem(&Custom_Chart_Layers, &Chart);
    bIsUp = false;
  }
}

void T_CHART_LAYER_vProcessLayerChange(FOURCHARID fcid, BOOLEAN bNewState) {
  U32 u32Mask = ReadMask(CHART_LAYER_DEFAULT_MASK);
  for (U32 n = 0; n < CHART_LAYER_ENTRIES; ++n) {
    const PVK_GROUP_INFO &sEntry = s_sPvkLayerGroups[n];
    if (sEntry.fcidFeatureControl != fcid) continue;
    u32Mask = bNewState ? (u32Mask | sEntry.u32FeatureMask) : (u32Mask & ~sEntry.u32FeatureMask);
    if (n == kCreekBedsEntry) pl_CreekBedsOn(bNewState ? 1 : 0);
    if (n == kNatureOfSeabedEntry) pl_NatureOfSeabedOn(bNewState ? 1 : 0);
    s_bListUpdateRequired = true;
    H_DATABASE_bUpdateValueU32(FCID("SLAY"), u32Mask, P_NORMAL);
    return;
  }
}

void T_CHART_LAYER_vSetupDatabaseItems(BOOLEAN bForce) {
  U32 u32Mask = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("SLAY"), &u32Mask, &bValid, nullptr) || !bValid || bForce) {
    u32Mask = CHART_LAYER_DEFAULT_MASK;
    H_DATABASE_bUpdateValueU32(FCID("SLAY"), u32Mask, P_NORMAL);
    s_bListUpdateRequired = true;
  }
  for (const PVK_GROUP_INFO &sEntry : s_sPvkLayerGroups) {
    H_DATABASE_bUpdateValueBoolean(sEntry.fcidFeatureControl, (u32Mask & sEntry.u32FeatureMask) != 0 ? TRUE : FALSE,
                                   P_NORMAL);
  }
  ApplyLibrarySwitches(u32Mask);
}

void T_CHART_LAYER_vRegisterForDatabaseItems(MBOX mailBox) {
  for (const PVK_GROUP_INFO &sEntry : s_sPvkLayerGroups) {
    H_DATABASE_bRegisterForDataWithConditions(sEntry.fcidFeatureControl, mailBox, TRUE, FALSE, FALSE);
  }
}
