// Point objects, names and object texts. Records come from the card: text lengths are bounded by their fields,
// walks end at the end of the file, and every copy into a caller's buffer is bounded by its size.
#include "lakechart/dataset/lake_objects.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lakechart/cl_heap.h"
#include "lakechart/draw/lake_colors.h"
#include "lakechart/dataset/lake_dataset.h"
#include "lakechart/dataset/lake_files.h"
#include "lakechart/lake_instance.h"
#include "lakechart/lake_services.h"
#include "lakechart/tiles/lake_tiles.h"

S32 MaxNamesPerTile = 0x7FFFFFFF;
S32 MinPopulation = 0;
BOOLEAN WantExtendedText = FALSE;

namespace {

constexpr S32 kDepthTextBytes = 32;
constexpr S32 kMaxLevelScale = 800;

bool DataSetPath(char *pc, size_t size, const char *pcName) {
  const int n = std::snprintf(pc, size, "%s%s%s", TRQPath, MapPrefix, pcName);
  return n >= 0 && static_cast<size_t>(n) < size;
}

// The first level (coarsest first) whose metres per pixel is at most the scale; the last when none is.
S32 LevelForScale(double metresPerPixel) {
  const S32 n = NumGrids < MAX_GRID_DEFS ? NumGrids : MAX_GRID_DEFS;
  for (S32 i = 0; i < n; ++i) {
    if (GridDefs[i].dMetersPerPixel <= metresPerPixel) return i;
  }
  return n - 1;
}

TRQObject *NewObject(const char *pcText, S32 length) {
  auto *p = static_cast<TRQObject *>(cl_malloc(static_cast<U32>(sizeof(TRQObject) + length)));
  if (p == nullptr) return nullptr;
  std::memset(p, 0, sizeof *p);
  if (length > 0) std::memcpy(p->acText, pcText, static_cast<size_t>(length));
  p->acText[length] = '\0';
  p->textLength = length;
  return p;
}

S32 Bounded(const U8 *puc, S32 max) {
  S32 n = 0;
  while (n < max && puc[n] != 0) ++n;
  return n;
}

// Copies at most size characters and a zero.
void CopyText(char *pcOut, S32 size, const char *pcText, S32 length) {
  const S32 n = length < size ? length : size;
  if (n > 0) std::memcpy(pcOut, pcText, static_cast<size_t>(n));
  pcOut[n > 0 ? n : 0] = '\0';
}

void FreeCell(ObjectEnum *p) {
  if (p->pRecords != nullptr) cl_free(p->pRecords);
  p->pRecords = nullptr;
  p->nRecords = p->nextRecord = p->nNamesFromCell = 0;
}

// Loads the next cell with records; false at the end.
bool LoadNextCell(ObjectEnum *p) {
  FreeCell(p);
  const S32 recordBytes = p->bNames ? OBJECT_NAME_BYTES : OBJECT_POINT_BYTES;
  SetGridVals(p->level);
  for (;;) {
    S32 cell = 0, length = 0;
    long lData = 0;
    if (!NextCell(p->file, p->bounds, &p->cursor, &cell, &lData, &length)) return false;
    if (length < recordBytes) continue;
    p->pRecords = static_cast<U8 *>(cl_malloc(static_cast<U32>(length)));
    if (p->pRecords == nullptr) return false;
    if (!p->file.Read(lData, p->pRecords, static_cast<size_t>(length), TILE_TAG_OBJECT)) {
      FreeCell(p);
      continue;
    }
    p->cellId = cell;
    p->nRecords = length / recordBytes;
    GetGridBounds(cell, &p->cellBounds);
    return true;
  }
}

S32 EnumNext(ObjectEnum *p, TRQObject **ppObject, bool bNames) {
  *ppObject = nullptr;
  if (p == nullptr || p->bNames != bNames) return 0;
  const S32 wanted = p->wanted < 0 ? -p->wanted : p->wanted;
  const S32 recordBytes = bNames ? OBJECT_NAME_BYTES : OBJECT_POINT_BYTES;
  for (;;) {
    while (p->pRecords != nullptr && p->nextRecord < p->nRecords) {
      const U8 *pRec = p->pRecords + static_cast<size_t>(p->nextRecord++) * recordBytes;
      const MnMxL &b = p->cellBounds;
      const S64 x = b.minx + static_cast<S64>(LittleS16(pRec + 8) / 10) * (b.maxx - b.minx) / 1000;
      const S64 y = b.miny + static_cast<S64>(b.maxy - b.miny) * (LittleS16(pRec + 10) / 10) / 1000;
      if (!PointInBound(static_cast<S32>(x), static_cast<S32>(y), &p->bounds)) continue;
      TRQObject *pObject = nullptr;
      if (bNames) {
        if (p->nNamesFromCell >= MaxNamesPerTile || LittleS32(pRec) < MinPopulation) {
          p->nextRecord = p->nRecords;
          break;
        }
        pObject = DecodeNameRec(pRec, static_cast<S32>(x), static_cast<S32>(y));
      } else {
        char *pcText = nullptr;
        const S32 length = wanted > 2 ? GetObjectText(pRec, &pcText) : 0;
        TRQObject *pDecoded = DecodePointRec(pRec, static_cast<S32>(x), static_cast<S32>(y));
        if (pDecoded != nullptr && length > 0) {
          pObject = NewObject(pcText, length);
          if (pObject != nullptr) {
            const S32 n = pObject->textLength;
            std::memcpy(pObject, pDecoded, offsetof(TRQObject, acText));
            pObject->textLength = n;
          }
          cl_free(pDecoded);
        } else {
          pObject = pDecoded;
        }
        if (pcText != nullptr) cl_free(pcText);
      }
      if (pObject == nullptr) continue;
      if (pObject->kind == wanted) {
        if (bNames) ++p->nNamesFromCell;
        *ppObject = pObject;
        return 1;
      }
      cl_free(pObject);
    }
    if (!LoadNextCell(p)) return 0;
  }
}

// Depth texts in metres on a data set whose depths are quarter metres; the numbers are kept with the text.
void DepthNumbers(ClEnumText *h, char *pcText) {
  S32 lo = 0, hi = 0;
  const bool bRange = std::sscanf(pcText, "%d to %d", &lo, &hi) == 2;
  if (!bRange) hi = lo = std::atoi(pcText);
  h->depthLo = lo;
  h->depthHi = hi;
  if (!isMetricEncoded) return;
  const char *pcFeet = std::strstr(pcText, "feet ");
  char acKind[kDepthTextBytes];
  std::snprintf(acKind, sizeof acKind, "%s", pcFeet != nullptr ? pcFeet + 5 : "");
  char acLo[16], acHi[16];
  QuarterMetresText(lo, acLo, sizeof acLo);
  QuarterMetresText(hi, acHi, sizeof acHi);
  char ac[80];
  if (bRange) std::snprintf(ac, sizeof ac, "%s to %s m %s", acLo, acHi, acKind);
  else std::snprintf(ac, sizeof ac, "%s m %s", acLo, acKind);
  CopyText(pcText, kDepthTextBytes - 1, ac, static_cast<S32>(std::strlen(ac)));
}

// The depth under the position at level L: a contour line there or in the nearest ring around it (out to half the
// radius in pixels), else the depth range there. 0 none, 1 contour, 2 range.
S32 FindDepth(ClEnumText *h, S32 level, char *pcText) {
  S32 state = 0;
  char acFound[kDepthTextBytes];
  MnMxL saved = QVImageBounds;
  for (U8 letter = 'A'; letter >= 'A' && letter <= MaxSubFileID && state != 1; ++letter) {
    QVImageBounds = saved;
    if (!ImageBoundsInFileBounds(level, &letter, 0)) continue;
    CL_POINT cursor;
    if (GetTRQImageInit(h->radiusPixels, h->radiusPixels, h->x, h->y, GridDefs[level].dMetersPerPixel, level, letter,
                        0, 1, 1, 0, 0, &cursor) == 0) {
      GetTRQImageTerminate();
      continue;
    }
    for (;;) {
      S32 status = 0;
      ImageTile *pTile = GetTRQImageTile(&cursor, level, nullptr, &status);
      if (pTile == nullptr) {
        if (status == 0) break;
        continue;
      }
      const MnMxL &b = pTile->bounds;
      const S32 col = b.maxx > b.minx ? static_cast<S32>(static_cast<S64>(h->x - b.minx) * pTile->width / (b.maxx - b.minx)) : -1;
      const S32 row = b.maxy > b.miny ? static_cast<S32>(static_cast<S64>(h->y - b.miny) * pTile->height / (b.maxy - b.miny)) : -1;
      const auto look = [&](S32 c, S32 r) {
        U32 u32Entry = 0;
        const S32 kind = GetTileElevAtPoint(c, r, pTile, &u32Entry, acFound, sizeof acFound);
        // Pixels without depth answer -999.
        if (kind == 0 || std::strcmp(acFound, "-999") == 0) return 0;
        if (kind == 1 && state != 0) return 0;
        state = kind == 2 ? 1 : 2;
        std::memcpy(pcText, acFound, sizeof acFound);
        h->depthLevel = level;
        h->depthCell = pTile->cellId;
        h->depthColumn = c;
        h->depthRow = r;
        h->depthX = b.minx + (pTile->width > 0 ? static_cast<S32>(static_cast<S64>(c) * (b.maxx - b.minx) / pTile->width) : 0);
        h->depthY = b.miny + (pTile->height > 0 ? static_cast<S32>(static_cast<S64>(r) * (b.maxy - b.miny) / pTile->height) : 0);
        h->depthEntry = u32Entry;
        return kind;
      };
      if (look(col, row) != 2) {
        for (S32 d = 1; d <= h->radiusPixels / 2 && state != 1; ++d) {
          for (S32 dy = -d; dy <= d && state != 1; ++dy) {
            for (S32 dx = -d; dx <= d && state != 1; ++dx) {
              if (dx != -d && dx != d && dy != -d && dy != d) continue;
              U32 u32Entry = 0;
              char ac[kDepthTextBytes];
              if (GetTileElevAtPoint(col + dx, row + dy, pTile, &u32Entry, ac, sizeof ac) == 2) look(col + dx, row + dy);
            }
          }
        }
      }
      cl_free(pTile);
      if (state == 1) break;
    }
    GetTRQImageTerminate();
    if (letter == 0xFF) break;
  }
  QVImageBounds = saved;
  if (state != 0) DepthNumbers(h, pcText);
  h->depthState = state;
  return state;
}

}  // namespace

