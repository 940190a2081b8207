// Port-services table of a chart and the service calls the tide library makes on it.
#pragma once
#include "chartlib/chartlib_types.h"
#include "chartlib/tide/tide_harmonic.h"

constexpr int UC_BUFFER_SIZE = 1536;

struct UC_BUFFER {
  SINT Count;
  UCHAR Buff[UC_BUFFER_SIZE];
};

struct current_data {
  UINT direction;
  UINT speed;
};

union HARMONIC_WORK_BUFFER {
  union {
    fixed Fixed[512];
    UINT Enum[256];
    SINT Sint[256];
  } Vect;
  union {
    fixed Fixed[512];
    UINT Enum[256];
    current_data CurrentData[256];
  } El;
};

struct HARMONIC_COMPONENTS {
  tide_component HarmonicComponentA[TC_MAX_COMPONENTS];
  tide_component HarmonicComponentB[TC_MAX_COMPONENTS];
  HARMONIC_WORK_BUFFER Buffer;
};

struct HARMONICINFOTABLE {
  SINT first_year;
  SINT num_epochs;
  SINT max_cst;
  SINT num_cst;            // pairs in the last station record loaded (not the number kept)
  SLONG LocalTimeOffset;   // seconds east of UTC
  FLOAT MagneticVariation; // degrees, 0 for none
  HARMONIC_COMPONENTS MHC;
  UC_BUFFER UC_Buffer;
};

// What a site is (the qualifier filter of a table passes one kind, or every kind with GENERIC_SITE).
enum SITE_QUALIFIER : UINT {
  VOID_QUALIFIER = 0,
  PORT = 1,
  POINT_OF_INTEREST = 2,
  LAKE_POND = 3,
  TOWN = 4,
  TIDE_STATION = 5,
  CURRENT_STATION = 6,
  HUT = 7,
  STARTING_POINT = 8,
  RESORT = 9,
  PARK = 10,
  GENERIC_SITE = 11,
};
// Main-port filter: main ports only, secondary sites only, or every site.
enum SITE_TYPE : UINT { VOID_SITES = 0, PRIMARY_SITES = 1, SECONDARY_SITES = 2, ALL_SITES = 3 };
// Service numbers of the tide and current data sub-tables in the item-to-table map.
enum : UINT { BP_ITEM_TIDE_DATA = 13, BP_ITEM_CURRENT_DATA = 14 };

// One sub-table of a port-services table: its 12-byte header at BeginOfTabAddr (0: absent).
struct INFOTABLE {
  UINT32 BeginOfTabAddr;
  UINT32 EndOfTabAddr;
  SINT nrecords;
  SINT recordsize;
};

struct WALKINFOTABLE {
  SINT FirstIdx;
  SINT LastIdx;
  SINT PrevIdx;
  SINT NextIdx;
};

// A port-services table as read from one chart image; nothing of the card is kept but the sub-table positions.
struct BPTABLE {
  SINT ChartId;
  SITE_QUALIFIER SiteQual;
  SITE_TYPE SiteType;
  WALKINFOTABLE WalkNameInd;
  INFOTABLE BPDirTab;  // BeginOfTabAddr: the table base every directory offset counts from
  INFOTABLE LangTab;
  INFOTABLE IconTab;
  INFOTABLE ItemTab;
  INFOTABLE GroupTab;
  INFOTABLE GeoIndTab;
  INFOTABLE NameIndTab;
  INFOTABLE SiteDataTab;
  INFOTABLE TokenTab;     // texts of the selected language
  INFOTABLE IconDataTab;  // icons of the selected icon set
  INFOTABLE ItemToTableTab;
  INFOTABLE CommonDataTab;
  INFOTABLE TideStationDataTab;
  INFOTABLE CurrentStationDataTab;
  HARMONICINFOTABLE HarmonicInfoTable;
  UCHAR ucChartFormat;  // 1 chart with a head, 2 inside a chart, 3 a file of its own
  UINT32 ulBPTableAddress;
  INFOTABLE Bp2Xf2DataTab;
  INFOTABLE ExternalFileNameDataTab;
  INFOTABLE FieldDescriptiveTab;
};

constexpr int BP_BUFFER_CELLS = 512;
struct BUFFER {
  SINT Count;
  SINT Buff[BP_BUFFER_CELLS];
};

