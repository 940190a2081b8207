// The screen rings of the sonar windows: bitmaps of already coloured columns, written one column at a time
// and copied into the frame newest column right. Rows are counted from the top of the ring bitmap; the ring
// length is the bitmap's width.
#pragma once
#include "draw/bitmap.h"
#include "kernel/kernel_defs.h"
#include "view/view.h"

// Holds a resource (RES_HISTORY, RES_TSU, RES_S_INFO) for the life of a scope; the resources are recursive.
class HistoryLock {
 public:
  explicit HistoryLock(RESOURCE Resource);
  ~HistoryLock();
  HistoryLock(const HistoryLock &) = delete;
  HistoryLock &operator=(const HistoryLock &) = delete;

 private:
  RESOURCE m_Resource;
};

typedef struct {
  BITMAP *pBmp;
  U16 u16NextFreeColumn;  // where the next column goes
  RESOURCE Resource;      // held by each primitive while it works
} SONAR_HISTORY;

// Pixel of a ring column at a row counted from the top.
inline COLOR &HISTORY_rPixel(const BITMAP *pBmp, U32 u32Column, U32 u32Row) {
  return G_BITMAP_pcolPixels(pBmp)[static_cast<size_t>(u32Row) * pBmp->__u32PixelWidthOfBuffer + u32Column];
}

// Colour filter of a beam blended into another's window: colour, depth in samples, noise-too-high flag.
typedef COLOR (*BLENDING_FUNCTION)(COLOR color, U32 u32DepthInSamples, BOOLEAN bNoiseTooHigh);

// The direction the rings and stores run in (backwards while playback scrolls in reverse).
void HISTORY_vSetRingsReversed(BOOLEAN bReverse);
BOOLEAN HISTORY_bRingsReversed(void);

// Column entries 0 .. U - L into the current column at rows (height - 1 - U) onwards, background below them;
// then advances.
void vDrawColumnInHistory(const COLOR *pNewColumn, SONAR_HISTORY *pHistory, U32 u32UpperPixel, U32 u32LowerPixel);
// The previous column (the next one in reverse) over the whole height into the current one; then advances.
void vDuplicateColumnInHistory(SONAR_HISTORY *pHistory, U32 u32UpperPixel, U32 u32LowerPixel);
// Background over rows U down to L of the current column; does not advance.
void vClearColumnInHistory(SONAR_HISTORY *pHistory, U32 u32UpperPixel, U32 u32LowerPixel);
void vAdvanceHistory(SONAR_HISTORY *pHistory);
// The current column, or the one after it in the running direction.
U16 u16GetFreeColumn(const SONAR_HISTORY *pHistory, BOOLEAN bNext);
// Puts the blended colours other than the background into the current column; does not advance.
void vBlendColumnInHistory(const COLOR *pNewColumn, SONAR_HISTORY *pHistory, U32 u32UpperPixel, U32 u32LowerPixel,
                           U32 u32UpperSample, U32 u32LowerSample, BLENDING_FUNCTION pfBlend, BOOLEAN bNoiseTooHigh);
// The newest columns into the frame, the one before the next free column at x offset. A width of 0 or an
// offset left of width - 1 is fatal ("Invalid Columns/Offset").
void vCopyHistoryToBitmap(const BITMAP *pBmp, const SONAR_HISTORY *pHistory, U32 u32DestinationWidthInPixels,
                          U32 u32XOffset);

// 200 kHz echoes only shallower than 220 m; low-frequency echoes only from a ping that is not too noisy;
// the side beams of the down-looking imaging transducer unchanged.
COLOR colorBlend200(COLOR color, U32 u32DepthInSamples, BOOLEAN bNoiseTooHigh);
COLOR colorBlend83(COLOR color, U32 u32DepthInSamples, BOOLEAN bNoiseTooHigh);
COLOR colorBlendZPLeft(COLOR color, U32 u32DepthInSamples, BOOLEAN bNoiseTooHigh);
COLOR colorBlendZPRight(COLOR color, U32 u32DepthInSamples, BOOLEAN bNoiseTooHigh);

// Playback modes that scroll backwards (end fill 12, reverse 2-5) or forwards (stop 13, forward 7-10); any
// other mode keeps the given direction.
BOOLEAN T_N_HISTORY_bReverseScrollForMode(U32 u32PlaybackMode, BOOLEAN bReverseScroll);
// Side-looking layouts whose window scrolls downwards.
BOOLEAN bVerticalScrollingWindow(LAYER_ID eLayer, SPLIT_WINDOW_TYPE eSplit);