TRQObject *DecodePointRec(const U8 *pRecord, S32 x, S32 y) {
  TRQObject *p = NewObject(nullptr, 0);
  if (p == nullptr) return nullptr;
  const S16 cls = LittleS16(pRecord + 4);
  p->extended = LittleS16(pRecord + 6);
  p->textId = LittleS32(pRecord);
  p->cls = cls < 0 ? -cls : cls;
  p->kind = cls < 0 ? OBJECT_KIND_CLASS_POINT
                    : pRecord[12] != 0 || p->extended == 1 ? OBJECT_KIND_TEXT_POINT : OBJECT_KIND_POINT;
  p->population = 16;
  p->number = 1;
  p->x = x;
  p->y = y;
  return p;
}

TRQObject *DecodeNameRec(const U8 *pRecord, S32 x, S32 y) {
  S32 length = LittleS16(pRecord + 6);
  length = length < 0 ? 0 : length > OBJECT_NAME_CHARS ? OBJECT_NAME_CHARS : length;
  length = Bounded(pRecord + 16, length);
  TRQObject *p = NewObject(reinterpret_cast<const char *>(pRecord + 16), length);
  if (p == nullptr) return nullptr;
  const S16 nameKind = LittleS16(pRecord + 4);
  p->kind = 10 + nameKind;
  p->cls = nameKind;
  p->population = LittleS32(pRecord);
  char acNumber[3] = {static_cast<char>(pRecord[12]), static_cast<char>(pRecord[13]), '\0'};
  p->number = nameKind == 2 ? std::atoi(acNumber) : 1;
  p->x = x;
  p->y = y;
  return p;
}

