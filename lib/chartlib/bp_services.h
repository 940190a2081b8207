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

// Searches over the sites. A name cursor holds two name-index entry addresses: the first entry still to be
// searched and the end of the range (one past its last entry).
struct BP_NAME_CURSOR {
  UINT32 First;
  UINT32 End;
};
// An area in Mercator metres: x1 west, y1 south, x2 east, y2 north (x1 > x2 crosses the 180-degree meridian).
struct BP_AREA {
  SLONG x1, y1, x2, y2;
};
// Geographic-index entry addresses of the run still to be read, both inclusive; First above Last is a run
// across the meridian that wraps from the last entry of the index to the first.
struct BP_AREA_CURSOR {
  UINT32 First;
  UINT32 Last;
};

ERRORCODE bp_SetSiteFilters(BPTABLE *t, UINT qualifier, UINT siteType, WALKINFOTABLE *walk);
ERRORCODE bp_SetFilterQualifier(BPTABLE *t, UINT qualifier);
ERRORCODE bp_SetNamePrevIdx(BPTABLE *t, SINT start, WALKINFOTABLE *walk);
ERRORCODE bp_SetNameNextIdx(BPTABLE *t, SINT start, WALKINFOTABLE *walk);
ERRORCODE bp_GetSiteCodesByNameIdx(BPTABLE *t, SINT mode, BUFFER *list, SINT max);
ERRORCODE bp_GetAllPortCodesByService(BPTABLE *t, SINT mode, SINT serviceType, SINT serviceCode, BUFFER *list,
                                      SINT max);
ERRORCODE bp_GetPortCodesByName(BPTABLE *t, const char *name, BOOL single, BP_NAME_CURSOR *cursor, BOOL restart,
                                BUFFER *list, SINT max);
ERRORCODE bp_GetSiteCodesByName(BPTABLE *t, const char *name, BOOL single, WALKINFOTABLE *walk, SINT mode,
                                BUFFER *list, SINT max);
ERRORCODE bp_GetSecondaryPortCodesByMainPortCode(BPTABLE *t, SINT mainPort, BP_NAME_CURSOR *cursor, BOOL restart,
                                                 BUFFER *list, SINT max);
ERRORCODE bp_GetPortCodesByArea(BPTABLE *t, const BP_AREA *area, BOOL first, BP_AREA_CURSOR *cursor, BUFFER *list,
                                SINT max);
ERRORCODE bp_GetClosestPortCodes(BPTABLE *t, SLONG x, SLONG y, BUFFER *list, SINT n);
ERRORCODE bp_SmartGetClosestPortCodes(BPTABLE *t, SLONG x, SLONG y, BUFFER *list, SINT n);
ERRORCODE bp_GetPortCodesByService(BPTABLE *t, SLONG x, SLONG y, SINT serviceType, SINT serviceCode, BUFFER *list,
                                   SINT n);
ERRORCODE bp_SmartGetPortCodesByService(BPTABLE *t, SLONG x, SLONG y, SINT serviceType, SINT serviceCode,
                                        BUFFER *list, SINT n);
ERRORCODE bp_CheckSitesForService(BPTABLE *t, SINT serviceType, SINT serviceCode);
ERRORCODE bp_GetPortsNumber(BPTABLE *t, SINT *count);
ERRORCODE bp_LinearDistance(const POINT *a, const POINT *b, DOUBLE *distance);
// The site record is an absolute address in the chart image.
ERRORCODE bp_PortSupportItem(BPTABLE *t, UINT32 siteRecord, SINT item, BOOL *offers);
ERRORCODE bp_PortSupportGroup(BPTABLE *t, UINT32 siteRecord, SINT group, BOOL *offers);

// Extended data: pictures by S-57 code, external file names.
constexpr int BP_XF2_PER_CALL = 10;
constexpr int BP_FILE_NAME_SIZE = 128;
struct XF2DATA {
  char FileName[BP_FILE_NAME_SIZE];
  UCHAR S57Code;
  UINT32 UniqueID;
};
struct SERVICE_DATA {
  UINT32 uNoOfEntites;
  XF2DATA XF2Data[BP_XF2_PER_CALL];
};
struct XF2_SECTION_CONTEXT {
  UINT32 uFirstHandle;  // the current group
  UINT32 uEndHandle;    // end of the site's data
  UINT32 uNextHandle;   // next entity
  UINT32 uNextEntityIndex;
  UINT16 uLastS57Code;
};
struct SERVICEDATA_INFO {
  SERVICE_DATA ServiceData;
  XF2_SECTION_CONTEXT ServiceContext;
};
struct SECTION_CONTEXT {
  UINT32 uFirstHandle;
  UINT32 uEndHandle;
  UINT32 uNextHandle;
};
struct EXTERNALFILENAME_INFO {
  char ExtFileName[BP_FILE_NAME_SIZE];
  SECTION_CONTEXT ServiceContext;
};
enum : UINT { BP_SERVICE_EXTENDED_DATA = 15 };

ERRORCODE bp_GetXF2ServiceData(BPTABLE *t, SINT port, UINT s57, BOOL first, SERVICEDATA_INFO *info);
ERRORCODE bp_GetExternFileName(BPTABLE *t, SINT port, BOOL first, EXTERNALFILENAME_INFO *info);
// value: a record offset in the file-name sub-table (byOffset 1) or a 1-based record number (byOffset 0).
ERRORCODE bp_GetExtFileName(BPTABLE *t, UINT32 value, char *name, BOOL byOffset);

// Additional typed fields of a site (data sub-tables of service numbers 256 and above, described by field lists).
enum ATTRIBUTETYPE : SINT {
  ATTRIB_INTEGER = 0,
  ATTRIB_FLOAT = 1,
  ATTRIB_UNSIGNED = 2,
  ATTRIB_IDNUMBER = 3,
  ATTRIB_STRING = 4,
  ATTRIB_SCHAR = 5,
  ATTRIB_UCHAR = 6,
};
union ATTRIBUTEVALUE {
  SLONG SignedInteger;
  ULONG UnSignedInteger;
  FLOAT Float;
  UCHAR UnSignedChar;
  SCHAR SignedChar;
  char String[128];
};
struct OTHERDATA {
  char AttributeName[128];
  ATTRIBUTETYPE AttributeType;
  SINT NoOfAttributeValues;
  ATTRIBUTEVALUE AttribValue;
};
constexpr UINT32 BP_SECTION_DONE = 0xFFFFFFFFu;  // a field section with no further descriptor
struct OTHERDATA_INFO {
  OTHERDATA OtherData;
  UINT16 uNextMapRecord;         // next item-to-table record to examine, from 1
  SECTION_CONTEXT ValueSection;  // the site's values
  SECTION_CONTEXT FieldSection;  // the field list; uNextHandle BP_SECTION_DONE when exhausted
};

ERRORCODE bp_GetOtherData(BPTABLE *t, SINT port, BOOL first, OTHERDATA_INFO *info);
ERRORCODE bp_GetOtherDataByName(BPTABLE *t, SINT port, const char *name, OTHERDATA *out);
