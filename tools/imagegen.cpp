// Build-time converter: PNG artwork into the icon and picture encodings the drawing code reads.
//
// imagegen MANIFEST PNG_DIR OUT.cpp OUT.h
//
// Each manifest line is "name kind [file]" (the PNG is PNG_DIR/file.png, by default PNG_DIR/name.png): kind 2 or 4 is a 16-colour icon whose transparent pixels take palette
// index 1 (kind 4 in the nibble run-length code, falling back to kind 2 when the code is not shorter); kind 3 is
// an opaque 16-colour icon in the run-length code (kind 1 when not shorter); kind 5 is a full-colour icon
// (an IMAGE with 0xFFFF runs from 60 x 60 up, an IMAGE32 with runs below); "image", "image32" and
// "image32plain" are pictures (16-bit with runs, 32-bit with runs, 32-bit plain array for rotation).
// 16-colour artwork is mapped to the nearest of the icon palette's colours.
//
// imagegen --chart MANIFEST SHEET_DIR OUT.cpp OUT.h
//
// Chart symbol sheets into the chart library's tables. Manifest lines:
//   icon TABLE PIVOTS WIDTH HEIGHT BYTES_PER_ICON COUNT SHEET  (PIVOTS: one name, or two joined by a comma)
//   pattern TABLE WIDTH HEIGHT BYTES_PER_PATTERN COUNT SHEET
// An icon sheet holds 16 cells a row, each icon's size, in the chart palette exactly (the pixel's colour is its
// nibble); SHEET.hot beside it gives per icon "number x y [x y]", hot spots from the bottom-left, which must lie
// inside the icon. Icons are written 4 bits a pixel, bottom row first, rows padded to 32-bit words. A pattern
// sheet holds 8 cells a row with a one-pixel gap; black is a set bit, white a clear one; rows of whole bytes, top
// row first, bit 0 the leftmost pixel.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "draw/color.h"
#include "draw/rle_nibble.h"

namespace {

// The icon palette: entries 80 to 95 of the initial colour table.
const uint16_t kPalette[16] = {0x0000, 0x424A, 0x8C94, 0xB5B4, 0xFFFF, 0xF800, 0xFC80, 0xFEC0,
                               0xFFEA, 0x0360, 0x07E0, 0x000A, 0x2254, 0x037F, 0x6C9F, 0x8EDF};
constexpr int kTransparentIndex = 1;

[[noreturn]] void die(const std::string &what) {
  std::fprintf(stderr, "imagegen: %s\n", what.c_str());
  std::exit(1);
}

struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba; // rows top first
  const uint8_t *at(int x, int yTop) const { return &rgba[(static_cast<size_t>(yTop) * w + x) * 4]; }
};

Picture readPng(const std::string &path) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) die("cannot read " + path);
  img.format = PNG_FORMAT_RGBA;
  Picture p;
  p.w = static_cast<int>(img.width);
  p.h = static_cast<int>(img.height);
  p.rgba.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, p.rgba.data(), 0, nullptr)) die("cannot decode " + path);
  return p;
}

uint16_t rgb565(const uint8_t *c) {
  return static_cast<uint16_t>(((c[0] >> 3) << 11) | ((c[1] >> 2) << 5) | (c[2] >> 3));
}

// The nearest palette colour; the transparent index is kept for transparent pixels where there are any.
int nearestIndex(const uint8_t *c, bool transparent) {
  int best = -1;
  long bestDist = 0;
  for (int i = 0; i < 16; i++) {
    if (transparent && i == kTransparentIndex) continue;
    const uint16_t p = kPalette[i];
    const long dr = c[0] - ((p >> 11) << 3), dg = c[1] - (((p >> 5) & 0x3F) << 2), db = c[2] - ((p & 0x1F) << 3);
    const long d = dr * dr + dg * dg + db * db;
    if (best < 0 || d < bestDist) best = i, bestDist = d;
  }
  return best;
}