S32 TRQBeginEnumObjects(S32 x, S32 y, double radius, double metresPerPixel, S32 kind, ObjectEnum **ppEnum) {
  *ppEnum = nullptr;
  auto *p = static_cast<ObjectEnum *>(cl_malloc(sizeof(ObjectEnum)));
  if (p == nullptr) return 0;
  std::memset(static_cast<void *>(p), 0, sizeof *p);
  p->file = TileFile{};
  nGridCol = 0;
  const S32 magnitude = kind < 0 ? -kind : kind;
  char acName[32];
  if (magnitude == OBJECT_KIND_LAKE_NAME) {
    std::snprintf(acName, sizeof acName, "lnames.bin");
  } else if (magnitude == OBJECT_KIND_CLASS_POINT) {
    const S32 level = LevelForScale(metresPerPixel < kMaxLevelScale ? metresPerPixel : kMaxLevelScale);
    std::snprintf(acName, sizeof acName, "%iS.bin", level >= 0 ? GridDefs[level].id : 0);
  } else if (magnitude == OBJECT_KIND_CITY) {
    std::snprintf(acName, sizeof acName, "cities.bin");
  } else {
    std::snprintf(acName, sizeof acName, "pnts.bin");
  }
  char acPath[192];
  if (DataSetPath(acPath, sizeof acPath, acName)) p->file.pf = db_fopen2(acPath, "rb");
  p->file.bCached = true;
  if (p->file.pf == nullptr) {
    cl_free(p);
    return 0;
  }
  p->level = ReadLevelHeader(&p->file, 20, acPath, TILE_TAG_OBJECT);
  if (p->level < 0) {
    db_fclose(p->file.pf);
    cl_free(p);
    return 0;
  }
  p->x = x;
  p->y = y;
  p->wanted = kind;
  p->bNames = magnitude == OBJECT_KIND_LAKE_NAME || magnitude == OBJECT_KIND_CITY;
  const S32 r = static_cast<S32>(radius + 0.5);
  p->bounds = {x - r, y - r, x + r, y + r};
  // Cells are walked from the grid point west and south of the bounds, so no overlapping cell is passed by.
  p->cursor = {WestStart(p->bounds) - GridWidth, SouthStart(p->bounds)};
  *ppEnum = p;
  return 1;
}

