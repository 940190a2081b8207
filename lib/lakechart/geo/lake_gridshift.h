// The optional affine grid shift of a data set: "LLTRAN.txt" in its folder maps UTM points cell by cell.
#pragma once
#include "corvan/types.h"
#include "lakechart/geo/lake_coords.h"

// Shifts the point in place by the cell that holds it; a missing file, a point outside the file's cells or outside
// the loaded cell's rectangle leaves it unchanged. The last cell is kept: with bReload FALSE a point inside it is
// shifted without reading the file (and with no cell kept, nothing happens); with bReload TRUE the point's cell is
// always read first.
void ConvertUTMtoLatLon_grid(DPOINT *pPt, BOOLEAN bReload);
// Forgets the kept cell (a new data set).
void LAKE_vForgetGridShiftCell(void);