std::string byteArray(const std::string &name, const std::vector<uint8_t> &bytes, const char *type = "U8") {
  std::ostringstream o;
  o << "alignas(4) const " << type << " " << name << "[" << (bytes.empty() ? 1 : bytes.size()) << "] = {";
  for (size_t i = 0; i < bytes.size(); i++) o << (i % 24 ? "" : "\n    ") << unsigned(bytes[i]) << ",";
  o << (bytes.empty() ? "0" : "") << "};\n";
  return o.str();
}

// 4-bit values, top row first, two per byte high half first, rows not padded.
std::vector<uint8_t> nibbles(const Picture &p, bool transparent) {
  std::vector<uint8_t> out((static_cast<size_t>(p.w) * p.h + 1) / 2, 0);
  size_t n = 0;
  for (int y = 0; y < p.h; y++)
    for (int x = 0; x < p.w; x++, n++) {
      const uint8_t *c = p.at(x, y);
      const int v = transparent && c[3] < 128 ? kTransparentIndex : nearestIndex(c, transparent);
      out[n / 2] |= static_cast<uint8_t>(n % 2 ? v : v << 4);
    }
  return out;
}

// An IMAGE: rows bottom first; a run of a row's current colour is 0xFFFF and a count.
std::vector<uint16_t> encodeImage(const Picture &p) {
  std::vector<uint16_t> words;
  for (int row = 0; row < p.h; row++) {
    const int yTop = p.h - 1 - row;
    uint16_t current = 0;
    int x = 0;
    while (x < p.w) {
      uint16_t c = rgb565(p.at(x, yTop));
      if (c == 0xFFFF) c = 0xFFDF; // 0xFFFF is the run mark
      int n = 1;
      while (x + n < p.w && n < 0xFFFF) {
        uint16_t d = rgb565(p.at(x + n, yTop));
        if (d == 0xFFFF) d = 0xFFDF;
        if (d != c) break;
        n++;
      }
      int left = n;
      if (c != current) {
        words.push_back(c);
        current = c;
        left--;
      }
      if (left >= 2) {
        words.push_back(0xFFFF);
        words.push_back(static_cast<uint16_t>(left));
      } else if (left == 1) {
        words.push_back(c);
      }
      x += n;
    }
  }
  return words;
}

std::string wordArray(const std::string &name, const std::vector<uint16_t> &words) {
  std::ostringstream o;
  o << "alignas(4) const U16 " << name << "[" << words.size() << "] = {";
  for (size_t i = 0; i < words.size(); i++) o << (i % 16 ? "" : "\n    ") << words[i] << ",";
  o << "};\n";
  return o.str();
}

// An IMAGE32: rows bottom first, red/green/blue/alpha entries; transparent pixels are (0, 0, 0, 0), and runs
// (90, count low, count high, 0) repeat the previous entry, which carries across rows.
std::vector<uint8_t> encodeImage32(const Picture &p, bool runs) {
  std::vector<uint8_t> out;
  uint8_t prev[4] = {0, 0, 0, 255};
  auto entry = [&](int x, int yTop, uint8_t e[4]) {
    const uint8_t *c = p.at(x, yTop);
    if (c[3] == 0) {
      e[0] = e[1] = e[2] = e[3] = 0;
    } else {
      std::memcpy(e, c, 4);
    }
  };
  for (int row = 0; row < p.h; row++) {
    const int yTop = p.h - 1 - row;
    int x = 0;
    while (x < p.w) {
      uint8_t e[4];
      entry(x, yTop, e);
      int n = 1;
      while (runs && x + n < p.w && n < 0xFFFF) {
        uint8_t f[4];
        entry(x + n, yTop, f);
        if (std::memcmp(e, f, 4) != 0) break;
        n++;
      }
      int left = n;
      if (!runs || std::memcmp(e, prev, 4) != 0) {
        out.insert(out.end(), e, e + 4);
        std::memcpy(prev, e, 4);
        left--;
      }
      if (left > 1) {
        const uint8_t run[4] = {90, static_cast<uint8_t>(left), static_cast<uint8_t>(left >> 8), 0};
        out.insert(out.end(), run, run + 4);
      } else if (left == 1) {
        out.insert(out.end(), e, e + 4);
      }
      x += n;
    }
  }
  return out;
}

