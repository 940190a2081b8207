// The drawing after the rotate copy, so that it stays upright: depth labels along the contours, navigation-aid
// symbols, chart texts, lake and city names and highway shields. Positions are world metres, turned into pixels of
// the caller's bitmap when drawn; names compete for room by priority.
#pragma once
#include "corvan/types.h"
#include "lakechart/geo/lake_coords.h"
#include "lakechart/draw/lake_render.h"

constexpr S32 NAME_TEXT_CHARS = 67;
constexpr S32 DEPTH_LABEL_CHARS = 4;

struct NameOnScreen {
  MnMxL box;
  S32 priority;
  S32 size;
  U32 colour;   // red in the low byte
  U32 outline;  // red in the low byte; 0 none
  S32 shield;
  char acText[NAME_TEXT_CHARS + 1];
};

extern NameOnScreen *NamesOnScreenBuffer;
extern S32 nNamesOnScreen, MaxNamesOnScreen;
extern S32 MinDistBetweenShields;

// 1 when a depth label at that point must not be drawn; 0 when it may (and it is recorded).
S32 FilterNearbyText(S32 depth, S32 x, S32 y);
// One contour depth label (its digits as stored); bNoFilter skips the distance filter.
void DisplayTextChar(PostRotationContext *pContext, const char *pcChars, S32 n, S32 x, S32 y, S32 angle, S32 size,
                     BOOLEAN bNoFilter);
// 1 when the name was appended to the name list; 0 when refused or when it overwrote a lower-priority entry.
S32 RoomForNameOnScreen(const char *pcText, S32 length, S32 shield, S32 priority, S32 size, U32 colour, U32 outline,
                        const MnMxL *pBox);
// Draws the name list in order, each upright at its box's centre; a shield's bitmap goes first.
void DrawNamesOnScreen(PostRotationContext *pContext);
// The box of a text of n characters at (x, y) in world metres.
MnMxL NameBox(S32 x, S32 y, S32 n, S32 size, double scale);
void QVDisplayTextChar(PostRotationContext *pContext, const char *pcText, S32 length, S32 x, S32 y, S32 angle,
                       S32 size, U32 colour, U32 outline);
void QVDisplayBitmap(PostRotationContext *pContext, const char *pcFile, S32 percent, S32 x, S32 y);
// The world point's pixel in the caller's bitmap (y from the top), turned with the chart.
CL_POINT PostWorldToPixel(const PostRotationContext *pContext, S32 x, S32 y);