S32 TRQEnumNextObject(ObjectEnum *pEnum, TRQObject **ppObject) { return EnumNext(pEnum, ppObject, false); }
S32 TRQEnumNextName(ObjectEnum *pEnum, TRQObject **ppObject) { return EnumNext(pEnum, ppObject, true); }

void TRQEndEnumObjects(ObjectEnum *pEnum) {
  if (pEnum == nullptr) return;
  GetObjectText(nullptr, nullptr);
  if (pEnum->file.pf != nullptr) db_fclose(pEnum->file.pf);
  FreeCell(pEnum);
  cl_free(pEnum);
}

S32 GetObjectText(const U8 *pRecord, char **ppText) {
  // "text.bin" is closed after every lookup: nothing stays open.
  if (pRecord == nullptr || ppText == nullptr) return 0;
  *ppText = nullptr;
  const S32 inlineLength = Bounded(pRecord + 12, OBJECT_INLINE_CHARS);
  if (inlineLength > 0) {
    auto *pc = static_cast<char *>(cl_malloc(static_cast<U32>(inlineLength) + 1));
    if (pc == nullptr) return 0;
    CopyText(pc, inlineLength, reinterpret_cast<const char *>(pRecord + 12), inlineLength);
    *ppText = pc;
    return inlineLength;
  }
  if (LittleS16(pRecord + 6) != 1 || !WantExtendedText) return 0;
  char acPath[192];
  if (!DataSetPath(acPath, sizeof acPath, "text.bin")) return 0;
  TileFile f;
  f.pf = db_fopen2(acPath, "rb");
  f.bCached = true;
  if (f.pf == nullptr) return 0;
  S32 length = 0;
  long lData = 0;
  char *pc = nullptr;
  if (ReadTextHeader(&f, acPath, TILE_TAG_TEXT) && FindIdRecord(f, LittleS32(pRecord), &lData, &length) && length > 0) {
    pc = static_cast<char *>(cl_malloc(static_cast<U32>(length) + 1));
    if (pc != nullptr && !f.Read(lData, pc, static_cast<size_t>(length), TILE_TAG_TEXT)) {
      cl_free(pc);
      pc = nullptr;
    }
  }
  db_fclose(f.pf);
  if (pc == nullptr) return 0;
  pc[length] = '\0';
  *ppText = pc;
  return length;
}

