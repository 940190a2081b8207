// Aerial-photo directory: record walk over groups and photo records, view and level tests, listing.
#include "chartlib/info/ap_photo.h"

#include <cmath>
#include <cstring>

#include "chartlib/info/ch2_search.h"

namespace {

constexpr UINT32 kIdRecordLength = 130;

struct WalkRules {
  bool view = false;      // test the area against the view and enter or skip groups
  bool level = false;     // test the scale's level against the zoom range
  bool levelValid = true; // false: the scale has no level, so no photograph matches it
  bool device = false;    // require the file on the card
  AP_VIEW_CORNERS v{};
  SINT scaleLevel = 0;
  SINT max = 0;           // listing only: photographs since the first call
};

SLONG Long(CHARTCONTEXT2 *cc) { return static_cast<SLONG>(ch2_ReadLong(cc)); }

bool Overlaps(const AP_VIEW_CORNERS &v, SLONG bx1, SLONG by1, SLONG bx2, SLONG by2) {
  return ap_CheckBoundingBoxesInMeters(v.sLowerLeft.ilongitude, v.sLowerLeft.ilatitude, v.sUpperRight.ilongitude,
                                       v.sUpperRight.ilatitude, bx1, by1, bx2, by2) != 0;
}

// Reads the photo record the context frames; true when it qualifies under the rules.
bool ReadPhoto(RECORDCONTEXT2 *rc, const WalkRules &r, AP_TOPDOWN_INFO *out) {
  CHARTCONTEXT2 *cc = &rc->sChartContext;
  AP_TOPDOWN_INFO p{};
  cc->Address = rc->ulRecordAddress + 4;
  AP_VIEW_CORNERS &a = p.sAreaCovered;
  a.sLowerLeft.ilongitude = Long(cc);
  a.sLowerLeft.ilatitude = Long(cc);
  a.sUpperRight.ilongitude = Long(cc);
  a.sUpperRight.ilatitude = Long(cc);
  if (r.view) {
    const AP_VIEW_CORNERS &v = r.v;
    const bool hit =
        Overlaps(v, a.sLowerLeft.ilongitude, a.sLowerLeft.ilatitude, a.sUpperRight.ilongitude,
                 a.sUpperRight.ilatitude) ||
        ap_CheckBoundingBoxesInMeters(a.sLowerLeft.ilongitude, a.sLowerLeft.ilatitude, a.sUpperRight.ilongitude,
                                      a.sUpperRight.ilatitude, v.sLowerLeft.ilongitude, v.sLowerLeft.ilatitude,
                                      v.sUpperRight.ilongitude, v.sUpperRight.ilatitude) != 0;
    if (!hit) return false;
  }
  cc->Address = rc->ulRecordAddress + 24;
  p.usXResolution = ch2_ReadLong(cc);
  p.usYResolution = ch2_ReadLong(cc);
  cc->Address = rc->ulRecordAddress + 36;
  const SLONG upper = Long(cc);
  const SLONG lower = Long(cc);
  if (r.level && (!r.levelValid || lower > r.scaleLevel || r.scaleLevel > upper)) return false;
  p.usUpperRange = static_cast<UINT32>(upper);
  p.usLowerRange = static_cast<UINT32>(lower);
  cc->Address = rc->ulRecordAddress + 52;
  const SINT k = ch2_ReadByte(cc);
  cc->Address += 16u * static_cast<UINT32>(k);
  const SINT n = ch2_ReadByte(cc);
  // The path has no terminator on file; a length byte of 255 still leaves room for one.
  ch2_ReadBlock(p.ucFilePath, static_cast<UINT32>(n), cc);
  p.ucFilePath[n] = 0;
  if (r.device && !ap_CheckFile(cc->ChartId, reinterpret_cast<const char *>(p.ucFilePath))) return false;
  *out = p;
  return true;
}

// Steps 1 and 2 of every walk: the identification record, the directory record and the first entry.
ERRORCODE Start(SINT chartId, BOOL first, const AP_SECTIONCONTEXT &cursor, AP_SECTIONCONTEXT *next,
                RECORDCONTEXT2 *rc) {
  ap_SetRecordContext(rc, chartId, 0);
  if (ap_FindRecord(rc, AP_REC_ID) != AP_REC_ID) return AP_ERR_RECORD;
  if (ap_GetNextRecordTypeAndLength(rc) != AP_REC_DIRECTORY) return AP_ERR_RECORD;
  *next = cursor;
  if (first) {
    next->usNextEntryAddress = ch2_ReadLong(&rc->sChartContext);
    next->usNextEntryIndex = 0;
  }
  return CL_SUCCESS;
}

// The entry walk. A failing walk leaves the caller's cursor as it was.
ERRORCODE Walk(SINT chartId, BOOL first, const WalkRules &r, bool listing, AP_SECTIONCONTEXT *cursor,
               AP_TOPDOWN_INFO_PHOTOS *photos) {
  if (cursor == nullptr || photos == nullptr) return AP_ERR_RECORD;
  photos->iNoOfPhotos = 0;
  RECORDCONTEXT2 rc{};
  AP_SECTIONCONTEXT c{};
  ERRORCODE e = Start(chartId, first, *cursor, &c, &rc);
  if (e != CL_SUCCESS) return e;
  UINT32 at = c.usNextEntryAddress;
  for (UINT32 step = 0; step < CH2_MAX_CHAIN_STEPS; ++step) {
    if (listing && static_cast<SINT>(c.usNextEntryIndex) >= r.max) {
      c.usNextEntryAddress = at;
      *cursor = c;
      return CL_SUCCESS;
    }
    ap_SetRecordPointer(&rc, at);
    const UINT16 type = ap_GetRecordTypeAndLength(&rc);
    bool end = type == AP_REC_END;
    if (type == AP_REC_GROUP) {
      at = rc.ulNextRecordAddress;
      if (!listing) {
        CHARTCONTEXT2 *cc = &rc.sChartContext;
        const SLONG bx1 = Long(cc), by1 = Long(cc), bx2 = Long(cc), by2 = Long(cc);
        const UINT32 skip = ch2_ReadLong(cc);
        const UINT32 self = rc.ulRecordAddress - 2 - rc.ucNoOfBytesForLengthsWithinRecord;
        if (!Overlaps(r.v, bx1, by1, bx2, by2)) {
          // A skip address that does not lead forward would walk the chain for ever: the entries end here.
          if (skip <= self)
            end = true;
          else
            at = skip;
        }
      }
    } else if (type == AP_REC_PHOTO) {
      if (ReadPhoto(&rc, r, &photos->sAp_TopDown_Info[photos->iNoOfPhotos])) {
        ++photos->iNoOfPhotos;
        ++c.usNextEntryIndex;
      }
      at = rc.ulNextRecordAddress;
      if (photos->iNoOfPhotos >= AP_PHOTOS_PER_CALL) {
        c.usNextEntryAddress = at;
        *cursor = c;
        return AP_WARN_CALL_AGAIN;
      }
    } else if (!end) {
      if (!listing) return AP_ERR_RECORD;
      at = rc.ulNextRecordAddress;
    }
    if (end) {
      c.usNextEntryAddress = rc.ulRecordAddress - 2 - rc.ucNoOfBytesForLengthsWithinRecord;
      *cursor = c;
      return c.usNextEntryIndex != 0 ? CL_SUCCESS : AP_WARN_NO_PHOTOS;
    }
  }
  return AP_ERR_RECORD;
}

WalkRules ViewRules(AP_VIEW_CORNERS view, bool device) {
  WalkRules r;
  r.view = true;
  r.device = device;
  r.v = view;
  return r;
}

ERRORCODE BestWalk(SINT chartId, BOOL first, DOUBLE scale, AP_VIEW_CORNERS view, bool device,
                   AP_SECTIONCONTEXT *cursor, AP_TOPDOWN_INFO_PHOTOS *photos) {
  WalkRules r = ViewRules(view, device);
  r.level = true;
  BOOL valid = 0;
  r.scaleLevel = ap_ScaleLevel(scale, &valid);
  r.levelValid = valid != 0;
  return Walk(chartId, first, r, false, cursor, photos);
}

}  // namespace

