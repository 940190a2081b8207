#include "lakegen_writer.h"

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
constexpr int kLand = 0, kWhite = 1, kStandardRes = 2, kDetrivo = 3, kArea = 4, kContour = 9;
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

// Records in runs of up to four cells, each run closed by a negative length; index nodes of keysPerNode keys
// (padding keys with offset -1) and one pair more; the header 292 bytes before the end.
std::string TileFile(const LAKEGEN_SCENARIO &s, const LAKEGEN_LEVEL &l, const std::vector<int32_t> &cells) {
  std::string out;
  std::vector<std::pair<int32_t, int32_t>> keys;  // first cell of a run, its offset
  for (size_t k = 0; k < cells.size(); ++k) {
    if (k % 4 == 0) keys.emplace_back(cells[k], static_cast<int32_t>(out.size()));
    const std::string packed = LAKEGEN_sLzo(LAKEGEN_sRunLength(LAKEGEN_sTileImage(s, l, cells[k])));
    Put32(out, static_cast<uint32_t>(cells[k]));
    Put32(out, static_cast<uint32_t>(packed.size()));
    out += packed;
    const bool bLast = k + 1 == cells.size();
    if ((k % 4 == 3 || bLast) && !(bLast && s.unterminated)) {
      Put32(out, 0xFFFFFFFFu);
      Put32(out, 0xFFFFFFFFu);
    }
  }
  const int32_t count = s.keysPerNode;
  int32_t depth = 0;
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
    ++depth;
  } while (keys.size() > 1);
  for (int32_t v : {kTileSide, kTileSide, count, depth, keys[0].second, 0}) Put32(out, static_cast<uint32_t>(v));
  out.append(268, '\0');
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

}  // namespace

std::string LAKEGEN_sTileImage(const LAKEGEN_SCENARIO &s, const LAKEGEN_LEVEL &l, int32_t cell) {
  constexpr int W = kTileSide, H = kTileSide;
  std::string out = "BM";
  Put32(out, 1078 + W * H);
  Put32(out, 0);
  Put32(out, 1078);
  for (uint32_t v : {40u, static_cast<uint32_t>(W), static_cast<uint32_t>(H)}) Put32(out, v);
  Put16(out, 1);
  Put16(out, 8);
  for (uint32_t v : {0u, static_cast<uint32_t>(W * H), 0u, 0u, 256u, 0u}) Put32(out, v);
  PutEntry(out, 170, 214, 222);
  PutEntry(out, 255, 255, 255);
  PutEntry(out, 0xF0, 0xF0, 0x00);
  PutEntry(out, 0xFB, 0x80, 0x00);
  for (int sym : kAreaSymbol) PutSymbol(out, sym);
  for (int sym : kContourSymbol) PutSymbol(out, sym);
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