S32 TRQGetObjectNameFromID(S32 cls, char *pcBuffer, S32 size) {
  if (pcBuffer == nullptr || size <= 0) return 0;
  // The list sits beside the data set's files without the prefix.
  char acPath[192];
  std::snprintf(acPath, sizeof acPath, "%sobjlst.txt", TRQPath);
  FILE *pf = db_fopen(acPath, "rb");
  if (pf == nullptr) return 0;
  char ac[OBJLST_SEARCHED_BYTES + 1];
  const size_t n = std::fread(ac, 1, OBJLST_SEARCHED_BYTES, pf);
  std::fclose(pf);
  ac[n] = '\0';
  char acKey[24];
  std::snprintf(acKey, sizeof acKey, "|%d,", cls);
  const char *pcStart = std::strstr(ac, acKey);
  if (pcStart == nullptr) return 0;
  pcStart += std::strlen(acKey);
  const char *pcEnd = std::strchr(pcStart, '\r');
  if (pcEnd == nullptr) return 0;
  CopyText(pcBuffer, size - 1, pcStart, static_cast<S32>(pcEnd - pcStart));
  return 1;
}

S32 TRQGetChartText(const TRQObject *pObject, S32 kind, S32 *pX, S32 *pY, char *pcBuffer, S32 length) {
  if (pObject == nullptr || (kind != 0 && pObject->kind != kind)) return 0;
  *pX = pObject->x;
  *pY = pObject->y;
  const S32 n = pObject->textLength < length ? pObject->textLength : length;
  if (n > 0) std::memcpy(pcBuffer, pObject->acText, static_cast<size_t>(n));
  return n;
}

BOOLEAN TRQGetNavaidData(const TRQObject *pObject, S32 *pX, S32 *pY, S32 *pClass) {
  if (pObject == nullptr || pObject->kind != OBJECT_KIND_POINT) return FALSE;
  *pX = pObject->x;
  *pY = pObject->y;
  *pClass = pObject->cls;
  return TRUE;
}

S32 TRQGetHighwayShieldData(const TRQObject *pObject, S32 *pX, S32 *pY, S32 *pShield, char *pcBuffer, S32 length) {
  if (pObject == nullptr || pObject->kind != OBJECT_KIND_CLASS_POINT) return 0;
  *pShield = pObject->cls;
  return TRQGetChartText(pObject, OBJECT_KIND_CLASS_POINT, pX, pY, pcBuffer, length);
}

void QuarterMetresText(S32 quarters, char *pcText, S32 size) {
  const char *pcSign = quarters < 0 ? "-" : "";
  const S32 q = quarters < 0 ? -quarters : quarters;
  static const char *const kFraction[4] = {"", ".25", ".5", ".75"};
  std::snprintf(pcText, static_cast<size_t>(size), "%s%d%s", pcSign, q / 4, kFraction[q % 4]);
}

S32 TRQBeginEnumObjectsText(S32 x, S32 y, double radius, double metresPerPixel, ClEnumText **ppHandle) {
  const S32 r = static_cast<S32>(radius + 0.5);
  QVImageBounds = {x - (r + 1), y - (r + 1), x + r + 1, y + r + 1};
  auto *h = static_cast<ClEnumText *>(cl_malloc(sizeof(ClEnumText)));
  *ppHandle = h;
  if (h == nullptr) return 0;
  std::memset(static_cast<void *>(h), 0, sizeof *h);
  h->x = x;
  h->y = y;
  h->radius = radius;
  h->metresPerPixel = metresPerPixel;
  h->radiusPixels = metresPerPixel > 0 ? static_cast<S32>(radius / metresPerPixel) : 0;
  h->bFirst = true;
  WantExtendedText = TRUE;
  return 1;
}