// An icon copied from the card: code, data length, then the bytes (at most BP_ICON_CAPACITY of them).
constexpr UINT32 BP_ICON_CAPACITY = 4096;
struct BP_ICON {
  UINT32 IconCode;
  UINT32 Length;
  UCHAR Data[BP_ICON_CAPACITY];
};

// One node of a site's service tree; node 0 of the caller's array is the root.
struct PORTSERV {
  SINT ServCode;
  SINT ServType;  // 1 item, 0 group
  PORTSERV *Children;
  PORTSERV *Brothers;
};

enum : SINT { BP_SERV_GROUP = 0, BP_SERV_ITEM = 1 };

// Sub-table kinds of the directory.
enum : UINT {
  BP_KIND_LANGUAGES = 2,
  BP_KIND_TEXTS = 3,
  BP_KIND_ICON_SETS = 4,
  BP_KIND_ICON_DATA = 5,
  BP_KIND_GROUPS = 6,
  BP_KIND_ITEMS = 7,
  BP_KIND_GEO_INDEX = 8,
  BP_KIND_NAME_INDEX = 9,
  BP_KIND_SITE_DATA = 10,
  BP_KIND_ITEM_MAP = 11,
  BP_KIND_COMMON_DATA = 12,
  BP_KIND_TIDE_DATA = 13,
  BP_KIND_CURRENT_DATA = 14,
  BP_KIND_EXTENDED_DATA = 15,
  BP_KIND_FILE_NAMES = 16,
  BP_KIND_FIELD_DESCRIPTIONS = 17,
};

// Table formats and their presence markers.
enum : UCHAR { BP_FORMAT_CHART_HEAD = 1, BP_FORMAT_IN_CHART = 2, BP_FORMAT_OWN_FILE = 3 };
constexpr UINT32 BP_TABLE_MARKER = 0x081273ABu;
constexpr UINT16 BP_HEAD_MARKER_LOW = 0x9753u, BP_HEAD_MARKER_HIGH = 0x8642u;
constexpr UINT16 BP_HEAD_SIZE = 58;

// Table, directory, languages, icon sets, texts and standard icons.
ERRORCODE bp_ResetBPTable(BPTABLE *t);
ERRORCODE bp_SetPortPagesStatus(BPTABLE *t, UCHAR format, UINT32 address);
UCHAR bp_GetChartFormat(const BPTABLE *t);
ERRORCODE bp_ReadBPTableAddr(BPTABLE *t, SINT chartId);
ERRORCODE bp_ChartPresence(const BPTABLE *t, SINT chartId);
ERRORCODE bp_GetTableAddr(BPTABLE *t, UINT kind, UINT32 *address, SINT chartId);
ERRORCODE bp_SetLanguage(BPTABLE *t, UINT language);
ERRORCODE bp_GetSupportedLanguage(BPTABLE *t, BUFFER *list, SINT max);
ERRORCODE bp_SetGrphMode(BPTABLE *t, UINT mode);
// list[0] receives the count, list[1..] the codes: max + 1 cells.
ERRORCODE bp_GetSupportedGrphMode(BPTABLE *t, SINT *list, SINT max);
ERRORCODE bp_GetTokenStringById(BPTABLE *t, SINT id, char *buffer, SINT size);
ERRORCODE bp_GetStandardIcon(BPTABLE *t, UINT code, BP_ICON *icon);

// Sites by port code (1 for the first site record).
ERRORCODE bp_GetPortHeaderPos(const BPTABLE *t, SINT code, UINT32 *offset);
ERRORCODE bp_CalcPortCode(BPTABLE *t, UINT32 offset, SINT *code, SITE_QUALIFIER *qualifier);
ERRORCODE bp_ConvertSiteQualifier(UINT16 flags, SITE_QUALIFIER *qualifier);
ERRORCODE bp_GetPortFlag(BPTABLE *t, SINT code, UINT16 *flags);
ERRORCODE bp_GetSiteQualifier(BPTABLE *t, SINT code, SITE_QUALIFIER *qualifier);
ERRORCODE bp_SelectSiteByType(BPTABLE *t, SINT code, BOOL *passes);
ERRORCODE bp_GetMainPort(BPTABLE *t, SINT code, SINT *mainPort);
ERRORCODE bp_GetPortName(BPTABLE *t, SINT code, char *buffer, SINT size);
ERRORCODE bp_GetPortCoord(BPTABLE *t, SINT code, POINT *p);
ERRORCODE bp_GetPortIconCoord(BPTABLE *t, SINT code, POINT *p);
ERRORCODE bp_GetPortNumItems(BPTABLE *t, SINT code, SINT *count);
ERRORCODE bp_GetMaxSiteRange(BPTABLE *t, DOUBLE *range, BOOL allSites);
ERRORCODE bp_GetMaxIconsRange(BPTABLE *t, DOUBLE *range);

