#include "lakegen_writer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <lzo/lzo1x.h>

#include <cstdio>
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

void Put32(std::string &out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
}
void Put16(std::string &out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void PutDouble(std::string &out, double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(u >> (8 * i) & 0xFF));
}

bool WriteFile(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "lakegen: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

// The sample lake around (cx, cy): an ellipse 1,200 x 800 m deepening to 26 feet, an island with its own closed
// contours, a shelf east of x = cx (a seam of every level) that holds the 15- and 20-foot contours along the seam,
// and a pond without depth data.
struct Ground {
  int band;  // -1 land, -2 pond, 0..4: 0-5, 5-10, 10-15, 15-20, 20-25 feet
};
Ground Sample(double cx, double cy, double x, double y) {
  const double dx = x - cx, dy = y - cy;
  const double px = (dx - 750) / 120, py = (dy + 480) / 90;
  if (px * px + py * py < 1) return {-2};
  const double rho = std::sqrt((dx / 600) * (dx / 600) + (dy / 400) * (dy / 400));
  if (rho >= 1) return {-1};
  const double ix = (dx + 260) / 80, iy = (dy - 90) / 60;
  const double rhoI = std::sqrt(ix * ix + iy * iy);
  if (rhoI < 1) return {-1};
  double depth = std::min(26 * (1 - rho), 14 * (rhoI - 1));
  if (dx >= 0 && std::fabs(dy) < 150) depth = std::min(depth, 14.0);
  return {std::min(4, static_cast<int>(depth / 5))};
}

// Colour-table entries of the tiles: land, white, the two water fills, the five depth areas and four contours.
constexpr int kLand = 0, kWhite = 1, kStandardRes = 2, kDetrivo = 3, kArea = 4, kContour = 9, kShore = 13;
const int kAreaSymbol[5] = {4, 5, 6, 7, 8};
const int kContourSymbol[4] = {9, 1, 10, 2};  // 5, 10, 15 and 20 feet

void PutEntry(std::string &out, int b, int g, int r) {
  out.push_back(static_cast<char>(b));
  out.push_back(static_cast<char>(g));
  out.push_back(static_cast<char>(r));
  out.push_back('\0');
}
void PutSymbol(std::string &out, int sym) {
  const int code = sym + 32768;
  PutEntry(out, 255, code >> 8, code & 0xFF);
}

bool CellWanted(const LAKEGEN_SCENARIO &s, const LAKEGEN_LEVEL &l, int32_t cell) {
  const int32_t x0 = l.minX + cell % l.cols * l.width, y0 = l.minY + cell / l.cols * l.height;
  const auto meets = [&](int32_t a, int32_t b, int32_t c, int32_t d) {
    return x0 <= c && x0 + l.width >= a && y0 <= d && y0 + l.height >= b;
  };
  if (!meets(s.lakeX - 640, s.lakeY - 600, s.lakeX + 900, s.lakeY + 440)) return false;
  return l.id != s.coverLevel || meets(s.cover[0], s.cover[1], s.cover[2], s.cover[3]);
}

char CellLetter(const LAKEGEN_SCENARIO &s, const LAKEGEN_LEVEL &l, int32_t cell) {
  const int64_t x = l.minX + cell % l.cols * static_cast<int64_t>(l.width) + l.width / 2;
  const int64_t y = l.minY + cell / l.cols * static_cast<int64_t>(l.height) + l.height / 2;
  return s.hasSubFileB && x >= s.subB[0] && x <= s.subB[2] && y >= s.subB[1] && y <= s.subB[3] ? 'B' : 'A';
}

constexpr int kTileSide = 256;

// Records (id, bytes) in runs of up to four, each run closed by a negative length unless unterminated; index nodes
// of keysPerNode keys (padding keys with offset -1) and one pair more. The root offset and the index depth.
struct Indexed {
  std::string bytes;
  int32_t root = 0, depth = 0;
};
Indexed IndexedRecords(const std::vector<std::pair<int32_t, std::string>> &records, int32_t count, bool unterminated) {
  Indexed r;
  std::string &out = r.bytes;
  std::vector<std::pair<int32_t, int32_t>> keys;  // first id of a run, its offset
  for (size_t k = 0; k < records.size(); ++k) {
    if (k % 4 == 0) keys.emplace_back(records[k].first, static_cast<int32_t>(out.size()));
    Put32(out, static_cast<uint32_t>(records[k].first));
    Put32(out, static_cast<uint32_t>(records[k].second.size()));
    out += records[k].second;
    const bool bLast = k + 1 == records.size();
    if ((k % 4 == 3 || bLast) && !(bLast && unterminated)) {
      Put32(out, 0xFFFFFFFFu);
      Put32(out, 0xFFFFFFFFu);
    }
  }
  if (keys.empty()) keys.emplace_back(INT32_MAX, -1);
  do {
    std::vector<std::pair<int32_t, int32_t>> parents;
    for (size_t k = 0; k < keys.size(); k += static_cast<size_t>(count)) {
      parents.emplace_back(keys[k].first, static_cast<int32_t>(out.size()));
      for (int32_t j = 0; j <= count; ++j) {
        const size_t i = k + static_cast<size_t>(j);
        const bool bKey = j < count && i < keys.size();
        Put32(out, static_cast<uint32_t>(i < keys.size() ? keys[i].first : INT32_MAX));
        Put32(out, static_cast<uint32_t>(bKey ? keys[i].second : -1));
      }
    }
    keys.swap(parents);
    ++r.depth;
  } while (keys.size() > 1);
  r.root = keys[0].second;
  return r;
}

// Tile files: the header 292 bytes before the end.
std::string TileFile(const LAKEGEN_SCENARIO &s, const LAKEGEN_LEVEL &l, const std::vector<int32_t> &cells) {
  std::vector<std::pair<int32_t, std::string>> records;
  for (int32_t cell : cells) records.emplace_back(cell, LAKEGEN_sLzo(LAKEGEN_sRunLength(LAKEGEN_sTileImage(s, l, cell))));
  Indexed r = IndexedRecords(records, s.keysPerNode, s.unterminated);
  for (int32_t v : {kTileSide, kTileSide, s.keysPerNode, r.depth, r.root, 0}) Put32(r.bytes, static_cast<uint32_t>(v));
  r.bytes.append(268, '\0');
  return r.bytes;
}

// Object, name and text files: the 20-byte header (level id, keys per node, depth, root, unused) ends the file.
std::string ObjectFile(const LAKEGEN_SCENARIO &s, int32_t levelId, const std::vector<std::pair<int32_t, std::string>> &records) {
  Indexed r = IndexedRecords(records, s.keysPerNode, s.unterminatedObjects);
  for (int32_t v : {levelId, s.keysPerNode, r.depth, r.root, 0}) Put32(r.bytes, static_cast<uint32_t>(v));
  return r.bytes;
}

const LAKEGEN_LEVEL *Level(const LAKEGEN_SCENARIO &s, int32_t id) {
  for (const LAKEGEN_LEVEL &l : s.levels) {
    if (l.id == id) return &l;
  }
  return nullptr;
}

// The cell of the object level holding (x, y) and the position in ten-thousandths of it.
bool Place(const LAKEGEN_LEVEL &l, int32_t x, int32_t y, int32_t *pCell, int16_t *pX, int16_t *pY) {
  if (x < l.minX || y < l.minY || l.width <= 0 || l.height <= 0) return false;
  const int32_t col = (x - l.minX) / l.width, row = (y - l.minY) / l.height;
  if (col >= l.cols || row >= l.rows) return false;
  *pCell = row * l.cols + col;
  *pX = static_cast<int16_t>(static_cast<int64_t>(x - l.minX - col * l.width) * 10000 / l.width);
  *pY = static_cast<int16_t>(static_cast<int64_t>(y - l.minY - row * l.height) * 10000 / l.height);
  return true;
}

// Records grouped by cell, cells in id order.
using CellRecords = std::map<int32_t, std::string>;
std::vector<std::pair<int32_t, std::string>> Runs(const CellRecords &cells) {
  return {cells.begin(), cells.end()};
}

// The level a scenario line names; null with a reason when there is none.
const LAKEGEN_LEVEL *WantedLevel(const LAKEGEN_SCENARIO &s, int32_t id, const char *pcWhat) {
  const LAKEGEN_LEVEL *pLevel = Level(s, id);
  if (pLevel == nullptr) std::fprintf(stderr, "lakegen: %s level %d is not a level\n", pcWhat, id);
  return pLevel;
}

// Depth labels on the 5, 10, 15 and 20-foot contours of the sample lake, on the four diagonals of its ellipse, turned
// along the shore; each label's characters share its point. A label is written where the ground there holds it.
bool WriteContourLabels(const LAKEGEN_SCENARIO &s, const std::string &folder) {
  const LAKEGEN_LEVEL *pLevel = WantedLevel(s, s.contourLabelLevel, "contour label");
  if (pLevel == nullptr) return false;
  CellRecords cells;
  for (int depth = 5; depth <= 20; depth += 5) {
    const double rho = 1 - depth / 26.0;
    for (int k = 0; k < 4; ++k) {
      const double t = (45 + 90 * k) * M_PI / 180;
      const double dx = 600 * rho * std::cos(t), dy = 400 * rho * std::sin(t);
      // Just inside the contour the ground is of the deeper band.
      if (Sample(s.lakeX, s.lakeY, s.lakeX + dx * 0.97, s.lakeY + dy * 0.97).band != depth / 5) continue;
      int32_t cell;
      int16_t x, yFromSouth;
      if (!Place(*pLevel, s.lakeX + static_cast<int32_t>(dx), s.lakeY + static_cast<int32_t>(dy), &cell, &x,
                 &yFromSouth)) {
        return false;
      }
      // The shore's direction at that point, in tenths of a degree.
      const int angle = static_cast<int>(std::lround(std::atan2(400 * std::cos(t), -600 * std::sin(t)) * 1800 / M_PI));
      const std::string text = std::to_string(depth);
      std::string &r = cells[cell];
      for (size_t c = 0; c < text.size(); ++c) {
        Put16(r, c == 0 ? 0 : 1);
        Put16(r, static_cast<uint16_t>(static_cast<uint8_t>(text[c])));
        Put16(r, static_cast<uint16_t>(x));
        Put16(r, static_cast<uint16_t>(10000 - yFromSouth));
        Put16(r, 14);
        Put16(r, static_cast<uint16_t>(angle));
      }
    }
  }
  Indexed r = IndexedRecords(Runs(cells), s.keysPerNode, false);
  for (int32_t v : {pLevel->id, s.keysPerNode, r.depth, r.root, 0}) Put32(r.bytes, static_cast<uint32_t>(v));
  r.bytes.append(268, '\0');
  return WriteFile(folder + s.prefix + "ctextA.bin", r.bytes);
}

// A 76-byte point record: text id, class, extended-text flag, position in the cell, 64-character inline text.
void PutPoint(std::string &r, int32_t textId, int32_t cls, int32_t extended, int16_t x, int16_t y,
              const std::string &inlineText) {
  Put32(r, static_cast<uint32_t>(textId));
  Put16(r, static_cast<uint16_t>(cls));
  Put16(r, static_cast<uint16_t>(extended));
  Put16(r, static_cast<uint16_t>(x));
  Put16(r, static_cast<uint16_t>(y));
  std::string text = inlineText.substr(0, 64);
  text.resize(64, '\0');
  r += text;
}

bool WriteObjects(const LAKEGEN_SCENARIO &s, const std::string &folder) {
  const LAKEGEN_LEVEL *pLevel = WantedLevel(s, s.objectLevel, "object");
  if (pLevel == nullptr) return false;
  CellRecords points;
  for (const LAKEGEN_POINT &p : s.points) {
    int32_t cell;
    int16_t x, y;
    if (!Place(*pLevel, p.x, p.y, &cell, &x, &y)) return false;
    PutPoint(points[cell], p.textId, p.cls, p.extended, x, y, p.text);
  }
  // Shields of every level, so that each scale finds its file.
  for (const LAKEGEN_LEVEL &l : s.levels) {
    if (s.shieldRecords.empty() || l.cols <= 0 || l.rows <= 0) continue;
    CellRecords shields;
    for (const LAKEGEN_SHIELD &sh : s.shieldRecords) {
      int32_t cell;
      int16_t x, y;
      if (!Place(l, sh.x, sh.y, &cell, &x, &y)) return false;
      PutPoint(shields[cell], 0, -sh.number, 0, x, y, sh.text);
    }
    if (!WriteFile(folder + s.prefix + std::to_string(l.id) + "S.bin", ObjectFile(s, l.id, Runs(shields)))) {
      return false;
    }
  }
  CellRecords names[2];  // cities, lake names
  for (const LAKEGEN_NAME &n : s.names) {
    int32_t cell;
    int16_t x, y;
    if (!Place(*pLevel, n.x, n.y, &cell, &x, &y)) return false;
    std::string &r = names[n.lake ? 1 : 0][cell];
    Put32(r, static_cast<uint32_t>(n.population));
    Put16(r, static_cast<uint16_t>(n.lake ? 2 : 1));
    Put16(r, static_cast<uint16_t>(n.text.size()));
    Put16(r, static_cast<uint16_t>(x));
    Put16(r, static_cast<uint16_t>(y));
    r += "00";
    r.append(2, '\0');
    std::string text = n.text.substr(0, 68);
    text.resize(68, '\0');
    r += text;
  }
  std::vector<std::pair<int32_t, std::string>> texts(s.texts.begin(), s.texts.end());
  std::string classes;
  for (const auto &c : s.classes) classes += "|" + std::to_string(c.first) + "," + c.second + "\r";
  return (points.empty() || WriteFile(folder + s.prefix + "pnts.bin", ObjectFile(s, pLevel->id, Runs(points)))) &&
         (names[0].empty() || WriteFile(folder + s.prefix + "cities.bin", ObjectFile(s, pLevel->id, Runs(names[0])))) &&
         (names[1].empty() || WriteFile(folder + s.prefix + "lnames.bin", ObjectFile(s, pLevel->id, Runs(names[1])))) &&
         (texts.empty() || WriteFile(folder + s.prefix + "text.bin", ObjectFile(s, 0, texts))) &&
         (classes.empty() || WriteFile(folder + "objlst.txt", classes));
}

std::string Unescape(const std::string &in) {
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '\\' && i + 1 < in.size() && (in[i + 1] == 't' || in[i + 1] == 'n')) {
      out.push_back(in[++i] == 't' ? '\t' : '\n');
    } else {
      out.push_back(in[i]);
    }
  }
  return out;
}