// Writes text to path unless the file already holds exactly that, so an unchanged output keeps its time stamp.
void writeIfChanged(const std::string &path, const std::string &text) {
  std::ifstream old(path, std::ios::binary);
  if (old) {
    const std::string prev((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
    if (prev == text) return;
  }
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) die("cannot write " + path);
}

// The chart palette as platform set-up installs it: colour table entries 148 to 163.
constexpr int kChartPaletteFirst = 148;

int chartIndex(const uint8_t *c, const std::string &where) {
  for (int i = 0; i < 16; i++) {
    const uint16_t p = gCOLOR_pcolColorTable[kChartPaletteFirst + i];
    if (c[3] == 255 && c[0] == ((p >> 11) << 3) && c[1] == (((p >> 5) & 0x3F) << 2) && c[2] == ((p & 0x1F) << 3))
      return i;
  }
  die(where + ": colour outside the chart palette");
}

std::string sintPairs(const std::string &name, const std::vector<std::pair<int, int>> &pairs) {
  std::ostringstream o;
  o << "const SINT " << name << "[" << pairs.size() << "][2] = {";
  for (size_t i = 0; i < pairs.size(); i++) o << (i % 8 ? " " : "\n    ") << "{" << pairs[i].first << ", " << pairs[i].second << "},";
  o << "};\n";
  return o.str();
}

int chartMain(const std::string &manifestPath, const std::string &dir, const std::string &cppPath,
              const std::string &hdrPath) {
  std::ifstream manifest(manifestPath);
  if (!manifest) die("cannot read " + manifestPath);
  std::ostringstream cpp, hdr;
  const std::string header = hdrPath.substr(hdrPath.find_last_of('/') + 1);
  cpp << "// Generated by tools/imagegen.cpp from assets/chart/; do not edit.\n#include \"" << header << "\"\n\n";
  hdr << "// Generated by tools/imagegen.cpp from assets/chart/; do not edit.\n#pragma once\n"
         "#include \"chartlib/chartlib_types.h\"\n\n";
  std::string line;
  while (std::getline(manifest, line)) {
    std::istringstream in(line);
    std::string what, table;
    if (!(in >> what) || what[0] == '#') continue;
    if (what == "icon") {
      std::string pivots, sheetName;
      int w = 0, h = 0, bytes = 0, count = 0;
      if (!(in >> table >> pivots >> w >> h >> bytes >> count >> sheetName)) die("bad icon line: " + line);
      const int rowBytes = ((w + 1) / 2 + 3) / 4 * 4;
      if (w <= 0 || h <= 0 || count <= 0 || bytes != rowBytes * h) die(table + ": bytes per icon do not fit its size");
      const Picture p = readPng(dir + "/" + sheetName + ".png");
      const int rows = (count + 15) / 16;
      if (p.w != 16 * w || p.h != rows * h) die(sheetName + ".png: not 16 cells a row of " + std::to_string(w) + " x " + std::to_string(h));
      std::vector<uint8_t> data(static_cast<size_t>(bytes) * count, 0);
      for (int i = 0; i < count; i++) {
        const int ox = i % 16 * w, oy = i / 16 * h;
        for (int r = 0; r < h; r++) {  // stored row r is the cell's row from the bottom
          for (int x = 0; x < w; x++) {
            const std::string where = sheetName + ".png icon " + std::to_string(i) + " (" + std::to_string(x) + ", " + std::to_string(r) + ")";
            const int v = chartIndex(p.at(ox + x, oy + h - 1 - r), where);
            data[static_cast<size_t>(i) * bytes + static_cast<size_t>(r) * rowBytes + x / 2] |= static_cast<uint8_t>(x % 2 ? v : v << 4);
          }
        }
      }
      std::vector<std::string> names;
      for (size_t a = 0, b; a <= pivots.size(); a = b + 1) {
        b = pivots.find(',', a);
        if (b == std::string::npos) b = pivots.size();
        names.push_back(pivots.substr(a, b - a));
      }
      std::vector<std::vector<std::pair<int, int>>> spots(names.size());
      std::ifstream hot(dir + "/" + sheetName + ".hot");
      if (!hot) die("cannot read " + sheetName + ".hot");
      std::string hl;
      int expect = 0;
      while (std::getline(hot, hl)) {
        std::istringstream hs(hl);
        int n = 0;
        if (!(hs >> n)) continue;
        if (n != expect++) die(sheetName + ".hot: icons out of order at " + std::to_string(n));
        for (auto &s : spots) {
          int x = 0, y = 0;
          if (!(hs >> x >> y)) die(sheetName + ".hot: icon " + std::to_string(n) + " lacks a hot spot");
          if (x < 0 || x >= w || y < 0 || y >= h) die(sheetName + ".hot: hot spot of icon " + std::to_string(n) + " outside it");
          s.emplace_back(x, y);
        }
      }
      if (expect != count) die(sheetName + ".hot: " + std::to_string(expect) + " icons, not " + std::to_string(count));
      cpp << byteArray(table, data, "UCHAR");
      hdr << "extern const UCHAR " << table << "[" << data.size() << "];\n";
      for (size_t k = 0; k < names.size(); k++) {
        cpp << sintPairs(names[k], spots[k]);
        hdr << "extern const SINT " << names[k] << "[" << count << "][2];\n";
      }
      cpp << "\n";
    } else if (what == "pattern") {
      std::string sheetName;
      int w = 0, h = 0, bytes = 0, count = 0;
      if (!(in >> table >> w >> h >> bytes >> count >> sheetName)) die("bad pattern line: " + line);
      const int rowBytes = (w + 7) / 8;
      if (w <= 0 || h <= 0 || count <= 0 || bytes != rowBytes * h) die(table + ": bytes per pattern do not fit its size");
      const Picture p = readPng(dir + "/" + sheetName + ".png");
      const int rows = (count + 7) / 8;
      if (p.w != 8 * (w + 1) - 1 || p.h != rows * (h + 1) - 1) die(sheetName + ".png: not 8 cells a row of " + std::to_string(w));
      std::vector<uint8_t> data(static_cast<size_t>(bytes) * count, 0);
      for (int i = 0; i < count; i++) {
        const int ox = i % 8 * (w + 1), oy = i / 8 * (h + 1);
        for (int r = 0; r < h; r++) {
          for (int x = 0; x < w; x++) {
            const uint8_t *c = p.at(ox + x, oy + r);
            const bool black = c[0] == 0 && c[1] == 0 && c[2] == 0, white = c[0] == 255 && c[1] == 255 && c[2] == 255;
            if (!black && !white) die(sheetName + ".png pattern " + std::to_string(i) + ": neither black nor white");
            if (black) data[static_cast<size_t>(i) * bytes + static_cast<size_t>(r) * rowBytes + x / 8] |= static_cast<uint8_t>(1u << (x % 8));
          }
        }
      }
      cpp << byteArray(table, data, "UCHAR") << "\n";
      hdr << "extern const UCHAR " << table << "[" << data.size() << "];\n";
    } else {
      die("unknown entry " + what);
    }
  }
  writeIfChanged(cppPath, cpp.str());
  writeIfChanged(hdrPath, hdr.str());
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  if (argc == 6 && std::string(argv[1]) == "--chart") return chartMain(argv[2], argv[3], argv[4], argv[5]);
  if (argc != 5) die("usage: imagegen MANIFEST PNG_DIR OUT.cpp OUT.h | imagegen --chart MANIFEST DIR OUT.cpp OUT.h");
  std::ifstream manifest(argv[1]);
  if (!manifest) die(std::string("cannot read ") + argv[1]);
  std::ostringstream cpp, hdr;
  const std::string header = std::string(argv[4]).substr(std::string(argv[4]).find_last_of('/') + 1);
  cpp << "// Generated by tools/imagegen.cpp from assets/; do not edit.\n#include \"" << header << "\"\n\n";
  hdr << "// Generated by tools/imagegen.cpp from assets/; do not edit.\n#pragma once\n"
         "#include \"draw/icon.h\"\n#include \"draw/image.h\"\n\n";
  std::string line;
  while (std::getline(manifest, line)) {
    std::istringstream in(line);
    std::string name, kind;
    if (!(in >> name) || name[0] == '#') continue;
    if (!(in >> kind)) die("no kind for " + name);
    std::string file = name;
    in >> file;
    const Picture p = readPng(std::string(argv[2]) + "/" + file + ".png");
    const std::string data = "s_" + name + "_data";
    std::string record;
    if (kind == "2" || kind == "3" || kind == "4") {
      const bool transparent = kind != "3";
      const std::vector<uint8_t> raw = nibbles(p, transparent);
      std::vector<uint8_t> packed(raw.size() + 1, 0);
      const int len = kind == "2" ? -1
                                  : U_RLE_NIBBLE_nCompress(raw.data(), packed.data(), static_cast<int>(raw.size()));
      int stored;
      if (len > 0) {
        packed.resize(static_cast<size_t>(len) + 1); // the decoder may look at the next byte's high half
        if (!U_RLE_NIBBLE_bVerify(raw.data(), packed.data(), static_cast<int>(raw.size())))
          die("run-length code does not verify for " + name);
        cpp << byteArray(data, packed);
        stored = transparent ? 4 : 3;
      } else {
        cpp << byteArray(data, raw);
        stored = transparent ? 2 : 1;
      }
      if (transparent) cpp << "const U8 s_" << name << "_transparent = " << kTransparentIndex << ";\n";
      record = "const ICON " + name + " = {" + data + ", " + (transparent ? "&s_" + name + "_transparent" : "nullptr") +
               ", " + std::to_string(p.w) + ", " + std::to_string(p.h) + ", static_cast<ICON_COMPRESSION>(" +
               std::to_string(stored) + ")};\n";
      hdr << "extern const ICON " << name << ";\n";
    } else if (kind == "5") {
      const bool big = p.w > 59 && p.h > 59;
      cpp << (big ? wordArray(data, encodeImage(p)) : byteArray(data, encodeImage32(p, true)));
      record = "const ICON " + name + " = {" + data + ", nullptr, " + std::to_string(p.w) + ", " +
               std::to_string(p.h) + ", ICON_PNG_IMAGE32};\n";
      hdr << "extern const ICON " << name << ";\n";
    } else if (kind == "image" || kind == "image32" || kind == "image32plain") {
      const bool is16 = kind == "image";
      cpp << (is16 ? wordArray(data, encodeImage(p)) : byteArray(data, encodeImage32(p, kind == "image32")));
      const char *type = is16 ? "IMAGE" : "IMAGE32";
      record = std::string("const ") + type + " " + name + " = {" + data + ", nullptr, " + std::to_string(p.w) +
               ", " + std::to_string(p.h) + ", 5};\n";
      hdr << "extern const " << type << " " << name << ";\n";
    } else {
      die("unknown kind " + kind + " for " + name);
    }
    cpp << record << "\n";
  }
  writeIfChanged(argv[3], cpp.str());
  writeIfChanged(argv[4], hdr.str());
  return 0;
}
