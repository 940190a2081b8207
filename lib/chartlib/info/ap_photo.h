// Aerial-photo directory of a chart: the photographs that cover a view, and the list of them all.
#pragma once
#include "chartlib/reader/ch2_record.h"

constexpr ERRORCODE AP_ERR_RECORD = 0x40001u;  // no directory record after the identification record, or a foreign entry
constexpr ERRORCODE AP_ERR_SHORT_ID_RECORD = 0x40008u;  // identification record shorter than 130 bytes
constexpr ERRORCODE AP_WARN_NO_MARKER = 0x10040001u;
constexpr ERRORCODE AP_WARN_NO_ID_RECORD = 0x10040005u;
constexpr ERRORCODE AP_WARN_CALL_AGAIN = 0x1004000Du;  // 10 photographs listed in this call
constexpr ERRORCODE AP_WARN_NO_PHOTOS = 0x1004000Eu;   // none since the first call

constexpr UINT32 AP_FILE_MARKER = 0x1103EF70u;  // 32-bit word at address 4
constexpr int AP_PHOTOS_PER_CALL = 10;
enum : UINT16 { AP_REC_END = 0, AP_REC_DIRECTORY = 4, AP_REC_ID = 16, AP_REC_PHOTO = 17, AP_REC_GROUP = 19 };

struct AP_LATLONG {
  SINT ilongitude;  // Mercator x
  SINT ilatitude;   // Mercator y
};
struct AP_VIEW_CORNERS {
  AP_LATLONG sLowerLeft;
  AP_LATLONG sUpperRight;
};
struct AP_TOPDOWN_INFO {
  UCHAR ucFilePath[256];
  AP_VIEW_CORNERS sAreaCovered;
  UINT32 usXResolution;
  UINT32 usYResolution;
  UINT32 usLowerRange;
  UINT32 usUpperRange;
};
struct AP_TOPDOWN_INFO_PHOTOS {
  AP_TOPDOWN_INFO sAp_TopDown_Info[AP_PHOTOS_PER_CALL];
  UINT16 iNoOfPhotos;
};
struct AP_SECTIONCONTEXT {
  UINT32 usNextEntryAddress;
  UINT16 usNextEntryIndex;
};
// The identification record's fixed fields: its data bytes 4 to 129, as stored.
struct AP_CHART_INFO {
  UCHAR ucFields[126];
};

// The record operations of the directory file are the chart reader's, always with reading type 0.
inline void ap_SetRecordContext(RECORDCONTEXT2 *rc, SINT chartId, UINT32 address) {
  SetRecordContext(rc, chartId, address);
}
inline void ap_SetRecordPointer(RECORDCONTEXT2 *rc, UINT32 address) { SetRecordPointer(rc, address); }
inline void ap_SetRecordReadingType(RECORDCONTEXT2 *rc, SINT type) { SetRecordReadingType(rc, type); }
inline void ap_MoveRecordPointer(RECORDCONTEXT2 *rc, SLONG count) { MoveRecordPointer(rc, count); }
inline void ap_NextRecord(RECORDCONTEXT2 *rc) { NextRecord(rc); }
inline BOOL ap_IsEndOfRecord(const RECORDCONTEXT2 *rc) { return IsEndOfRecord(rc); }
inline BOOL ap_IsRecordDeleted(const RECORDCONTEXT2 *rc) { return IsRecordDeleted(rc); }
inline UINT16 ap_GetRecordTypeAndLength(RECORDCONTEXT2 *rc) { return GetRecordTypeAndLength(rc); }
inline UINT16 ap_GetNextRecordTypeAndLength(RECORDCONTEXT2 *rc) { return GetNextRecordTypeAndLength(rc); }
inline UINT16 ap_FindRecord(RECORDCONTEXT2 *rc, UINT16 type) { return FindRecord(rc, type); }

ERRORCODE ap_ChartPresence(SINT chartId);
ERRORCODE ap_ChartInfo(SINT chartId, AP_CHART_INFO *info);
// 0 apart, 1 overlapping, 2 the view inside the box.
SINT ap_CheckBoundingBoxesInMeters(SLONG x1, SLONG y1, SLONG x2, SLONG y2, SLONG bx1, SLONG by1, SLONG bx2,
                                   SLONG by2);
// The zoom level of a view scale.
SINT ap_ScaleLevel(DOUBLE scale, BOOL *valid);

ERRORCODE ap_GetTopdownPhotosInfoInView(SINT chartId, BOOL first, AP_VIEW_CORNERS view, AP_SECTIONCONTEXT *cursor,
                                        AP_TOPDOWN_INFO_PHOTOS *photos);
ERRORCODE ap_GetTopdownPhotosInfoInViewInDevice(SINT chartId, BOOL first, AP_VIEW_CORNERS view,
                                                AP_SECTIONCONTEXT *cursor, AP_TOPDOWN_INFO_PHOTOS *photos);
ERRORCODE ap_GetBestTopdownPhotosInfoInView(SINT chartId, BOOL first, DOUBLE scale, AP_VIEW_CORNERS view,
                                            AP_SECTIONCONTEXT *cursor, AP_TOPDOWN_INFO_PHOTOS *photos);
ERRORCODE ap_GetBestTopdownPhotosInfoInViewInDevice(SINT chartId, BOOL first, DOUBLE scale, AP_VIEW_CORNERS view,
                                                    AP_SECTIONCONTEXT *cursor, AP_TOPDOWN_INFO_PHOTOS *photos);
ERRORCODE ap_GetAllTopDownHandles(SINT chartId, SINT max, BOOL first, AP_SECTIONCONTEXT *cursor,
                                  AP_TOPDOWN_INFO_PHOTOS *photos);
ERRORCODE ap_GetTopDownHandlesInDevice(SINT chartId, SINT max, BOOL first, AP_SECTIONCONTEXT *cursor,
                                       AP_TOPDOWN_INFO_PHOTOS *photos);