bool WriteTiles(const LAKEGEN_SCENARIO &s, const std::string &folder) {
  if (s.keysPerNode < 1 || s.keysPerNode > 64) {
    std::fprintf(stderr, "lakegen: %d keys per index node, 1 to 64 taken\n", s.keysPerNode);
    return false;
  }
  for (const LAKEGEN_LEVEL &l : s.levels) {
    if (!l.aFile || l.cols <= 0 || l.rows <= 0) continue;
    std::map<char, std::vector<int32_t>> files;
    for (int32_t cell = 0; cell < l.cols * l.rows; ++cell) {
      if (CellWanted(s, l, cell)) files[CellLetter(s, l, cell)].push_back(cell);
    }
    std::string bounds;
    for (char letter : {'A', 'B'}) {
      if (letter > s.maxSubFile) break;
      const std::vector<int32_t> &cells = files[letter];
      int32_t b[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
      for (int32_t cell : cells) {
        const int32_t x0 = l.minX + cell % l.cols * l.width, y0 = l.minY + cell / l.cols * l.height;
        b[0] = std::min(b[0], x0);
        b[1] = std::min(b[1], y0);
        b[2] = std::max(b[2], x0 + l.width);
        b[3] = std::max(b[3], y0 + l.height);
      }
      for (int32_t v : b) Put32(bounds, static_cast<uint32_t>(v));
      const std::string path = folder + s.prefix + std::to_string(l.id) + letter + ".bin";
      if (!cells.empty() && !WriteFile(path, TileFile(s, l, cells))) return false;
      if (cells.empty() && letter == 'A' && !WriteFile(path, "")) return false;
    }
    if (!WriteFile(folder + s.prefix + std::to_string(l.id) + "X.bin", bounds)) return false;
  }
  return true;
}

// The 54-byte head of an 8-bit bitmap file with a 256-entry colour table, rows of stride bytes.
std::string BitmapHead(int width, int height, int stride, uint32_t coloursUsed) {
  std::string out = "BM";
  Put32(out, static_cast<uint32_t>(1078 + stride * height));
  Put32(out, 0);
  Put32(out, 1078);
  for (uint32_t v : {40u, static_cast<uint32_t>(width), static_cast<uint32_t>(height)}) Put32(out, v);
  Put16(out, 1);
  Put16(out, 8);
  for (uint32_t v : {0u, static_cast<uint32_t>(stride * height), 0u, 0u, coloursUsed, 0u}) Put32(out, v);
  return out;
}

}  // namespace

