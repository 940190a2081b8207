// The 3-D chart tests' double of the terrain library: datasets exist only where a test scripted them.
#include "imaging/terrain/dam_lib.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

#include "dam_lib_standin.h"

namespace {
std::mutex s_mutex;
std::vector<int> s_released;
std::vector<DAM_STANDIN_DATASET> s_datasets;
int s_nOpen = -1;
bool s_bLinkOpen = false;
std::string s_sDataPath;
std::set<int> s_loaded;
std::vector<std::string> s_calls;

const DAM_STANDIN_DATASET *open() { return s_nOpen < 0 ? nullptr : &s_datasets[static_cast<size_t>(s_nOpen)]; }

int tileCount(const DAM_STANDIN_DATASET &d) { return d.nTilesX * d.nTilesY; }

DAM_STANDIN_TILE tileOf(const DAM_STANDIN_DATASET &d, int tile) {
  return static_cast<size_t>(tile) < d.tiles.size() ? d.tiles[static_cast<size_t>(tile)] : DAM_STANDIN_TILE{};
}

bool validTile(int tile) { return open() != nullptr && tile >= 0 && tile < tileCount(*open()); }

// Dataset-relative extents of a tile.
DamRect extents(const DAM_STANDIN_DATASET &d, int tile) {
  const double s = d.nTileSize;
  const double x = (tile % d.nTilesX) * s, y = (tile / d.nTilesX) * s;
  return {x, y, x + s, y + s};
}

void toDataset(int coordinates, double *x, double *y) {
  if (coordinates == 0 && open() != nullptr) {
    *x -= open()->dOriginX;
    *y -= open()->dOriginY;
  }
}

int tileAt(double x, double y) {
  const DAM_STANDIN_DATASET *d = open();
  if (d == nullptr || x < 0 || y < 0) return -1;
  const int i = static_cast<int>(x / d->nTileSize), j = static_cast<int>(y / d->nTileSize);
  return i < d->nTilesX && j < d->nTilesY ? j * d->nTilesX + i : -1;
}

void record(const std::string &s) { s_calls.push_back(s); }
}  // namespace

int InitDamLib(int, unsigned char *, int, int, unsigned char *) { return 1; }

void ShutDownDamLib(void) {
  const std::lock_guard<std::mutex> lock(s_mutex);
  record("ShutDownDamLib");
  s_nOpen = -1;
  s_loaded.clear();
}

int ReadDatasetExtents(const char *path, DamRect *rect) {
  const std::lock_guard<std::mutex> lock(s_mutex);
  for (const DAM_STANDIN_DATASET &d : s_datasets) {
    if (d.sHeaderPath != path) continue;
    *rect = {d.dOriginX, d.dOriginY, d.dOriginX + static_cast<double>(d.nTilesX) * d.nTileSize,
             d.dOriginY + static_cast<double>(d.nTilesY) * d.nTileSize};
    return 1;
  }
  return 0;
}

int OpenDataset(const char *path) {
  const std::lock_guard<std::mutex> lock(s_mutex);
  record(std::string("OpenDataset ") + path);
  s_nOpen = -1;
  s_loaded.clear();
  for (size_t n = 0; n < s_datasets.size(); ++n) {
    if (s_datasets[n].sHeaderPath != path) continue;
    s_nOpen = static_cast<int>(n);
    const std::string p = path;
    s_sDataPath = p.substr(0, p.find_last_of('/') + 1);
    return 1;
  }
  return 0;
}

void CloseDataset(void) {
  const std::lock_guard<std::mutex> lock(s_mutex);
  record("CloseDataset");
  s_nOpen = -1;
  s_loaded.clear();
}

int OpenTextureLinkFile(const char *path) {
  const std::lock_guard<std::mutex> lock(s_mutex);
  const DAM_STANDIN_DATASET *d = open();
  const std::string p = path;
  s_bLinkOpen = d != nullptr && d->bTextureLink && p.size() >= 3 &&
                p.substr(0, p.size() - 3) == d->sHeaderPath.substr(0, d->sHeaderPath.size() - 3) &&
                p.substr(p.size() - 3) == "D2T";
  return s_bLinkOpen ? 1 : 0;
}