// Service items (type 1) and groups (type 0). A service list is list[0] = count, then (type, code) pairs: it
// holds 1 + 2 x max cells.
ERRORCODE bp_GetIconCode(BPTABLE *t, SINT type, SINT code, SINT *icon);
ERRORCODE bp_GetTokenCode(BPTABLE *t, SINT type, SINT code, SINT *token);
ERRORCODE bp_GetIcon(BPTABLE *t, SINT type, SINT code, BP_ICON *icon);
ERRORCODE bp_GetToken(BPTABLE *t, SINT type, SINT code, char *buffer, SINT size);
ERRORCODE bp_GetPrincipalGroups(BPTABLE *t, SINT *list, SINT max);
ERRORCODE bp_GetPrincipalItems(BPTABLE *t, SINT *list, SINT max);
ERRORCODE bp_GetGroupsDown(BPTABLE *t, SINT group, SINT *list, SINT max);
ERRORCODE bp_GetItemsDown(BPTABLE *t, SINT group, SINT *list, SINT max);
ERRORCODE bp_GetAllPrincipalServices(BPTABLE *t, SINT *list, SINT max);
ERRORCODE bp_GetAllSubServices(BPTABLE *t, SINT type, SINT group, SINT *list, SINT max);
ERRORCODE bp_GetPortBPServices(BPTABLE *t, SINT code, PORTSERV *nodes, SINT count);
SINT bp_CreateItemPath(BPTABLE *t, PORTSERV *root, SINT *nextFree, SINT item, SINT *used, SINT count);
PORTSERV *bp_VisitTree(PORTSERV *first, SINT type, SINT code);
ERRORCODE bp_GetPortPrincipalServices(PORTSERV *root, SINT *list, SINT max);
ERRORCODE bp_GetPortSubServices(PORTSERV *root, SINT type, SINT code, SINT *list, SINT max);

// Service data: the item-to-table map, data records and blocks, common data.
ERRORCODE bp_ItemToDataPresence(const BPTABLE *t);
ERRORCODE bp_GetItemId(BPTABLE *t, UINT service, UINT *item_id);
ERRORCODE bp_GetServiceTableAddr(BPTABLE *t, UINT item_id, UINT32 *address);
ERRORCODE bp_CheckPortDataService(BPTABLE *t, ULONG port_code, UINT item_id, ULONG *position);
ERRORCODE bp_GetPortServiceDataInfo(BPTABLE *t, UINT item_id, ULONG position, UINT16 *format, ULONG *length,
                                    UINT *reference_item, ULONG *reference_position);
// Copies up to max bytes of the record's data into buffer->Buff; *length receives the data length.
ERRORCODE bp_GetPortServiceData(BPTABLE *t, UINT item_id, ULONG position, ULONG *length, UC_BUFFER *buffer,
                                ULONG max);
// As bp_GetPortServiceData from *offset within the data; *offset receives the data length.
ERRORCODE bp_GetPortServiceDataOffset(BPTABLE *t, UINT item_id, ULONG position, ULONG *offset,
                                      UC_BUFFER *buffer, ULONG max);
ERRORCODE bp_GetCommonData(BPTABLE *t, UINT key, UC_BUFFER *buffer, ULONG max);
ERRORCODE bp_GetnCommonData(BPTABLE *t, UINT key, ULONG start, ULONG max, UC_BUFFER *buffer);

// Filters and name search.
ERRORCODE bp_SetFilterQualifier(BPTABLE *table, UINT qualifier);
ERRORCODE bp_GetPortCodesByName(BPTABLE *table, const char *text, SINT mode, void *walk, BOOL from_start,
                                UC_BUFFER *buffer, SINT max);