std::string LAKEGEN_sSymbolImage(int width, int height, uint32_t rgb) {
  const int stride = (width + 3) / 4 * 4;
  std::string out = BitmapHead(width, height, stride, 2);
  PutEntry(out, 255, 255, 255);
  PutEntry(out, rgb & 0xFF, rgb >> 8 & 0xFF, rgb >> 16 & 0xFF);
  out.resize(1078, '\0');
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < stride; ++i) {
      const double u = std::fabs((i + 0.5) / width - 0.5), v = std::fabs((j + 0.5) / height - 0.5);
      out.push_back(static_cast<char>(i < width && u + v <= 0.5 ? 1 : 0));
    }
  }
  return out;
}

std::string LAKEGEN_sTileImage(const LAKEGEN_SCENARIO &s, const LAKEGEN_LEVEL &l, int32_t cell) {
  constexpr int W = kTileSide, H = kTileSide;
  std::string out = BitmapHead(W, H, W, 256);
  PutEntry(out, 170, 214, 222);
  PutEntry(out, 255, 255, 255);
  PutEntry(out, 0xF0, 0xF0, 0x00);
  PutEntry(out, 0xFB, 0x80, 0x00);
  for (int sym : kAreaSymbol) PutSymbol(out, sym);
  for (int sym : kContourSymbol) PutSymbol(out, sym);
  if (s.shoreContourSymbol >= 0) PutSymbol(out, s.shoreContourSymbol);
  out.resize(1078, '\0');
  // Pixel centres, with a one-pixel border for the contour test.
  const double x0 = l.minX + cell % l.cols * static_cast<double>(l.width);
  const double y0 = l.minY + cell / l.cols * static_cast<double>(l.height);
  const double sx = static_cast<double>(l.width) / W, sy = static_cast<double>(l.height) / H;
  std::vector<int> band(static_cast<size_t>((W + 2) * (H + 2)));
  for (int j = -1; j <= H; ++j) {
    for (int i = -1; i <= W; ++i) {
      band[static_cast<size_t>((j + 1) * (W + 2) + i + 1)] =
          Sample(s.lakeX, s.lakeY, x0 + (i + 0.5) * sx, y0 + (j + 0.5) * sy).band;
    }
  }
  const auto at = [&](int i, int j) { return band[static_cast<size_t>((j + 1) * (W + 2) + i + 1)]; };
  for (int j = 0; j < H; ++j) {
    for (int i = 0; i < W; ++i) {
      const int b = at(i, j);
      int index = b == -1 ? kLand : b == -2 ? kStandardRes : kArea + b;
      if (b > 0) {
        // The deeper side of a band boundary carries the contour line of that depth.
        for (const auto &[di, dj] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int n = at(i + di, j + dj);
          if (n >= 0 && n < b) index = kContour + b - 1;
        }
      }
      if (b >= 0 && s.shoreContourSymbol >= 0) {
        // The water side of the shore carries the contour of depth 0.
        for (const auto &[di, dj] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          if (at(i + di, j + dj) == -1) index = kShore;
        }
      }
      out.push_back(static_cast<char>(index));
    }
  }
  (void)kWhite;
  (void)kDetrivo;
  return out;
}

