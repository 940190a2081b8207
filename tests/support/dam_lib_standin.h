// The 3-D chart tests' double of the terrain library, linked into their programs in place of the library's
// interface until those tests read generated datasets. By default no dataset header can be read, so no dataset
// is ever found. Tests script generated datasets: a grid of square tiles from the origin, each with a flat or
// sloped mesh of two triangles, constant shade and height maps and an optional photograph link.
#pragma once
#include <string>
#include <vector>

typedef struct {
  unsigned char u8Shade = 200, u8Height = 200;
  int nZ = 0;          // height of the tile's south-west corner, metres
  int nRisePerKm = 0;  // the mesh climbs eastwards by this many metres a kilometre
  int nDepth = 0;      // water depth everywhere in the tile, metres
  std::string sPhoto;  // photograph name ("" none) and its link's size
  int nPhotoSize = 0;
  bool bShade = true, bHeight = true;
} DAM_STANDIN_TILE;

typedef struct {
  std::string sHeaderPath;  // the ".DDS" file of the card that stands for the dataset
  double dOriginX = 0, dOriginY = 0;
  int nTilesX = 1, nTilesY = 1;
  int nTileSize = 2048;                 // metres a side
  std::vector<DAM_STANDIN_TILE> tiles;  // nTilesX x nTilesY, row by row from the south; empty: all default
  bool bTextureLink = true;             // whether its texture-link file opens
} DAM_STANDIN_DATASET;

void DAM_STANDIN_vAddDataset(const DAM_STANDIN_DATASET &dataset);
// Forgets every dataset, the open one, loaded tiles and the recorded calls.
void DAM_STANDIN_vReset(void);
// The calls that change the library's state or read a tile ("LoadTile 3", "OpenDataset PATH", ...), taken.
std::vector<std::string> DAM_STANDIN_vTakeCalls(void);
// Tiles loaded now.
std::vector<int> DAM_STANDIN_vLoadedTiles(void);

// Every tile index handed to ReleaseTile so far, in order.
const std::vector<int> &DAM_STANDIN_ReleasedTiles(void);
void DAM_STANDIN_ClearReleasedTiles(void);
