#include "card/sonar/sonar_format.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr U8 kMagic[3] = {0xC0, 0xDE, 0xAB};
constexpr U8 kEndTag = 0x21;

enum : U8 {
  ITEM_INDEX = 0,
  ITEM_TIME = 1,
  ITEM_X = 2,
  ITEM_Y = 3,
  ITEM_HEADING = 4,
  ITEM_SPEED = 5,
  ITEM_DEPTH = 7,
  ITEM_BEAM = 16,
  ITEM_TRANSDUCER = 17,
  ITEM_FREQUENCY = 18,
  ITEM_CYCLES = 19,
  ITEM_POWER = 20,
  ITEM_SAMPLE_PERIOD = 21,
  ITEM_NOISE = 22,
  ITEM_PEAK_NOISE = 23,
  ITEM_SAMPLES = 32,
  ITEM_END = 33,
};

// The value's length a tag's top two bits give.
size_t lengthOf(U8 u8Tag) {
  static constexpr size_t kLengths[4] = {0, 1, 4, 8};
  return kLengths[u8Tag >> 6];
}

U8 *put4(U8 *pu8, U8 u8Tag, U32 u32) {
  *pu8++ = u8Tag;
  SONAR_FORMAT_vPutU32(pu8, u32);
  return pu8 + 4;
}

U8 *put1(U8 *pu8, U8 u8Tag, U8 u8) {
  *pu8++ = u8Tag;
  *pu8++ = u8;
  return pu8;
}

}  // namespace

void SONAR_FORMAT_vPutU32(U8 *pau8, U32 u32) {
  pau8[0] = static_cast<U8>(u32 >> 24);
  pau8[1] = static_cast<U8>(u32 >> 16);
  pau8[2] = static_cast<U8>(u32 >> 8);
  pau8[3] = static_cast<U8>(u32);
}

U32 SONAR_FORMAT_u32Get(const U8 *pau8) {
  return (static_cast<U32>(pau8[0]) << 24) | (static_cast<U32>(pau8[1]) << 16) | (static_cast<U32>(pau8[2]) << 8) |
         pau8[3];
}

void SONAR_FORMAT_vPackHeader(const SONAR_RECORD_THUMB_HEADER *pHeader, U8 *pau8) {
  std::memset(pau8, 0, SONAR_HEADER_BYTES);
  pau8[0] = pHeader->u8Version;
  pau8[1] = pHeader->u8WaterType;
  pau8[2] = pHeader->u8BatteryVoltage;
  pau8[3] = pHeader->bWaypointValid ? 1 : 0;
  SONAR_FORMAT_vPutU32(pau8 + 4, pHeader->u32ModelNumber);
  SONAR_FORMAT_vPutU32(pau8 + 8, pHeader->u32Temperature);
  SONAR_FORMAT_vPutU32(pau8 + 12, pHeader->u32Pressure);
  // 16 and 17 (status, icon) carry nothing; 18 the depth, always 0.
  SONAR_FORMAT_vPutU32(pau8 + 20, pHeader->RecordingStartWaypoint.u32Time);
  SONAR_FORMAT_vPutU32(pau8 + 24, static_cast<U32>(pHeader->RecordingStartWaypoint.s32MercatorX));
  SONAR_FORMAT_vPutU32(pau8 + 28, static_cast<U32>(pHeader->RecordingStartWaypoint.s32MercatorY));
  const char *pcName = pHeader->RecordingStartWaypoint.sName;
  std::memcpy(pau8 + 32, pcName, strnlen(pcName, SONAR_NAME_BYTES - 1));
  SONAR_FORMAT_vPutU32(pau8 + 44, pHeader->u32NumberOfPings);
  SONAR_FORMAT_vPutU32(pau8 + 48, pHeader->u32TotalTimeMs);
  SONAR_FORMAT_vPutU32(pau8 + 52, pHeader->u32PingSizeBytes);
  SONAR_FORMAT_vPutU32(pau8 + 56, pHeader->u32FirstPingPeriodMs);
  SONAR_FORMAT_vPutU32(pau8 + 60, pHeader->u32BeamMask);
}

