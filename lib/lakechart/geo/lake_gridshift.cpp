#include "lakechart/geo/lake_gridshift.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "lakechart/cl_heap.h"
#include "lakechart/dataset/lake_files.h"
#include "lakechart/lake_services.h"

namespace {

constexpr size_t HEADER_BYTES = 100;

struct Cell {
  bool bKept = false;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0, bx = 0, by = 0, a1 = 0, b1 = 0, c1 = 0, a2 = 0, b2 = 0, c2 = 0;
};
Cell s_cell;

bool Inside(const Cell &cell, const DPOINT &pt) {
  return pt.x >= cell.xMin && pt.x <= cell.xMax && pt.y >= cell.yMin && pt.y <= cell.yMax;
}

void Shift(const Cell &cell, DPOINT *pPt) {
  const double dx = pPt->x - cell.bx, dy = pPt->y - cell.by;
  const DPOINT shifted{cell.a1 + cell.b1 * dx + cell.c1 * dy, cell.a2 + cell.c2 * dx + cell.b2 * dy};
  *pPt = shifted;
}

// The cell of the point from the file, or false (no file, no such cell, a record that does not read).
bool LoadCell(const DPOINT &pt, Cell *pCell) {
  char acPath[160];
  const int nPath = std::snprintf(acPath, sizeof acPath, "%sLLTRAN.txt", TRQPath);
  if (nPath < 0 || static_cast<size_t>(nPath) >= sizeof acPath) return false;
  FILE *pf = std::fopen(acPath, "rb");
  if (pf == nullptr) return false;
  bool bLoaded = false;
  char acHeader[HEADER_BYTES + 1] = {};
  int n = 0, nRecord = 0;
  double dWidth = 0, dHeight = 0, dOriginX = 0, dOriginY = 0;
  const size_t szHeader = std::fread(acHeader, 1, HEADER_BYTES, pf);
  if (szHeader != HEADER_BYTES ||
      std::sscanf(acHeader, "%i %i %lf %lf %lf %lf", &n, &nRecord, &dWidth, &dHeight, &dOriginX, &dOriginY) != 6) {
    LAKE_vLog("lake chart: %s has no readable header; no grid shift", acPath);
  } else if (n <= 0 || nRecord < 3 || nRecord > 4096 || !(dWidth > 0) || !(dHeight > 0)) {
    LAKE_vLog("lake chart: %s has a bad header (%d cells, records of %d bytes); no grid shift", acPath, n, nRecord);
  } else {
    const double dColumn = std::trunc((pt.x - dOriginX) / dWidth), dRow = std::trunc((pt.y - dOriginY) / dHeight);
    if (dColumn >= 0 && dColumn <= n && dRow >= 0 && dRow <= n) {
      const long long llAt = static_cast<long long>(HEADER_BYTES) +
                             (static_cast<long long>(dColumn) + static_cast<long long>(dRow) * n) * nRecord;
      char *pcRecord = static_cast<char *>(cl_malloc(static_cast<U32>(nRecord) + 1));
      if (pcRecord == nullptr) {
        LAKE_vLog("lake chart: no memory for a grid-shift record");
      } else {
        if (std::fseek(pf, static_cast<long>(llAt), SEEK_SET) == 0 &&
            std::fread(pcRecord, 1, static_cast<size_t>(nRecord), pf) == static_cast<size_t>(nRecord)) {
          pcRecord[nRecord] = '\0';
          Cell cell;
          double dUnused = 0;
          bLoaded = std::sscanf(pcRecord + 2, "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &cell.xMin,
                                &cell.yMin, &cell.xMax, &cell.yMax, &cell.bx, &cell.by, &cell.a1, &cell.b1, &cell.c1,
                                &cell.a2, &cell.b2, &cell.c2, &dUnused) == 13;
          if (bLoaded) {
            cell.bKept = true;
            *pCell = cell;
          } else {
            LAKE_vLog("lake chart: %s: the record of cell %lld, %lld does not read", acPath,
                      static_cast<long long>(dColumn), static_cast<long long>(dRow));
          }
        }
        cl_free(pcRecord);
      }
    }
  }
  std::fclose(pf);
  return bLoaded;
}

}  // namespace

void ConvertUTMtoLatLon_grid(DPOINT *pPt, BOOLEAN bReload) {
  if (pPt == nullptr) return;
  if (!bReload) {
    if (!s_cell.bKept) return;
    if (Inside(s_cell, *pPt)) {
      Shift(s_cell, pPt);
      return;
    }
  }
  if (!LoadCell(*pPt, &s_cell)) return;
  if (Inside(s_cell, *pPt)) Shift(s_cell, pPt);
}

void LAKE_vForgetGridShiftCell(void) { s_cell = Cell{}; }
