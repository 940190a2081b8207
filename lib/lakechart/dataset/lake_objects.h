// The data set's point objects, names and object texts ("pnts.bin", "cities.bin", "lnames.bin", "%s%iS.bin",
// "text.bin", "objlst.txt"), enumerated around a world point, and the cursor's text enumeration on top of them:
// the depth there, then the point objects' texts (or, at coarse levels, the most important lake name).
#pragma once
#include "corvan/types.h"
#include "lakechart/geo/lake_coords.h"
#include "lakechart/tiles/lake_tilefile.h"

constexpr S32 OBJECT_POINT_BYTES = 76;
constexpr S32 OBJECT_NAME_BYTES = 84;
constexpr S32 OBJECT_INLINE_CHARS = 64;
constexpr S32 OBJECT_NAME_CHARS = 68;
constexpr S32 OBJECT_KIND_POINT = 3, OBJECT_KIND_TEXT_POINT = 4, OBJECT_KIND_CLASS_POINT = 13;
constexpr S32 OBJECT_KIND_CITY = 11, OBJECT_KIND_LAKE_NAME = 12;
constexpr S32 OBJLST_SEARCHED_BYTES = 1024;

// An enumerated object (library heap, freed with cl_free): the text follows with its terminating zero.
struct TRQObject {
  S32 kind;        // points 3, 4, 13; names 10 + name kind
  S32 cls;         // object class, or the name kind
  S32 population;  // names; 16 for points
  S32 number;      // names of kind 2; else 1
  S32 x, y;        // world metres
  S32 textLength;
  S32 textId;      // points: the id in "text.bin"
  S32 extended;    // points: 1 when "text.bin" holds the text
  char acText[1];
};

struct ObjectEnum {
  S32 x, y;
  TileFile file;
  MnMxL bounds;
  CL_POINT cursor;
  S32 level;
  S32 cellId;
  S32 wanted;  // its magnitude is compared
  bool bNames;
  MnMxL cellBounds;
  U8 *pRecords;
  S32 nRecords, nextRecord, nNamesFromCell;
};

// Rendering sets how many names one cell gives and the least population shown.
extern S32 MaxNamesPerTile;
extern S32 MinPopulation;
extern BOOLEAN WantExtendedText;

S32 TRQBeginEnumObjects(S32 x, S32 y, double radius, double metresPerPixel, S32 kind, ObjectEnum **ppEnum);
S32 TRQEnumNextObject(ObjectEnum *pEnum, TRQObject **ppObject);
S32 TRQEnumNextName(ObjectEnum *pEnum, TRQObject **ppObject);
void TRQEndEnumObjects(ObjectEnum *pEnum);
// The object's text as a heap copy with its length (0 and null for none); (null, null) closes "text.bin".
S32 GetObjectText(const U8 *pRecord, char **ppText);
// The class name from "objlst.txt", at most size - 1 characters; 0 when it is not found.
S32 TRQGetObjectNameFromID(S32 cls, char *pcBuffer, S32 size);
// The decoded records of the files, without text.
TRQObject *DecodePointRec(const U8 *pRecord, S32 x, S32 y);
TRQObject *DecodeNameRec(const U8 *pRecord, S32 x, S32 y);
// Helpers of the enumerated form that the program does not call.
S32 TRQGetChartText(const TRQObject *pObject, S32 kind, S32 *pX, S32 *pY, char *pcBuffer, S32 length);
BOOLEAN TRQGetNavaidData(const TRQObject *pObject, S32 *pX, S32 *pY, S32 *pClass);
// A shield (kind 13): its position, shield number and up to length characters of its text; the copied length.
S32 TRQGetHighwayShieldData(const TRQObject *pObject, S32 *pX, S32 *pY, S32 *pShield, char *pcBuffer, S32 length);

// The cursor's text enumeration.
struct ClEnumText {
  S32 x, y;
  double radius;
  double metresPerPixel;
  S32 radiusPixels;
  S32 depthLevel, depthX, depthY, depthCell, depthColumn, depthRow;
  S32 depthState;  // 1 contour, 2 depth range
  U32 depthEntry;
  S32 depthLo, depthHi;  // the depth text's numbers in the data set's units (hi = lo for a contour)
  bool bFirst;
  bool bNamesDone;
  ObjectEnum *pObjects;
};
S32 TRQBeginEnumObjectsText(S32 x, S32 y, double radius, double metresPerPixel, ClEnumText **ppHandle);
// The next text, at most size characters and a zero; 0 at the end.
S32 TRQEnumNextObjectText(ClEnumText *pHandle, char *pcText, S32 size);
void TRQEndEnumObjectsText(ClEnumText *pHandle);
// The depth text in metres of a quarter-metre depth: 10 is "2.5", 9 "2.25", 8 "2".
void QuarterMetresText(S32 quarters, char *pcText, S32 size);