BOOLEAN SONAR_FORMAT_bUnpackHeader(const U8 *pau8, size_t szBytes, SONAR_RECORD_THUMB_HEADER *pHeader) {
  if (pau8 == nullptr || szBytes < SONAR_HEADER_BYTES) return FALSE;
  SONAR_RECORD_THUMB_HEADER h{};
  h.u8Version = pau8[0];
  h.u8WaterType = pau8[1];
  h.u8BatteryVoltage = pau8[2];
  h.bWaypointValid = pau8[3];
  h.u32ModelNumber = SONAR_FORMAT_u32Get(pau8 + 4);
  h.u32Temperature = SONAR_FORMAT_u32Get(pau8 + 8);
  h.u32Pressure = SONAR_FORMAT_u32Get(pau8 + 12);
  h.RecordingStartWaypoint.u32Time = SONAR_FORMAT_u32Get(pau8 + 20);
  h.RecordingStartWaypoint.s32MercatorX = static_cast<S32>(SONAR_FORMAT_u32Get(pau8 + 24));
  h.RecordingStartWaypoint.s32MercatorY = static_cast<S32>(SONAR_FORMAT_u32Get(pau8 + 28));
  // The name's terminator may be missing on a damaged card: never read past its 12 bytes.
  std::memcpy(h.RecordingStartWaypoint.sName, pau8 + 32, SONAR_NAME_BYTES);
  h.RecordingStartWaypoint.sName[SONAR_NAME_BYTES] = '\0';
  h.u32NumberOfPings = SONAR_FORMAT_u32Get(pau8 + 44);
  h.u32TotalTimeMs = SONAR_FORMAT_u32Get(pau8 + 48);
  h.u32PingSizeBytes = SONAR_FORMAT_u32Get(pau8 + 52);
  h.u32FirstPingPeriodMs = SONAR_FORMAT_u32Get(pau8 + 56);
  h.u32BeamMask = SONAR_FORMAT_u32Get(pau8 + 60);
  *pHeader = h;
  return TRUE;
}

BOOLEAN SONAR_FORMAT_bReadHeaderFile(const char *pcPath, SONAR_RECORD_THUMB_HEADER *pHeader) {
  FILE *pFile = pcPath != nullptr ? std::fopen(pcPath, "rb") : nullptr;
  if (pFile == nullptr) return FALSE;
  U8 au8[SONAR_HEADER_BYTES];
  const size_t szRead = std::fread(au8, 1, sizeof au8, pFile);
  std::fclose(pFile);
  return SONAR_FORMAT_bUnpackHeader(au8, szRead, pHeader);
}

U32 SONAR_FORMAT_u32PackRecord(const PING_DESCRIPTOR *pPing, const SONAR_RECORD_ITEMS *pItems, U8 *pau8) {
  const U32 u32Samples = std::min(pPing->u32NumberOfSamples, PING_MAX_SAMPLES);
  U8 *pu8 = pau8;
  *pu8++ = kMagic[0];
  *pu8++ = kMagic[1];
  *pu8++ = kMagic[2];
  *pu8++ = pPing->bSimulated ? 0x20 : 0x21;
  pu8 = put4(pu8, 0x80, pItems->u32RecordIndex);
  pu8 = put4(pu8, 0x81, pItems->u32TimeStampMs);
  pu8 = put4(pu8, 0x82, static_cast<U32>(pPing->Location.s32LongitudeMM));
  pu8 = put4(pu8, 0x83, static_cast<U32>(pPing->Location.s32LatitudeMM));
  pu8 = put4(pu8, 0x84, pItems->u32Heading);
  pu8 = put4(pu8, 0x85, pItems->u32Speed);
  pu8 = put4(pu8, 0x87, pItems->u32Depth);
  pu8 = put1(pu8, 0x50, pPing->Beam);
  pu8 = put1(pu8, 0x51, pPing->u8Transducer);
  pu8 = put4(pu8, 0x92, pPing->u32TransmitFrequencyHertz);
  pu8 = put1(pu8, 0x53, pPing->u8TransmitCycles);
  pu8 = put1(pu8, 0x54, pPing->u8TransmitPower);
  pu8 = put4(pu8, 0x95, pPing->u32SamplePeriodMicroSeconds);
  pu8 = put1(pu8, 0x56, pPing->u8NoiseLevel);
  pu8 = put1(pu8, 0x57, pPing->u8PeakNoiseLevel);
  pu8 = put4(pu8, 0xA0, u32Samples);
  *pu8++ = kEndTag;
  if (u32Samples != 0) std::memcpy(pu8, pPing->pu8RawSonarData, u32Samples);
  return SONAR_RECORD_HEAD_BYTES + u32Samples;
}

void SONAR_FORMAT_vPackIndex(U32 u32TimeMs, U32 u32Offset, U8 *pau8) {
  SONAR_FORMAT_vPutU32(pau8, u32TimeMs);
  SONAR_FORMAT_vPutU32(pau8 + 4, u32Offset);
}

