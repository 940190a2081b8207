// The navigation card-record reader: a card file of records (8-byte header, big-endian body), read record by
// record as the import does, going on after a record refused for its content.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "fuzz_seeds.h"
#include "navdata/files/nav_card.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/records/nav_records.h"

namespace {

FuzzSeed written(const std::function<void(FILE *)> &write) {
  char *pcBuffer = nullptr;
  size_t szSize = 0;
  FILE *pFile = open_memstream(&pcBuffer, &szSize);
  write(pFile);
  std::fclose(pFile);
  FuzzSeed seed(pcBuffer, pcBuffer + szSize);
  std::free(pcBuffer);
  return seed;
}

// The records of the writers' own test: a waypoint, a group header and body, a route, a path and a track.
std::vector<FuzzSeed> seeds() {
  WAYPOINT w{};
  w.u8Status = WP_STATUS_NORMAL;
  w.u8Icon = 71;
  w.pt = POINT{-20038300, 15433198};
  std::memcpy(w.sName, "TwelveChars!", 12);
  GROUP_SLOT header{};
  header.tHeader.u8Status = WP_STATUS_GROUP_HEADER;
  header.tHeader.u16ParentIndex = 0xFFFF;
  header.tHeader.u16FirstBodyIndex = 12;
  std::strcpy(header.tHeader.sName, "Group");
  GROUP_SLOT body{};
  body.tBody.u8Status = WP_STATUS_GROUP_BODY;
  body.tBody.u16NextIndex = 0xFFFF;
  for (U16 i = 0; i < 12; ++i) body.tBody.u16Item[i] = static_cast<U16>(0x8800 + i);
  ROUTE r{};
  r.nCount = 3;
  std::strcpy(r.sName, "Harbour run");
  for (U16 i = 0; i < 3; ++i) r.anWaypoint[i] = static_cast<U16>(2999 - i);
  static WENDRIX p{};
  p.tHeader.nCount = 4;
  std::strcpy(p.tHeader.sName, "Path");
  for (U32 i = 0; i < 4; ++i) p.aTrackPoints[i] = POINT{static_cast<S32>(i) * 100, -static_cast<S32>(i)};
  static TRACK t{};
  t.sHeader.u16Count = 3;
  std::strcpy(t.sHeader.sName, "Morning");
  for (U32 i = 0; i < 3; ++i) t.aDelta[i] = TRACK_DELTA_DEPTH_TRIPLE{static_cast<S16>(i * 100), -1, 500};
  return {written([&](FILE *f) {
            T_NAV_DATA_bWriteItem(f, NAV_FILE_WAYPOINT, 2999, &w);
            T_NAV_DATA_bWriteItem(f, NAV_FILE_WAYPOINT, 7, &header);
            T_NAV_DATA_bWriteItem(f, NAV_FILE_WAYPOINT, 12, &body);
            T_NAV_DATA_bWriteItem(f, NAV_FILE_ROUTE, 49, &r);
          }),
          written([&](FILE *f) { T_NAV_DATA_bWriteItem(f, NAV_FILE_WENDRIX, 3, &p); }),
          written([&](FILE *f) { T_NAV_DATA_bWriteItem(f, NAV_FILE_TRACK, 3, &t); })};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  FUZZ_vWriteSeedsIfAsked(seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  FILE *pFile = fmemopen(const_cast<uint8_t *>(data), size, "rb");
  if (pFile == nullptr) return 0;
  while (NAV_DATA_STRUCTURE_HEADER *pHeader = T_NAV_DATA_pheaderReadHeader(pFile)) {
    BOOLEAN bRefused = FALSE;
    void *pvRecord = T_NAV_DATA_pvReadItem(pFile, pHeader, &bRefused);
    std::free(pHeader);
    const bool bGoOn = pvRecord != nullptr || bRefused;
    std::free(pvRecord);
    if (!bGoOn) break;
  }
  std::fclose(pFile);
  return 0;
}