void CloseTextureLinkFile(void) {
  const std::lock_guard<std::mutex> lock(s_mutex);
  s_bLinkOpen = false;
}

void GetDatasetOrigin(double *x, double *y) {
  const std::lock_guard<std::mutex> lock(s_mutex);
  *x = open() != nullptr ? open()->dOriginX : 0.0;
  *y = open() != nullptr ? open()->dOriginY : 0.0;
}

void GetDataPath(char *buffer, int size) {
  const std::lock_guard<std::mutex> lock(s_mutex);
  if (size <= 0) return;
  std::strncpy(buffer, s_sDataPath.c_str(), static_cast<size_t>(size) - 1);
  buffer[size - 1] = '\0';
}

void SetDataPath(const char *path) {
  const std::lock_guard<std::mutex> lock(s_mutex);
  s_sDataPath = path;
}

int GetTilesInRect(const DamRect *rect, int coordinates, int *list, int maxCount) {
  const std::lock_guard<std::mutex> lock(s_mutex);
  const DAM_STANDIN_DATASET *d = open();
  if (d == nullptr) return 0;
  double w = rect->west, s = rect->south, e = rect->east, n = rect->north;
  toDataset(coordinates, &w, &s);
  toDataset(coordinates, &e, &n);
  int count = 0;
  for (int t = 0; t < tileCount(*d) && count < maxCount; ++t) {
    const DamRect r = extents(*d, t);
    if (r.west < e && w < r.east && r.south < n && s < r.north) list[count++] = t;
  }
  return count;
}

int GetTileExtents(int tile, DamRect *rect) {
  const std::lock_guard<std::mutex> lock(s_mutex);
  if (!validTile(tile)) return 0;
  *rect = extents(*open(), tile);
  return 1;
}

void SetVerticalExageration(float) {}
void SetScreenError(float) {}
void SetFieldOfViewParams(float, float, int) {}
void SetCameraPos(float, float, float) {}
void SetCameraViewDirection(float, float, float) {}

int GetTileByPos(double x, double y, int coordinates) {
  const std::lock_guard<std::mutex> lock(s_mutex);
  toDataset(coordinates, &x, &y);
  return tileAt(x, y);
}

int GetZValue(double x, double y, int coordinates, int *z, int *depth, int *tile) {
  const std::lock_guard<std::mutex> lock(s_mutex);
  toDataset(coordinates, &x, &y);
  const int t = tileAt(x, y);
  if (tile != nullptr) *tile = t;
  if (t < 0) return -1;
  if (s_loaded.count(t) == 0) return 0;
  const DAM_STANDIN_TILE info = tileOf(*open(), t);
  const double dx = x - extents(*open(), t).west;
  *z = static_cast<int>((info.nZ + dx * info.nRisePerKm / 1000.0) * 8);
  *depth = info.nDepth * 8;
  return 1;
}

int LoadTile(int tile) {
  const std::lock_guard<std::mutex> lock(s_mutex);
  record("LoadTile " + std::to_string(tile));
  if (!validTile(tile)) return 0;
  s_loaded.insert(tile);
  return 1;
}

int GetTextureLink(int tile, int level, char name[17], int *left, int *top, int *size, int *height) {
  const std::lock_guard<std::mutex> lock(s_mutex);
  if (!s_bLinkOpen || !validTile(tile) || level != 2) return 0;
  const DAM_STANDIN_TILE info = tileOf(*open(), tile);
  if (info.sPhoto.empty()) return 0;
  std::strncpy(name, info.sPhoto.c_str(), 16);
  name[16] = '\0';
  *left = *top = 0;
  *size = *height = info.nPhotoSize;
  return 1;
}

