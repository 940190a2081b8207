#include "n2k/nmea_adaptor.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/memory.h"
#include "kernel/tick.h"
#include "n2k/gui.h"
#include "nmea/nmea_task.h"

namespace {

constexpr U32 kSynthesisMs = 1500;
constexpr U32 kInViewMs = 5000;
constexpr U32 kMaxInView = 20;
constexpr U32 kMaxUsed = 12;
constexpr U32 kFirstStatus = DI_GNSS_PRN_1_STATUS;  // 205
constexpr U32 kFirstSnr = DI_GNSS_SNR_1;            // 269

struct SATELLITE_INFO {
  U8 u8Azumith;
  U8 u8SNR;
  U8 u8Elevation;
  U8 u8SatNo;
  BOOLEAN bUsed;
  BOOLEAN bSearched;
  U32 u32LastUpdate;
};

// Shared without a lock: a report landing during a synthesis only changes which satellites it lists.
SATELLITE_INFO s_satellite[N2K_SATELLITE_SLOTS];
std::atomic<bool> s_bNMEA2kGPSActive{false};
std::atomic<U8> s_u8FixType{1};
std::atomic<float> s_fHDOP{0};
U32 s_u32LastSynthesis = 0;
bool s_bSynthesised = false;

void send(FOURCHARID key, DB_DATA_TYPE value) {
  auto *pMsg = static_cast<NMEA2K_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(NMEA2K_MESSAGE)));
  if (pMsg == nullptr) return;
  pMsg->header.Cmd = CMD_ID_NMEA2K_MESSAGE;
  pMsg->FourCharId = key;
  pMsg->dbValue = value;
  if (L_MBOX_Send(M_NMEA, pMsg, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(pMsg);
}

// Fix types 1-8 and 18-20 are a fix.
U32 fixType(U32 u32Received) {
  return (u32Received >= 1 && u32Received <= 8) || (u32Received >= 18 && u32Received <= 20) ? 3 : 1;
}

}  // namespace

void U_NMEA_Adaptor_vDataAdapt(BOOLEAN bToNMEA2k, U32 u32DataId, FOURCHARID FourCharId, DB_DATA_TYPE dbValue) {
  if (bToNMEA2k) {
    GUI_UpdateData(FourCharId, dbValue.u32Val);
    return;
  }
  if (u32DataId >= kFirstStatus && u32DataId < kFirstSnr) {
    SATELLITE_INFO &s = s_satellite[u32DataId - kFirstStatus];
    s.bSearched = TRUE;
    s.u32LastUpdate = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    s.bUsed = (dbValue.u32Val >> 31) ? TRUE : FALSE;
    s.u8Azumith = static_cast<U8>(dbValue.u32Val >> 16);
    s.u8Elevation = static_cast<U8>(dbValue.u32Val >> 8);
    return;
  }
  if (u32DataId >= kFirstSnr && u32DataId < kFirstSnr + N2K_SATELLITE_SLOTS) {
    const float f = dbValue.fVal;
    // Kept in 8 bits; a value no integer holds counts as 0.
    const U32 u32 = f >= 0 && f < 4294967296.0f ? static_cast<U32>(f) : 0;
    s_satellite[u32DataId - kFirstSnr].u8SNR = static_cast<U8>(u32);
    return;
  }
  DB_DATA_TYPE out = dbValue;
  FOURCHARID key = 0;
  switch (u32DataId) {
    case DI_SPEED_OVER_GROUND_GPS_SPEED:
      key = FCID("ISOG");
      out = {};
      out.fVal = static_cast<float>(dbValue.fVal * 0.2777777777777778);  // km/h to m/s
      break;
    case DI_COURSE_OVER_GROUND_TRUE: key = FCID("IHDG"); break;
    case DI_POSITION_1: key = FCID("ILTD"); break;
    case DI_POSITION_2: key = FCID("ILND"); break;
    case DI_ALTITUDE: key = FCID("IALT"); break;
    case DI_GPS_FIX_TYPE:
      key = FCID("IGSM");
      out = {};
      out.u32Val = fixType(dbValue.u32Val);
      s_u8FixType = static_cast<U8>(out.u32Val);
      break;
    case DI_HORIZONTAL_DILUTION_OF_PRECISION:
      key = FCID("IHDP");
      s_fHDOP = dbValue.fVal;
      break;
    case DI_CURRENT_LOCAL_TIME: key = FCID("ITME"); break;
    case DI_CURRENT_LOCAL_DATE: key = FCID("IDTM"); break;
    default: return;
  }
  send(key, out);
}

