#include "lakegen_writer.h"

#include <cstdio>
#include <algorithm>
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

}  // namespace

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
  for (const LAKEGEN_LEVEL &l : s.levels) {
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