void SONAR_FORMAT_vUnpackIndex(const U8 *pau8, U32 *pu32TimeMs, U32 *pu32Offset) {
  if (pu32TimeMs != nullptr) *pu32TimeMs = SONAR_FORMAT_u32Get(pau8);
  if (pu32Offset != nullptr) *pu32Offset = SONAR_FORMAT_u32Get(pau8 + 4);
}

SONAR_RECORD_RESULT SONAR_FORMAT_eParseRecord(FILE *pFile, PING_DESCRIPTOR *pPing, SONAR_RECORD_EXTRAS *pExtras) {
  *pExtras = SONAR_RECORD_EXTRAS{};
  pPing->bSimulated = FALSE;
  pPing->u32NumberOfSamples = 0;
  std::clearerr(pFile);
  U8 au8Magic[4];
  if (std::fread(au8Magic, 1, 4, pFile) != 4) return SONAR_RECORD_STREAM_ERROR;
  pExtras->u32Bytes = 4;
  if (std::memcmp(au8Magic, kMagic, 3) != 0 ||
      (au8Magic[3] != 0x20 && au8Magic[3] != 0x21 && au8Magic[3] != 0xC0 && au8Magic[3] != 0xC1)) {
    return SONAR_RECORD_BAD_MAGIC;
  }
  U32 u32Count = 0;
  U32 u32Items = 0;
  for (;;) {
    const int nTag = std::fgetc(pFile);
    if (nTag == EOF) break;
    ++pExtras->u32Bytes;
    const U8 u8Tag = static_cast<U8>(nTag);
    const U8 u8Item = u8Tag & 0x3F;
    if (u8Item == ITEM_END) {
      const U32 u32Want = std::min(u32Count, PING_MAX_SAMPLES);
      const size_t szRead = std::fread(pPing->pu8RawSonarData, 1, u32Want, pFile);
      // Only the samples in the file are delivered: a short record never shows an earlier ping's.
      pPing->u32NumberOfSamples = static_cast<U32>(szRead);
      pExtras->u32Bytes += static_cast<U32>(szRead);
      ++u32Items;
      break;
    }
    const size_t szLength = lengthOf(u8Tag);
    U8 au8Value[8];
    if (szLength != 0 && std::fread(au8Value, 1, szLength, pFile) != szLength) break;
    ++u32Items;
    const U32 u32Value = szLength == 4 ? SONAR_FORMAT_u32Get(au8Value) : au8Value[0];
    bool bKnown = true;
    switch (u8Item) {
      case ITEM_INDEX: pPing->u32PingIndex = u32Value; pExtras->bIndex = TRUE; break;
      case ITEM_TIME: pPing->u32TimeStampMilliSeconds = u32Value; pExtras->bTime = TRUE; break;
      case ITEM_X: pPing->Location.s32LongitudeMM = static_cast<S32>(u32Value); pExtras->bX = TRUE; break;
      case ITEM_Y: pPing->Location.s32LatitudeMM = static_cast<S32>(u32Value); pExtras->bY = TRUE; break;
      case ITEM_HEADING: pExtras->u32Heading = u32Value; pExtras->bHeading = TRUE; break;
      case ITEM_SPEED: pExtras->u32Speed = u32Value; pExtras->bSpeed = TRUE; break;
      case ITEM_DEPTH: break;
      case ITEM_BEAM: pPing->Beam = static_cast<BEAM>(u32Value); break;
      case ITEM_TRANSDUCER: pPing->u8Transducer = static_cast<U8>(u32Value); break;
      case ITEM_FREQUENCY: pPing->u32TransmitFrequencyHertz = u32Value; break;
      case ITEM_CYCLES: pPing->u8TransmitCycles = static_cast<U8>(u32Value); break;
      case ITEM_POWER: pPing->u8TransmitPower = static_cast<U8>(u32Value); break;
      case ITEM_SAMPLE_PERIOD: pPing->u32SamplePeriodMicroSeconds = u32Value; break;
      case ITEM_NOISE: pPing->u8NoiseLevel = static_cast<U8>(u32Value); break;
      case ITEM_PEAK_NOISE: pPing->u8PeakNoiseLevel = static_cast<U8>(u32Value); break;
      case ITEM_SAMPLES: u32Count = u32Value; break;
      default: bKnown = false; break;
    }
    if (bKnown) pExtras->u32Bytes += static_cast<U32>(szLength);
  }
  if (u32Items == 0 || std::ferror(pFile)) return SONAR_RECORD_STREAM_ERROR;
  return SONAR_RECORD_ACCEPTED;
}