BOOLEAN U_NMEA_Adaptor_bFetchSatellites(char *pcGSA, char (*pacGSV)[N2K_SENTENCE_TEXT]) {
  const U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  if (s_bSynthesised && u32Now - s_u32LastSynthesis < kSynthesisMs) return FALSE;
  s_bSynthesised = true;
  s_u32LastSynthesis = u32Now;
  U8 au8InView[kMaxInView], au8Used[kMaxUsed];
  U32 u32InView = 0, u32Used = 0;
  for (U32 k = 0; k < N2K_SATELLITE_SLOTS && u32InView < kMaxInView; ++k) {
    SATELLITE_INFO &s = s_satellite[k];
    if (!s.bSearched || u32Now - s.u32LastUpdate > kInViewMs) {
      s.bSearched = FALSE;
      continue;
    }
    // NMEA 0183 numbering: GNSS PRN 1-32 as 1-32, WAAS PRN 1-32 as 33-64.
    s.u8SatNo = static_cast<U8>(k + 1);
    au8InView[u32InView++] = static_cast<U8>(k);
    if (s.bUsed && u32Used < kMaxUsed) au8Used[u32Used++] = static_cast<U8>(k);
  }
  if (u32InView == 0) return FALSE;
  const U32 u32Sentences = (u32InView + 3) / 4;
  for (U32 n = 0; n < u32Sentences; ++n) {
    std::string sText = "NMGSV," + std::to_string(u32Sentences) + "," + std::to_string(n + 1) + "," +
                        std::to_string(u32InView) + ",";
    for (U32 i = n * 4; i < u32InView && i < n * 4 + 4; ++i) {
      const SATELLITE_INFO &s = s_satellite[au8InView[i]];
      char ac[24];
      std::snprintf(ac, sizeof ac, "%02d,%02d,%03d,%02d,", s.u8SatNo, s.u8Elevation, s.u8Azumith, s.u8SNR);
      sText += ac;
    }
    sText += "*55";
    std::snprintf(pacGSV[n], N2K_SENTENCE_TEXT, "%s", sText.c_str());
  }
  std::string sUsed;
  for (U32 i = 0; i < kMaxUsed; ++i) {
    if (i < u32Used) {
      char ac[8];
      std::snprintf(ac, sizeof ac, "%02d,", s_satellite[au8Used[i]].u8SatNo);
      sUsed += ac;
    } else {
      sUsed += ",";
    }
  }
  std::snprintf(pcGSA, N2K_SENTENCE_TEXT, "NMGSA,A,%d,%s%.1f,%.1f,%.1f*55", static_cast<int>(s_u8FixType.load()),
                sUsed.c_str(), 0.0, static_cast<double>(s_fHDOP.load()), 0.0);
  return TRUE;
}

BOOLEAN U_NMEA_Adaptor_bNMEA2kGPSSelected(void) { return s_bNMEA2kGPSActive ? TRUE : FALSE; }

void U_NMEA_Adaptor_vUnregisterToNMEA2kView(U32) {
  s_bNMEA2kGPSActive = true;
  for (U32 k = 0; k < 32; ++k) s_satellite[k] = {};
}

void U_NMEA_Adaptor_vRegisterToNMEA2kView(U32, U32) { s_bNMEA2kGPSActive = false; }