S32 TRQEnumNextObjectText(ClEnumText *h, char *pcText, S32 size) {
  if (h == nullptr || pcText == nullptr || size < 0) return 0;
  if (h->bFirst) {
    h->bFirst = false;
    MinPopulation = 0;
    const S32 level = LevelForScale(h->metresPerPixel);
    if (level < MaxDepthLayer) {
      TRQBeginEnumObjects(h->x, h->y, h->radius, h->metresPerPixel, OBJECT_KIND_LAKE_NAME, &h->pObjects);
    } else {
      char acDepth[kDepthTextBytes] = {};
      const S32 state = level >= 0 ? FindDepth(h, level, acDepth) : 0;
      TRQBeginEnumObjects(h->x, h->y, h->radius, h->metresPerPixel, OBJECT_KIND_POINT, &h->pObjects);
      if (state != 0) {
        CopyText(pcText, size, acDepth, static_cast<S32>(std::strlen(acDepth)));
        return 1;
      }
    }
  }
  if (h->pObjects == nullptr) return 0;
  if (h->pObjects->bNames) {
    if (h->bNamesDone) return 0;
    h->bNamesDone = true;
    TRQObject *pBest = nullptr, *p = nullptr;
    while (TRQEnumNextName(h->pObjects, &p) != 0) {
      // A later name must be strictly more important.
      if (pBest == nullptr || p->population > pBest->population) {
        if (pBest != nullptr) cl_free(pBest);
        pBest = p;
      } else {
        cl_free(p);
      }
    }
    if (pBest == nullptr) return 0;
    CopyText(pcText, size, pBest->acText, pBest->textLength);
    cl_free(pBest);
    return 1;
  }
  TRQObject *p = nullptr;
  while (TRQEnumNextObject(h->pObjects, &p) != 0) {
    S32 found = 1;
    if (p->textLength > 0) {
      CopyText(pcText, size, p->acText, p->textLength);
    } else {
      // A class name longer than the caller's buffer is cut to it.
      char acClass[OBJLST_SEARCHED_BYTES + 1];
      found = TRQGetObjectNameFromID(p->cls, acClass, sizeof acClass);
      if (found != 0) CopyText(pcText, size, acClass, static_cast<S32>(std::strlen(acClass)));
    }
    cl_free(p);
    // An object with neither text nor class name has nothing to say: the next one is looked at.
    if (found != 0) return 1;
  }
  return 0;
}

void TRQEndEnumObjectsText(ClEnumText *h) {
  if (h == nullptr) return;
  TRQEndEnumObjects(h->pObjects);
  cl_free(h);
}

ClEnumHandle ClBeginEnumObjectsText(ClInstance hInstance, double dLatitude, double dLongitude, double dRadius) {
  const auto *p = static_cast<const CL_INSTANCE *>(hInstance);
  if (p == nullptr || p->nZone == 0) return nullptr;
  S32 x = 0, y = 0;
  GeoToBitmapCoord(dLatitude, dLongitude, p->nZone, &x, &y);
  // The chart display's radius is 25 pixels of its scale.
  ClEnumText *h = nullptr;
  if (TRQBeginEnumObjectsText(x, y, dRadius, dRadius / 25, &h) == 0) return nullptr;
  return h;
}

S32 ClEnumNextObjectText(ClEnumHandle hEnum, char *pcText, S32 nSize) {
  if (hEnum == nullptr || pcText == nullptr || nSize <= 0) return 0;
  return TRQEnumNextObjectText(static_cast<ClEnumText *>(hEnum), pcText, nSize - 1);
}

void ClEndEnumObjectsText(ClEnumHandle hEnum) { TRQEndEnumObjectsText(static_cast<ClEnumText *>(hEnum)); }