int GetTextureInfo(int tile, int type, DamTextureInfo *info) {
  const std::lock_guard<std::mutex> lock(s_mutex);
  if (!validTile(tile)) return 0;
  const DAM_STANDIN_TILE t = tileOf(*open(), tile);
  const bool present = type == DAM_TEXTURE_SHADE ? t.bShade : type == DAM_TEXTURE_HEIGHT && t.bHeight;
  *info = {512, 1, present ? 1 : 0};
  return present ? 1 : 0;
}

int ReadTexture(int tile, int type, DamTexture *texture) {
  const std::lock_guard<std::mutex> lock(s_mutex);
  if (!validTile(tile) || texture == nullptr || texture->image == nullptr) return 0;
  const DAM_STANDIN_TILE t = tileOf(*open(), tile);
  const bool present = type == DAM_TEXTURE_SHADE ? t.bShade : type == DAM_TEXTURE_HEIGHT && t.bHeight;
  if (!present) return 0;
  std::memset(texture->image, type == DAM_TEXTURE_SHADE ? t.u8Shade : t.u8Height, 512 * 512);
  texture->width = texture->height = 512;
  texture->bytesPerPixel = 1;
  return 1;
}

int RefineTileMesh_Fix(int tile, DF_Point3d *vertices, int *, int *texCoords, int maxVertices) {
  const std::lock_guard<std::mutex> lock(s_mutex);
  if (!validTile(tile) || s_loaded.count(tile) == 0 || maxVertices < 6) return 0;
  const DamRect r = extents(*open(), tile);
  const DAM_STANDIN_TILE t = tileOf(*open(), tile);
  const int w = static_cast<int>(r.west) * 8, e = static_cast<int>(r.east) * 8;
  const int s = static_cast<int>(r.south) * 8, n = static_cast<int>(r.north) * 8;
  const int zw = t.nZ * 8, ze = (t.nZ + t.nRisePerKm * open()->nTileSize / 1000) * 8;
  // Two triangles, counter-clockwise seen from above.
  const int v[6][5] = {{w, s, zw, 0, 0},       {e, s, ze, 0x10000, 0},       {e, n, ze, 0x10000, 0x10000},
                       {w, s, zw, 0, 0},       {e, n, ze, 0x10000, 0x10000}, {w, n, zw, 0, 0x10000}};
  for (int k = 0; k < 6; ++k) {
    vertices[k] = {v[k][0], v[k][1], v[k][2]};
    texCoords[2 * k] = v[k][3];
    texCoords[2 * k + 1] = v[k][4];
  }
  return 6;
}

int ReleaseTile(int n) {
  const std::lock_guard<std::mutex> lock(s_mutex);
  s_released.push_back(n);
  s_loaded.erase(n);
  return 1;
}

void DAM_STANDIN_vAddDataset(const DAM_STANDIN_DATASET &dataset) {
  const std::lock_guard<std::mutex> lock(s_mutex);
  s_datasets.push_back(dataset);
}

void DAM_STANDIN_vReset(void) {
  const std::lock_guard<std::mutex> lock(s_mutex);
  s_datasets.clear();
  s_nOpen = -1;
  s_bLinkOpen = false;
  s_sDataPath.clear();
  s_loaded.clear();
  s_calls.clear();
}

std::vector<std::string> DAM_STANDIN_vTakeCalls(void) {
  const std::lock_guard<std::mutex> lock(s_mutex);
  std::vector<std::string> got;
  got.swap(s_calls);
  return got;
}

std::vector<int> DAM_STANDIN_vLoadedTiles(void) {
  const std::lock_guard<std::mutex> lock(s_mutex);
  return {s_loaded.begin(), s_loaded.end()};
}

const std::vector<int> &DAM_STANDIN_ReleasedTiles(void) { return s_released; }

void DAM_STANDIN_ClearReleasedTiles(void) {
  const std::lock_guard<std::mutex> lock(s_mutex);
  s_released.clear();
}
