// The terrain dataset library: what the 3-D chart uses of it. Positions are Mercator metres, in world
// coordinates (0) or relative to the open dataset's origin (1); mesh vertices and heights are metres x 8.
#pragma once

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

// Texture types of a tile: the colour photograph, height map, shading, and height colours times shading.
constexpr int DAM_TEXTURE_RGB = 0;
constexpr int DAM_TEXTURE_HEIGHT = 1;
constexpr int DAM_TEXTURE_SHADE = 2;
constexpr int DAM_TEXTURE_COMPOSITE = 3;

int InitDamLib(int loadBufferSize, unsigned char *loadBuffer, int blockSize, int blockCount,
               unsigned char *blockCache);
void ShutDownDamLib(void);
// The bounds of the dataset whose header file this is, without opening it; 0 when it cannot be read.
int ReadDatasetExtents(const char *path, DamRect *rect);
int OpenDataset(const char *path);
void CloseDataset(void);
int OpenTextureLinkFile(const char *path);
void CloseTextureLinkFile(void);
void GetDatasetOrigin(double *x, double *y);
void GetDataPath(char *buffer, int size);
void SetDataPath(const char *path);
int GetTilesInRect(const DamRect *rect, int coordinates, int *list, int maxCount);
int GetTileExtents(int tile, DamRect *rect);
void SetVerticalExageration(float exaggeration);
void SetScreenError(float pixels);
void SetFieldOfViewParams(float horizontal, float vertical, int screenWidth);
void SetCameraPos(float x, float y, float z);
void SetCameraViewDirection(float x, float y, float z);
// The tile containing the position, -1 when none.
int GetTileByPos(double x, double y, int coordinates);
// Height and water depth at the position: 1 found, 0 the tile is not loaded, -1 in no tile.
int GetZValue(double x, double y, int coordinates, int *z, int *depth, int *tile);
void LoadTile(int tile);
void BeginNewRefinement(void);
// The photograph of a tile at a level (1 or 2): its name (up to 16 characters) and source rectangle; 0 when
// there is no link.
int GetTextureLink(int tile, int level, char name[17], int *left, int *top, int *size, int *height);
int GetTextureInfo(int tile, int type, DamTextureInfo *info);
int ReadTexture(int tile, int type, DamTexture *texture);
// The tile's triangle list for the current camera, at most maxVertices vertices; 0 for a bad or unloaded tile.
int RefineTileMesh_Fix(int tile, int *vertices, int *normals, int *texCoords, int maxVertices);
// Releases a tile's loaded data: 1 when it is no longer loaded, 0 when a stage is still loading.
int ReleaseTile(int n);