std::string LAKEGEN_sRunLength(const std::string &bytes) {
  std::string out;
  size_t k = 0;
  std::string literal;
  const auto flush = [&] {
    for (size_t i = 0; i < literal.size(); i += 127) {
      const size_t n = std::min<size_t>(127, literal.size() - i);
      out.push_back(static_cast<char>(n));
      out.append(literal, i, n);
    }
    literal.clear();
  };
  while (k < bytes.size()) {
    size_t run = 1;
    while (k + run < bytes.size() && bytes[k + run] == bytes[k] && run < 128) ++run;
    if (run >= 3) {
      flush();
      out.push_back(static_cast<char>(-static_cast<int>(run)));
      out.push_back(bytes[k]);
    } else {
      literal.append(bytes, k, run);
    }
    k += run;
  }
  flush();
  return out;
}

std::string LAKEGEN_sLzo(const std::string &bytes) {
  static const bool bReady = lzo_init() == LZO_E_OK;
  if (!bReady) return {};
  std::vector<unsigned char> out(bytes.size() + bytes.size() / 16 + 64 + 3);
  std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
  lzo_uint n = out.size();
  if (lzo1x_1_compress(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), out.data(), &n,
                       work.data()) != LZO_E_OK) {
    return {};
  }
  return std::string(reinterpret_cast<const char *>(out.data()), n);
}

