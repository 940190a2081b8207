// Contour following: a contour line of the decoded image tiles picked near a point, walked pixel by pixel across
// tile borders (walked pixels repainted so the walk never returns), traced in a chosen direction into a track and
// drawn into decoded tiles as a two-colour selection or a highlight.
// All calls share the statics below with the renders: callers serialise them with rendering.
#pragma once
#include "corvan/types.h"
#include "lakechart/contour/ftc_offset.h"
#include "lakechart/geo/lake_coords.h"
#include "lakechart/tiles/lake_tiles.h"

constexpr S32 FTC_LIST_CAPACITY = 1024;
constexpr S32 FTC_FIRST_STEPS = 8;

enum FtcMode : S32 {
  FTC_PICK = 1,
  FTC_SELECTION = 2,
  FTC_TRACE = 3,
  FTC_HIGHLIGHT = 4,
  FTC_EXTEND = 5,
  FTC_REVERSE = 6,
  FTC_CONTINUE = 7,
  FTC_CONTINUE_REVERSED = 8,
};

struct FtcStep {
  S32 x, y, cell;
  U8 entry;
};

// One contour selection or one track, from call to call (library heap).
struct FTCHandle {
  S32 mode;
  DPOINT picked;
  S32 pickReach;
  U8 colourA[4], colourB[4];  // blue, green, red, flag
  S32 markWidth;
  S32 dashed;
  S32 listCapacity, listCount;
  CL_POINT *pList;  // start, tile crossings (last pixel before, first after), quarter points, end
  S32 direction;    // 1 or 2
  double spacing;
  FtcTrack track;  // traced points (capacity nMaxTrackPoints), offset, loop window, smoothing, offset track
  S32 highlight;
  S32 trackCount;
  S32 *pTrackPoints;  // longitude, latitude x 1,000,000 pairs
  S32 *pDepths;       // tenths of the data set's unit, lake-level offset not included
  S32 *pDepthOut;
  S32 busy;
  char depthText[32];
  S32 depth;  // the picked contour's depth in the data set's unit, without the offset
  S32 closed;
  S32 azimuth[2], deeper[2], user[2];
  DPOINT start, trackEnd, beforeEnd;
  U32 contourColour;  // blue, green, red of the contour's colour-table entry
  DPOINT seven[2];    // the point 7 pixels along each direction
  S32 level, cell;
  CL_POINT pixel;
  FtcStep first[2][FTC_FIRST_STEPS];
  S32 nFirst[2];
  S32 split;
  CL_POINT closing;
  S32 hasClosing;
  S32 workLevel;
};

// The request record of a track request.
struct FtcRequest {
  double latitude;  // kinds 6 and 7
  S32 unused[4];
  double offset;  // metres, positive to the right of travel
  S32 loopWindow;
  S32 smoothing;
  S32 wantDepths;
};

// The handle the renders draw (null for none). Calls given a handle not given out, or released, take it as null.
extern FTCHandle *VantrelCreateSelectionImage;

// The valid level whose scale is nearest the wanted metres per pixel; -1 with no data set.
S32 FtcLevelNearest(double metresPerPixel);

// The pick at a world point: a handle in mode 2, or null when no contour is in reach, its depth plus the
// lake-level offset is below 0, or the heap refused. Outputs may be null.
void *TRQVantrelInit(double easting, double northing, double viewScale, S32 maxTrackPoints, double spacing,
                     char *pcDepthText, S32 *pnDepth, S32 *pnAzimuths, S32 *pnDeeper, S32 *pnUser);
// A new handle holding the track of that kind (1-7); null for a null handle, a kind outside 1-7, kinds 5-7 without
// an earlier trace, or heap exhaustion. The given handle stays the caller's.
void *TRQVantrelRequestTrack(void *pHandle, S32 nKind, double dLongitude, const FtcRequest *pRequest);
// Makes the renders draw the handle's selection; 1, or 0 for a null handle.
S32 TRQVantrelEnableSelectionImage(void *pHandle, const U8 *pColours, S32 width, S32 dashed);
// Makes the renders draw the handle's track highlighted (null: nothing drawn).
void TRQVantrelEnableSelectedContourHighlight(void *pHandle, U32 u32Colour, S32 width);
// Longitude, latitude x 1,000,000 pairs; null and 0 for a null handle.
const S32 *GetFTCTrack(void *pHandle, S32 *pnCount);
// max(0, depth + 10 x DepthOffset) per point, in tenths.
const S32 *GetFTCTrackDepths(void *pHandle, S32 *pnCount);
// Releases the handle; the renders stop drawing it. Null, or a handle released already, is ignored.
void TRQVantrelClear(void *pHandle);
// Releases every handle given out (their heap goes); handles the callers still keep are ignored from then on.
void ReleaseVantrelHandles(void);

S32 IsFTCTrackContinuous(const void *pHandle);
// The open data set's flags (FALSE with none open).
BOOLEAN IsFTCCompatible(void);
// A copy with its own empty point list and no track; null when the heap refused.
FTCHandle *CloneVantrel(const FTCHandle *pHandle);
void ClearVantrelTileBuffer(void);
// The depth (data set's unit, without the offset) at a world point; 0 when none is found.
double GetDepthAtPoint(double easting, double northing);
// Carries out the handle's mode; 1 when work was done.
S32 ProcessVantrelCommand(FTCHandle *pHandle, double workScale);
// Repaints a contour pixel's seam counterparts that the neighbouring tile already shows.
void FixTopAndRightEdge(ImageTile *pTile, U8 contourEntry, U8 entryA);
