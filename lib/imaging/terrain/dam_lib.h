// The terrain dataset library: one dataset, one camera, one block cache and one texture-link index per process,
// behind flat functions called from one task. Positions are Mercator metres, in world coordinates (0), relative
// to the open dataset's origin (1) or in W3D units (3); mesh vertices and heights are metres x 8 (damFixed).
#pragma once
#include "imaging/terrain/dam_tile.h"

typedef struct {
  double west, south, east, north;
} DamRect;

typedef struct {
  int size;           // pixels a side
  int bytesPerPixel;  // 1 for the height and shade maps
  int present;
} DamTextureInfo;

typedef struct {
  int id;
  int width, height;
  unsigned char *image;
  int bytesPerPixel;
} DamTexture;

typedef enum { eTileUnknown = -1, eTileUnloaded = 0, eTileLoaded = 1 } ETileStatus;

// A grid of contour work values: width x height entries of the type (4: 32-bit values).
typedef struct {
  int width, height;
  unsigned char type;
  void *data;
} DamGrid;

// Texture types of a tile: the colour photograph, height map, shading, and height colours times shading.
constexpr int DAM_TEXTURE_RGB = 0;
constexpr int DAM_TEXTURE_HEIGHT = 1;
constexpr int DAM_TEXTURE_SHADE = 2;
constexpr int DAM_TEXTURE_COMPOSITE = 3;

// The no-value mark of heights.
constexpr int DAM_NO_VALUE = 2147483647;

// Start and stop. 0 for more than 32,766 blocks or a second start; the library is then left as it was.
int InitDamLib(int loadBufferSize, unsigned char *loadBuffer, int blockCount, int blockSize,
               unsigned char *blockMemory);
void ShutDownDamLib(void);

void SetDataPath(const char *path);
void GetDataPath(char *buffer, int size);
int OpenDataset(const char *path);
void CloseDataset(void);
int DatasetIsOpen(void);
// The bounds of the dataset whose header file this is, without opening it; 0 when it cannot be read.
int ReadDatasetExtents(const char *path, DamRect *rect);
void GetDatasetExtents(DamRect *rect);
void GetDatasetOrigin(double *x, double *y);
void GetDatasetMinMaxZ(double *min, double *max);
double GetDatasetResolution(void);
int GetDatasetTileNum(void);
int GetTileNum(void);
int GetDatasetFormatInfo(int query);

void WorldToDataset(double *x, double *y);
void DatasetToWorld(double *x, double *y);
void DatasetToW3D(double *x, double *y);
void W3DToDataset(double *x, double *y);
void WorldToW3D(double *x, double *y);
void W3DToWorld(double *x, double *y);

// Tile queries: 0 (-1, eTileUnknown) for an index outside the tile table.
ETileStatus GetTileStatus(int n);
int GetTileExtents(int n, DamRect *rect);
int GetTileExtents_Fix(int n, damFixed *west, damFixed *south, damFixed *east, damFixed *north);
int GetTileMinMaxZ(int n, double *min, double *max);
int GetTileMinMaxZ_Fix(int n, damFixed *min, damFixed *max);
unsigned short GetTileGridSize(int n);
double GetTileGridStep(int n);
unsigned int GetTileDataSize(int n);
int GetTileStageNum(int n);
int GetTileName(int n, char *buffer);
int GetTileFileName(int n, char *buffer);
// The tile containing the position, -1 when none.
int GetTileByPos(double x, double y, int coordinates);
int GetTilesInRect(const DamRect *rect, int coordinates, int *list, int maxCount);
// The loaded count; the first maxCount loaded indexes in increasing order go to list.
int GetLoadedTiles(int *list, int maxCount);
int TileHasInvalidPoints(int n);
int GetValidityMap(int n, DamTexture *texture);
int GetHMapMinMax(int n, float *min, float *max);

int LoadTile(int n);
// Releases a tile's loaded data: 1 when it is no longer loaded, 0 when a stage is still loading.
int ReleaseTile(int n);
int LoadTileStage(int n, int stage);
int ReleaseTileStage(int n, int stage);
int GetTileLoadedStages(int n);
int GetTileBlocks(int n);
int GetTileLoadedBlocks(int n);
int DiscardAllTileBlocks(int n);
int DiscardUnusedBlocks(int n);
int GetLoadedBlocks(void);
void BeginNewRefinement(void);
// SetLoadBlockCallback is declared with the block loaders (dam_blocks.h).

void SetCameraPos(float x, float y, float z);
void SetCameraPos_Fix(damFixed x, damFixed y, damFixed z);
void GetCameraPos_Fix(damFixed *x, damFixed *y, damFixed *z);
void GetCameraPos(float *x, float *y, float *z);
void SetCameraViewDirection(float x, float y, float z);
void GetCameraViewDirection(float *x, float *y, float *z);
void SetFieldOfViewParams(float horizontal, float vertical, int screenWidth);
void SetScreenError(float pixels);
float GetScreenError(void);
void SetVerticalExageration(float exaggeration);
float GetVerticalExageration(void);
void SetLightDir(float x, float y, float z);
// maxDistance <= 0: no distance limit.
int TileIsInViewFrustum(int n, float maxDistance);
int GetTilesInViewFrustum(float maxDistance, int *list, int maxCount);

// The tile's mesh for the current camera, at most maxVertices vertices; 0 for a bad or unloaded tile.
int RefineTileMesh_Fix(int n, DF_Point3d *vertices, int *depths, int *texCoords, int maxVertices);
int RefineTileMesh(int n, float *vertices, float *normals, float *depths, float *texCoords, int maxVertices);
int RefineTileStrip_Fix(int n, DF_Point3d *vertices, int *depths, int *texCoords, int maxVertices, int *indices,
                        int maxIndices, int *indexCount);
int RefineTileStrip(int n, float *vertices, float *normals, float *depths, float *texCoords, int maxVertices,
                    int *indices, int maxIndices, int *indexCount);

int GetTextureInfo(int n, int type, DamTextureInfo *info);
int ReadTexture(int n, int type, DamTexture *texture);
int GetTileTexture(int n);
int SetTileTexture(int n, int texture);
int OpenTextureLinkFile(const char *path);
void CloseTextureLinkFile(void);
// The photograph of a tile at a level: its name (up to 16 characters) and source rectangle; 0 when there is no
// link.
int GetTextureLink(int n, int level, char name[17], int *left, int *top, int *width, int *height);

// The height colour ramp: heights[0] < 0 < heights[count], count + 1 colours.
int SetHeightMap(int count, const float *heights, const unsigned char *colours);
int SetHeightMapBits(const unsigned char *bits);
int LoadHeightMap(const char *path);

// Height and water depth at the position: 1 found, 0 the tile is not loaded (or its mesh misses the point), -1
// in no tile or for another coordinate kind.
int GetZValue(double x, double y, int coordinates, damFixed *z, damFixed *depth, int *tile);
// Heights at n points spaced evenly along the world line; mode 0 metres as float bit patterns, 2 16.16 fixed
// point, otherwise damFixed.
int GetZProfile(const double *xs, const double *ys, int count, int n, int mode, int *heights, double *sampleX,
                double *sampleY);
// One profile height (damFixed) in the output mode.
int DamLib_ProfileValue(int v, int mode);
// Brings the tiles of the world area through the cache; produces no lines. 1, or 0 for a work grid that does not
// fit the grid or a tile that does not load.
int GetContourLines(const DamRect *area, const DamGrid *grid, float level0, float level1, float further,
                    float *lines, int capacity, DamGrid *work);