SINT ap_ScaleLevel(DOUBLE scale, BOOL *valid) {
  const bool ok = std::isfinite(scale) && scale > 0.0;
  if (valid != nullptr) *valid = ok;
  return ok ? static_cast<SINT>(std::floor(3.5 + std::log(scale) * 1.4426950420544162)) : 0;
}

SINT ap_CheckBoundingBoxesInMeters(SLONG x1, SLONG y1, SLONG x2, SLONG y2, SLONG bx1, SLONG by1, SLONG bx2,
                                   SLONG by2) {
  // The chart reader's box test, with its rule for boxes across the meridian.
  return ch2_CheckBoundingBoxesInMeters(x1, y1, x2, y2, bx1, by1, bx2, by2);
}

ERRORCODE ap_ChartPresence(SINT chartId) {
  CHARTCONTEXT2 cc{chartId, 4, CH2_READ_HEADERS};
  return ch2_ReadLong(&cc) == AP_FILE_MARKER ? CL_SUCCESS : AP_WARN_NO_MARKER;
}

ERRORCODE ap_ChartInfo(SINT chartId, AP_CHART_INFO *info) {
  const ERRORCODE e = ap_ChartPresence(chartId);
  if (e != CL_SUCCESS) return e;
  if (info == nullptr) return AP_ERR_RECORD;
  RECORDCONTEXT2 rc{};
  ap_SetRecordContext(&rc, chartId, 0);
  ap_GetRecordTypeAndLength(&rc);
  if (ap_IsRecordDeleted(&rc)) {
    ap_SetRecordPointer(&rc, 0);
    if (ap_FindRecord(&rc, AP_REC_ID) != AP_REC_ID) return AP_WARN_NO_ID_RECORD;
  }
  if (rc.ulRecordLength < kIdRecordLength) return AP_ERR_SHORT_ID_RECORD;
  rc.sChartContext.Address = rc.ulRecordAddress + 4;
  ch2_ReadBlock(info->ucFields, sizeof info->ucFields, &rc.sChartContext);
  return CL_SUCCESS;
}

