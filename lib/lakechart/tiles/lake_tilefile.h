// The record-and-index files of a data set (image tiles, chart texts, objects, names, object texts): runs of
// records (cell or text id, length, bytes), index nodes of count + 1 (key, offset) pairs and a header at a fixed
// distance from the end. Everything comes from the card: offsets and lengths are checked and no walk passes the end
// of the file.
#pragma once
#include <cstdio>

#include "corvan/types.h"
#include "lakechart/geo/lake_coords.h"

constexpr S32 TILE_TAG_INDEX = 10, TILE_TAG_RECORD = 11, TILE_TAG_TEXT = 14, TILE_TAG_OBJECT = 15;

// A file open for reading, through the read cache or directly.
struct TileFile {
  FILE *pf = nullptr;
  bool bCached = false;
  long lSize = 0;
  S32 width = 0, height = 0, count = 0, depth = 0, root = -1;

  bool Read(long lOffset, void *pv, size_t n, S32 nTag) const;
};

long SizeOf(FILE *pf, bool bCached);

constexpr long TILE_RUN_ABSENT = -1, TILE_RUN_JUMP = -2;
// The offset of the record run that may hold the id, TILE_RUN_ABSENT, or TILE_RUN_JUMP with the first present id
// above it.
long FindRun(const TileFile &f, S32 wanted, S32 *pJump);
// Finds the id's record in the run: its payload offset and length. A negative length, the end of the file or a
// short read ends the run.
bool FindRecord(const TileFile &f, long off, S32 wanted, long *pData, S32 *pLength);
// Both: the record with that id, false when it is absent.
bool FindIdRecord(const TileFile &f, S32 wanted, long *pData, S32 *pLength);

// Reads the 20-byte header lFromEnd bytes before the end: its level id, and the index's keys, depth and root.
bool ReadIndexHeader(TileFile *pFile, long lFromEnd, const char *pcPath, S32 nTag, S32 *pLevelId);
// The header of a file keyed by text id (its last 20 bytes), whose level is of no account; false when the index
// cannot be walked.
bool ReadTextHeader(TileFile *pFile, const char *pcPath, S32 nTag);
// Reads a 20-byte header (level id, keys per node, index depth, root) lFromEnd bytes before the end and makes its
// level current; -1 (logged when the index cannot be walked) or the level index.
S32 ReadLevelHeader(TileFile *pFile, long lFromEnd, const char *pcPath, S32 nTag);

// The grid point west and south of the bounds where a cell walk starts.
S32 WestStart(const MnMxL &bounds);
S32 SouthStart(const MnMxL &bounds);
// The next cell of the current level overlapping the bounds with a record, west to east and then north: its id and
// payload, or false at the end.
bool NextCell(const TileFile &f, const MnMxL &bounds, CL_POINT *pCursor, S32 *pCell, long *pData, S32 *pLength);