std::string LAKEGEN_sFontFile(int32_t size) {
  FT_Library lib;
  if (FT_Init_FreeType(&lib) != 0) return "";
  FT_Face face;
  if (FT_New_Face(lib, LAKEGEN_FONT_FACE, 0, &face) != 0) {
    FT_Done_FreeType(lib);
    return "";
  }
  std::string records, pixels;
  int count = 0;
  bool ok = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) == 0;
  const int ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
  const int height = ascender + static_cast<int>((-face->size->metrics.descender + 63) >> 6);
  std::vector<std::pair<int, std::string>> glyphs;  // code, pixels
  std::vector<int> widths;
  for (int code = 31; code <= 126 && ok; ++code) {
    // Code 0 (the fallback) is drawn as '?'.
    const int ch = code == 31 ? '?' : code;
    if (FT_Load_Char(face, static_cast<FT_ULong>(ch), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
      ok = false;
      break;
    }
    const int width = std::max(1, static_cast<int>((face->glyph->advance.x + 32) >> 6));
    std::string bits(static_cast<size_t>(width * height), static_cast<char>(255));
    const FT_Bitmap &bm = face->glyph->bitmap;
    for (int row = 0; row < static_cast<int>(bm.rows); ++row) {
      const int fromTop = ascender - face->glyph->bitmap_top + row;
      if (fromTop < 0 || fromTop >= height) continue;
      for (int col = 0; col < static_cast<int>(bm.width); ++col) {
        const int x = face->glyph->bitmap_left + col;
        if (x < 0 || x >= width || (bm.buffer[row * bm.pitch + col / 8] & (0x80 >> (col % 8))) == 0) continue;
        bits[static_cast<size_t>((height - 1 - fromTop) * width + x)] = '\0';
      }
    }
    glyphs.emplace_back(code == 31 ? 0 : code, bits);
    widths.push_back(width);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  if (!ok) return "";
  count = static_cast<int>(glyphs.size());
  const int start = 16 * count + 8;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    Put32(records, static_cast<uint32_t>(glyphs[i].first));
    Put32(records, static_cast<uint32_t>(start + static_cast<int>(pixels.size())));
    Put32(records, static_cast<uint32_t>(widths[i]));
    Put32(records, static_cast<uint32_t>(height));
    pixels += glyphs[i].second;
  }
  std::string body;
  Put32(body, static_cast<uint32_t>(count));
  body += records + pixels;
  std::string file;
  Put32(file, static_cast<uint32_t>(body.size()));
  return file + body;
}

