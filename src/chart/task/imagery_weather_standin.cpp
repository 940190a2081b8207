// Stand-in of the picture toolkit: a read fills its rectangle with one colour per file (the tests choose it),
// the weather view is never current.
#include "chart/task/imagery_weather_standin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>

namespace {

std::mutex s_mutex;
std::map<std::string, U16> s_colours;
std::map<std::string, std::pair<S32, S32>> s_sizes;
U32 s_u32Reads = 0;

std::string baseName(const char *pcPath) {
  const std::string s = pcPath;
  const size_t n = s.find_last_of('/');
  return n == std::string::npos ? s : s.substr(n + 1);
}

bool valid(const ItlImage *p, const ItlRect *r) {
  return p != nullptr && p->data != nullptr && r != nullptr && r->width >= 0 && r->height >= 0;
}

}  // namespace

int iitGetImageInfo(const char *pcPath, ImageInfo *pInfo) {
  if (pcPath == nullptr || pInfo == nullptr) return -2;
  const std::string sName = baseName(pcPath);
  const size_t nDot = sName.find_last_of('.');
  if (nDot == std::string::npos) return -3;
  FILE *f = std::fopen(pcPath, "rb");
  if (f == nullptr) return -2;
  std::fclose(f);
  std::lock_guard<std::mutex> lock(s_mutex);
  const auto it = s_sizes.find(sName);
  if (it == s_sizes.end()) return -2;
  *pInfo = ImageInfo{it->second.first, it->second.second, 3};
  return 0;
}

int iitReadImage(const char *pcPath, ItlImage *pImage, const ItlRect *pSrc, const ItlRect *pDst) {
  if (pcPath == nullptr) return -1;
  FILE *f = std::fopen(pcPath, "rb");
  if (f == nullptr) return -1;
  std::fclose(f);
  if (pSrc == nullptr || pSrc->left < 0 || pSrc->top < 0 || pSrc->width < 0 || pSrc->height < 0 ||
      !valid(pImage, pDst) || pImage->depth != 2) {
    return -2;
  }
  const std::string sName = baseName(pcPath);
  U16 u16Colour = 0;
  {
    std::lock_guard<std::mutex> lock(s_mutex);
    ++s_u32Reads;
    const auto it = s_colours.find(sName);
    if (it != s_colours.end()) {
      u16Colour = it->second;
    } else {
      U32 h = 2166136261u;
      for (unsigned char c : sName) h = (h ^ c) * 16777619u;
      u16Colour = static_cast<U16>(h);
    }
  }
  auto *pPixels = static_cast<U16 *>(pImage->data);
  // The part of the destination inside the image.
  const S32 x0 = std::max(pDst->left, 0), y0 = std::max(pDst->top, 0);
  const S32 x1 = std::min(pDst->left + pDst->width, pImage->width), y1 = std::min(pDst->top + pDst->height, pImage->height);
  for (S32 y = y0; y < y1; ++y) {
    for (S32 x = x0; x < x1; ++x) pPixels[static_cast<size_t>(y) * pImage->width + x] = u16Colour;
  }
  return 0;
}

int iitInitToolkit(void *, U32, int, const int *, const int *, void *const *) { return 0; }

void iitShutdown(void) {}

BOOLEAN T_NAV_WEATHER_bIsMyWeatherView(LAYER_ID) { return FALSE; }

void IMAGERY_STANDIN_vSetColour(const std::string &sFileName, U16 u16Colour) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_colours[sFileName] = u16Colour;
}
void IMAGERY_STANDIN_vSetImageInfo(const std::string &sFileName, S32 nWidth, S32 nHeight) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_sizes[sFileName] = {nWidth, nHeight};
}
void IMAGERY_STANDIN_vReset(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_colours.clear();
  s_sizes.clear();
  s_u32Reads = 0;
}
U32 IMAGERY_STANDIN_u32TakeReads(void) {
  std::lock_guard<std::mutex> lock(s_mutex);
  const U32 n = s_u32Reads;
  s_u32Reads = 0;
  return n;
}
