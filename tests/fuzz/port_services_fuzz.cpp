// The port services and the photo directory: the input is a port-services file; once its table reads, every
// site (up to a bound) is looked up the ways the chart information and the symbols do: name, position, flags,
// services and their data, pictures and external file names, typed fields; then the searches by position, area
// and name.
#include <memory>

#include "chart_files.h"
#include "chartlib/bp_services.h"
#include "fuzz_seeds.h"
#include "port/port_writer.h"

using namespace chart_fixture;

namespace {

constexpr int kSlot = 0;
constexpr SINT kMaxSites = 24;

// The sites of the site tests and the pictures and file names of the extended-data tests.
std::vector<FuzzSeed> seeds() {
  PortTableSpec sites;
  sites.sites = {
      {"Harbour", SiteFlags(kQualPort, 4), 500, 100, 10, -5, 0, {}, -1},
      {"lake view", SiteFlags(kQualLake, 0), -300, 40, 0, 0, 1, {}, -1},
      {"Bent", SiteFlags(3, 2), 20, 20, 0, 0, 0, {}, -1},
      {"Townsend", SiteFlags(kQualTown, 6), 90, 10, 0, 0, 1, {}, -1},
  };
  constexpr uint16_t kPictureItem = 50, kFileItem = 51;
  std::vector<std::string> names;
  for (int i = 1; i <= 14; ++i) names.push_back("p" + std::to_string(i) + ".jpg");
  PortPictureGroup photos{215 | 0x300, {}};
  for (uint16_t r = 1; r <= 12; ++r) photos.entities.push_back({r, 1000u + r});
  PortTableSpec extended;
  extended.itemMap = true;
  extended.map = {{BP_SERVICE_EXTENDED_DATA, kPictureItem}, {16, kFileItem}};
  extended.raw = {ExtendedDataTable({{{100, {{13, 7}}}, photos}, {{99, {{14, 1}}}}}), FileNameTable(names, 6)};
  PortSite site;
  site.name = "Alpha";
  site.items = {{kPictureItem, 12}};
  extended.sites.push_back(site);
  site.name = "Gamma";
  site.items = {{kFileItem, 12 + 6 * 2}};
  extended.sites.push_back(site);
  return {PortFileImage(sites), PortFileImage(extended)};
}

void walkSite(BPTABLE *t, SINT nCode) {
  char acText[256];
  POINT pt{};
  UINT16 u16Flags = 0;
  SINT n = 0;
  SITE_QUALIFIER q = VOID_QUALIFIER;
  bp_GetPortName(t, nCode, acText, sizeof acText);
  bp_GetPortCoord(t, nCode, &pt);
  bp_GetPortIconCoord(t, nCode, &pt);
  bp_GetPortFlag(t, nCode, &u16Flags);
  bp_GetSiteQualifier(t, nCode, &q);
  bp_GetMainPort(t, nCode, &n);
  bp_GetPortNumItems(t, nCode, &n);
  static PORTSERV s_aNodes[64];
  if (bp_GetPortBPServices(t, nCode, s_aNodes, 64) == CL_SUCCESS) {
    // As the chart information lists them: each principal service, its text and its sub-services.
    SINT anPrincipal[1 + 2 * 16] = {};
    bp_GetPortPrincipalServices(s_aNodes, anPrincipal, 16);
    for (SINT i = 0; i < anPrincipal[0]; ++i) {
      bp_GetToken(t, anPrincipal[1 + 2 * i], anPrincipal[2 + 2 * i], acText, 45);
      SINT anSub[1 + 2 * 16] = {};
      bp_GetPortSubServices(s_aNodes, anPrincipal[1 + 2 * i], anPrincipal[2 + 2 * i], anSub, 16);
      for (SINT k = 0; k < anSub[0]; ++k) bp_GetToken(t, anSub[1 + 2 * k], anSub[2 + 2 * k], acText, 45);
    }
  }
  static UC_BUFFER s_data;
  for (UINT u = 0; u < 64; ++u) {
    ULONG ulPosition = 0, ulLength = 0;
    if (bp_CheckPortDataService(t, static_cast<ULONG>(nCode), u, &ulPosition) != CL_SUCCESS) continue;
    UINT16 u16Format = 0;
    UINT uReference = 0;
    ULONG ulReference = 0;
    bp_GetPortServiceDataInfo(t, u, ulPosition, &u16Format, &ulLength, &uReference, &ulReference);
    bp_GetPortServiceData(t, u, ulPosition, &ulLength, &s_data, sizeof s_data.Buff);
  }
  static SERVICEDATA_INFO s_pictures;
  for (int k = 0; k < 4; ++k) {
    if (CL_IsError(bp_GetXF2ServiceData(t, nCode, 215, k == 0 ? TRUE : FALSE, &s_pictures))) break;
  }
  static EXTERNALFILENAME_INFO s_file;
  for (int k = 0; k < 4; ++k) {
    if (CL_IsError(bp_GetExternFileName(t, nCode, k == 0 ? TRUE : FALSE, &s_file))) break;
  }
  static OTHERDATA_INFO s_other;
  for (int k = 0; k < 4; ++k) {
    if (CL_IsError(bp_GetOtherData(t, nCode, k == 0 ? TRUE : FALSE, &s_other))) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  FUZZ_vWriteSeedsIfAsked(seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static ChartFiles s_files;
  static auto s_table = std::make_unique<BPTABLE>();
  BPTABLE *t = s_table.get();
  s_files.OpenImage(kSlot, std::vector<uint8_t>(data, data + size));
  bp_ResetBPTable(t);
  bp_SetPortPagesStatus(t, BP_FORMAT_OWN_FILE, 0);
  if (bp_ReadBPTableAddr(t, kSlot) == CL_SUCCESS) {
    bp_SetLanguage(t, 1);
    bp_SetGrphMode(t, 1);
    bp_SetSiteFilters(t, GENERIC_SITE, ALL_SITES, nullptr);
    SINT nSites = 0;
    bp_GetPortsNumber(t, &nSites);
    for (SINT nCode = 0; nCode <= std::min(nSites, kMaxSites); ++nCode) walkSite(t, nCode);
    static BUFFER s_list;
    bp_GetClosestPortCodes(t, 100, 50, &s_list, 4);
    BP_AREA area = {-1000, -1000, 1000, 1000};
    BP_AREA_CURSOR areaCursor{};
    bp_GetPortCodesByArea(t, &area, TRUE, &areaCursor, &s_list, 8);
    BP_NAME_CURSOR nameCursor{};
    bp_GetPortCodesByName(t, "Ha", FALSE, &nameCursor, TRUE, &s_list, 8);
    char acToken[64];
    bp_GetTokenStringById(t, 1, acToken, sizeof acToken);
    BP_ICON icon{};
    bp_GetStandardIcon(t, 1, &icon);
  }
  s_files.Close(kSlot);
  return 0;
}