bool LAKEGEN_bWrite(const LAKEGEN_SCENARIO &s, const std::string &folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string setup;
  Put32(setup, static_cast<uint32_t>(s.zone));
  Put32(setup, static_cast<uint32_t>(s.maxDepthLayer));
  setup.append((s.prefix + "  ").substr(0, 2));
  setup.push_back(s.maxSubFile);
  setup.push_back('\0');
  std::string name = s.name.substr(0, 12);
  name.resize(12, '\0');
  setup.append(name);
  if (s.tailBytes == 4) {
    Put32(setup, static_cast<uint32_t>(s.hemisphere));
  } else if (s.tailBytes >= 5) {
    setup.push_back('\0');
    Put32(setup, static_cast<uint32_t>(s.hemisphere));
    setup.append(static_cast<size_t>(s.tailBytes - 5), '\0');
  } else {
    setup.append(static_cast<size_t>(std::max(0, s.tailBytes)), static_cast<char>(0x7F));
  }
  if (!WriteFile(folder + "setup.bin", setup)) return false;

  std::string grid;
  Put32(grid, static_cast<uint32_t>(s.levelCount >= 0 ? s.levelCount : static_cast<int32_t>(s.levels.size())));
  for (const LAKEGEN_LEVEL &l : s.levels) {
    for (int32_t v : {l.id, l.minX, l.minY, l.maxX, l.maxY, l.width, l.height, l.cols, l.rows}) {
      Put32(grid, static_cast<uint32_t>(v));
    }
    PutDouble(grid, l.metresPerPixel);
  }
  Put32(grid, s.markers[0]);
  Put32(grid, s.markers[1]);
  if (!WriteFile(folder + s.prefix + "grddef.bin", grid)) return false;
  if (s.hasLake && !WriteTiles(s, folder)) return false;
  for (const LAKEGEN_LEVEL &l : s.levels) {
    if (s.hasLake && l.aFile) continue;
    const std::string path = folder + s.prefix + std::to_string(l.id) + "A.bin";
    if (l.aFile) {
      if (!WriteFile(path, "")) return false;
    } else {
      std::filesystem::remove(path, ec);
    }
  }
  if (s.hasTuning && !WriteFile(folder + "QVParm.txt", s.tuning)) return false;
  if (s.hasObjects && !WriteObjects(s, folder)) return false;
  if (s.contourLabelLevel >= 0 && !WriteContourLabels(s, folder)) return false;
  for (int32_t cls : s.symbolClasses) {
    const uint32_t rgb = cls % 2 != 0 ? 0xC00000 : 0x00A000;
    if (!WriteFile(folder + s.prefix + std::to_string(cls) + ".bmp", LAKEGEN_sSymbolImage(11, 11, rgb))) return false;
  }
  for (int32_t shield : s.shields) {
    const std::string name = folder + "sh" + std::to_string(shield);
    if (!WriteFile(name + "a.bmp", LAKEGEN_sSymbolImage(24, 20, 0x2040A0)) ||
        !WriteFile(name + "b.bmp", LAKEGEN_sSymbolImage(32, 20, 0x2040A0))) {
      return false;
    }
  }
  if (!s.fontSizes.empty()) {
    std::string list;
    for (int32_t size : s.fontSizes) {
      const std::string name = "font" + std::to_string(size) + ".bin";
      const std::string font = LAKEGEN_sFontFile(size);
      if (font.empty()) {
        std::fprintf(stderr, "lakegen: no font of size %d from %s\n", size, LAKEGEN_FONT_FACE);
        return false;
      }
      if (!WriteFile(folder + name, font)) return false;
      list += (list.empty() ? "" : "\n") + std::to_string(size) + " ," + name;
    }
    if (!WriteFile(folder + "fonts.txt", list)) return false;
  }
  if (!s.lakeList.empty()) {
    std::string list = "Name\tCounty\tLatitude\tLongitude\tWidth\tHeight\tAcres\tType\n";
    for (const std::string &line : s.lakeList) {
      std::string l = line;
      std::replace(l.begin(), l.end(), '|', '\t');
      list += l + "\n";
    }
    if (!WriteFile(folder + "lakelist.txt", list)) return false;
  }
  if (s.hasSymbols2) {
    std::string sym;
    Put16(sym, static_cast<uint16_t>(s.symMin));
    Put16(sym, static_cast<uint16_t>(s.symMax));
    for (int16_t v : s.symbols2) Put16(sym, static_cast<uint16_t>(v));
    if (!WriteFile(folder + s.prefix + "symls2.bin", sym)) return false;
  }
  if (s.hasSymbols) {
    std::string sym;
    Put16(sym, static_cast<uint16_t>(s.symMin));
    Put16(sym, static_cast<uint16_t>(s.symMax));
    for (uint8_t v : s.symbols) sym.push_back(static_cast<char>(v));
    if (!WriteFile(folder + s.prefix + "symlst.bin", sym)) return false;
  }
  return true;
}