ERRORCODE ap_GetTopdownPhotosInfoInView(SINT chartId, BOOL first, AP_VIEW_CORNERS view, AP_SECTIONCONTEXT *cursor,
                                        AP_TOPDOWN_INFO_PHOTOS *photos) {
  return Walk(chartId, first, ViewRules(view, false), false, cursor, photos);
}

ERRORCODE ap_GetTopdownPhotosInfoInViewInDevice(SINT chartId, BOOL first, AP_VIEW_CORNERS view,
                                                AP_SECTIONCONTEXT *cursor, AP_TOPDOWN_INFO_PHOTOS *photos) {
  return Walk(chartId, first, ViewRules(view, true), false, cursor, photos);
}

ERRORCODE ap_GetBestTopdownPhotosInfoInView(SINT chartId, BOOL first, DOUBLE scale, AP_VIEW_CORNERS view,
                                            AP_SECTIONCONTEXT *cursor, AP_TOPDOWN_INFO_PHOTOS *photos) {
  return BestWalk(chartId, first, scale, view, false, cursor, photos);
}

ERRORCODE ap_GetBestTopdownPhotosInfoInViewInDevice(SINT chartId, BOOL first, DOUBLE scale, AP_VIEW_CORNERS view,
                                                    AP_SECTIONCONTEXT *cursor, AP_TOPDOWN_INFO_PHOTOS *photos) {
  return BestWalk(chartId, first, scale, view, true, cursor, photos);
}

ERRORCODE ap_GetAllTopDownHandles(SINT chartId, SINT max, BOOL first, AP_SECTIONCONTEXT *cursor,
                                  AP_TOPDOWN_INFO_PHOTOS *photos) {
  WalkRules r;
  r.max = max;
  return Walk(chartId, first, r, true, cursor, photos);
}

ERRORCODE ap_GetTopDownHandlesInDevice(SINT chartId, SINT max, BOOL first, AP_SECTIONCONTEXT *cursor,
                                       AP_TOPDOWN_INFO_PHOTOS *photos) {
  WalkRules r;
  r.max = max;
  r.device = true;
  return Walk(chartId, first, r, true, cursor, photos);
}