bool LAKEGEN_bParse(const std::string &text, LAKEGEN_SCENARIO *p, std::string *pError) {
  std::istringstream in(text);
  std::string line;
  for (int nLine = 1; std::getline(in, line); ++nLine) {
    std::istringstream words(line);
    std::string key;
    if (!(words >> key) || key[0] == '#') continue;
    bool ok = true;
    if (key == "zone") ok = static_cast<bool>(words >> p->zone);
    else if (key == "depthlayer") ok = static_cast<bool>(words >> p->maxDepthLayer);
    else if (key == "prefix") ok = static_cast<bool>(words >> p->prefix);
    else if (key == "maxsub") ok = static_cast<bool>(words >> p->maxSubFile);
    else if (key == "name") {
      std::getline(words >> std::ws, p->name);
    } else if (key == "tail") ok = static_cast<bool>(words >> p->tailBytes >> p->hemisphere);
    else if (key == "level") {
      LAKEGEN_LEVEL l;
      int aFile = 1;
      ok = static_cast<bool>(words >> l.id >> l.minX >> l.minY >> l.maxX >> l.maxY >> l.width >> l.height >> l.cols >>
                             l.rows >> l.metresPerPixel >> aFile);
      l.aFile = aFile != 0;
      p->levels.push_back(l);
    } else if (key == "lake") {
      p->hasLake = true;
      ok = static_cast<bool>(words >> p->lakeX >> p->lakeY);
    } else if (key == "keys") {
      ok = static_cast<bool>(words >> p->keysPerNode);
    } else if (key == "subfileB") {
      p->hasSubFileB = true;
      ok = static_cast<bool>(words >> p->subB[0] >> p->subB[1] >> p->subB[2] >> p->subB[3]);
    } else if (key == "cover") {
      ok = static_cast<bool>(words >> p->coverLevel >> p->cover[0] >> p->cover[1] >> p->cover[2] >> p->cover[3]);
    } else if (key == "unterminated") {
      p->unterminated = true;
    } else if (key == "unterminatedobjects") {
      p->unterminatedObjects = true;
    } else if (key == "objectlevel") {
      ok = static_cast<bool>(words >> p->objectLevel);
    } else if (key == "point") {
      LAKEGEN_POINT pt;
      ok = static_cast<bool>(words >> pt.x >> pt.y >> pt.cls >> pt.extended >> pt.textId);
      std::getline(words >> std::ws, pt.text);
      p->hasObjects = true;
      p->points.push_back(pt);
    } else if (key == "shield") {
      LAKEGEN_SHIELD sh;
      ok = static_cast<bool>(words >> sh.x >> sh.y >> sh.number);
      std::getline(words >> std::ws, sh.text);
      p->hasObjects = true;
      p->shieldRecords.push_back(sh);
    } else if (key == "city" || key == "lakename") {
      LAKEGEN_NAME n;
      n.lake = key == "lakename";
      ok = static_cast<bool>(words >> n.x >> n.y >> n.population);
      std::getline(words >> std::ws, n.text);
      p->hasObjects = true;
      p->names.push_back(n);
    } else if (key == "text") {
      int32_t id = 0;
      std::string t;
      ok = static_cast<bool>(words >> id);
      std::getline(words >> std::ws, t);
      p->hasObjects = true;
      p->texts[id] = Unescape(t);
    } else if (key == "class") {
      int32_t id = 0;
      std::string t;
      ok = static_cast<bool>(words >> id);
      std::getline(words >> std::ws, t);
      p->hasObjects = true;
      p->classes.emplace_back(id, Unescape(t));
    } else if (key == "fonts") {
      int32_t size;
      while (words >> size) p->fontSizes.push_back(size);
      ok = !p->fontSizes.empty();
    } else if (key == "symbolbitmaps" || key == "shieldbitmaps") {
      std::vector<int32_t> &v = key == "shieldbitmaps" ? p->shields : p->symbolClasses;
      int32_t n;
      while (words >> n) v.push_back(n);
      ok = !v.empty();
    } else if (key == "contourlabels") {
      ok = static_cast<bool>(words >> p->contourLabelLevel);
    } else if (key == "shorecontour") {
      ok = static_cast<bool>(words >> p->shoreContourSymbol);
    } else if (key == "lakelist") {
      std::string t;
      std::getline(words >> std::ws, t);
      p->lakeList.push_back(t);
    } else if (key == "markers") {
      ok = static_cast<bool>(words >> std::hex >> p->markers[0] >> p->markers[1]);
    } else if (key == "tuning") {
      std::string rest;
      std::getline(words >> std::ws, rest);
      p->hasTuning = true;
      p->tuning += rest + "\n";
    } else if (key == "symbols2" || key == "symbols") {
      const bool wide = key == "symbols2";
      ok = static_cast<bool>(words >> p->symMin >> p->symMax);
      (wide ? p->hasSymbols2 : p->hasSymbols) = true;
      // A later line replaces the table.
      (wide ? p->symbols2.clear() : p->symbols.clear());
      int v;
      while (words >> v) {
        if (wide) p->symbols2.push_back(static_cast<int16_t>(v));
        else p->symbols.push_back(static_cast<uint8_t>(v));
      }
    } else {
      ok = false;
    }
    if (!ok) {
      *pError = "line " + std::to_string(nLine) + ": cannot read \"" + line + "\"";
      return false;
    }
  }
  return true;
}
