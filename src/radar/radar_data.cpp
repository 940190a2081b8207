// The radar data task: sweeps are collected between ticks, and every 500 ms unpacked, blanked and turned into the
// picture under mutex 90, so the radar task never copies a half-built picture.
#include "radar/radar_data.h"

#include <cmath>
#include <cstring>
#include <string>

#include "kernel/error.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/mutex.h"
#include "kernel/reset.h"
#include "kernel/sema.h"
#include "kernel/timer.h"
#include "platform/datadir.h"
#include "radar/radar_protocol.h"
#include "settings/database.h"
#include "view/view.h"

float fpTangentTable4096[512];

namespace {

RADAR_RAW_DATA_STRUCT s_RadarRawData;
RADAR_IMAGE_DATA_STRUCT s_RadarImage;

struct State {
  BOOLEAN bInRadarView = FALSE;
  TIMER_INFO *pDisplayTimer = nullptr;
  U32 u32BlankStart = 0;
  U32 u32BlankEnd = 0;
  BOOLEAN bDataReady = FALSE;
  BOOLEAN bRecording = FALSE;
  FILE *pRecording = nullptr;
  U32 u32NextRecording = 1;
  BOOLEAN bTimed = FALSE;
  U32 u32RadarState = 0;
  BOOLEAN bRunSystem = FALSE;
  U32 u32SystemState = 0;
};
State s;

constexpr U32 kActive = 9;
constexpr U32 kReady = 3;
constexpr U32 kManualTune = 7;

void writeBool(const char (&acKey)[5], BOOLEAN b) {
  H_DATABASE_bUpdateEverythingBoolean(FCID(acKey), b, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
}

void flipDataReady() {
  s.bDataReady = !s.bDataReady;
  H_DATABASE_bUpdateValueBoolean(FCID("CRDR"), s.bDataReady, P_NORMAL);
}

void stopTimer() {
  if (s.pDisplayTimer == nullptr) return;
  L_TIMER_Stop(s.pDisplayTimer);
  L_TIMER_Release(s.pDisplayTimer);
  s.pDisplayTimer = nullptr;
}

// Clearing and blanking happen under the lock too, so neither a copy nor the unpacking sees them half done.
void clearAll() {
  L_MUTEX_LockWait(RES_RADAR_DATA);
  std::memset(&s_RadarImage, 0, sizeof s_RadarImage);
  std::memset(s_RadarRawData.u8Data, 0, sizeof s_RadarRawData.u8Data);
  s_RadarRawData.s32Line = 0;
  RADAR_DATA_vBlankSector(s_RadarRawData.u8Data, s.u32BlankStart, s.u32BlankEnd);
  L_MUTEX_Unlock(RES_RADAR_DATA);
}

void blankStore() {
  L_MUTEX_LockWait(RES_RADAR_DATA);
  RADAR_DATA_vBlankSector(s_RadarRawData.u8Data, s.u32BlankStart, s.u32BlankEnd);
  L_MUTEX_Unlock(RES_RADAR_DATA);
}

void closeRecording() {
  if (s.pRecording != nullptr) std::fclose(s.pRecording);
  s.pRecording = nullptr;
}

void record(const MSG_RADAR_DATA *pMsg) {
  if (!s.bRecording) return;
  if (s.pRecording == nullptr) {
    const std::string name =
        std::string(L_UTILS_cpGetPathnamePtr()) + "/RadarRecording" + std::to_string(s.u32NextRecording);
    ++s.u32NextRecording;  // a failed open still moves on to the next number
    s.pRecording = std::fopen(name.c_str(), "wb");
    if (s.pRecording == nullptr) {
      log_me("T_RADAR_DATA_vRadarRecord: cannot open %s", name.c_str());
      return;
    }
    log_me("T_RADAR_DATA_vRadarRecord: opened %s", name.c_str());
  }
  if (std::fwrite("CRDR", 1, 4, s.pRecording) != 4) {
    log_me("T_RADAR_DATA_vRadarRecord: write error on the record tag");
    return;
  }
  U8 au8Record[RADAR_MSG_BYTES];
  RADAR_DATA_vWriteRecord(pMsg, au8Record);
  if (std::fwrite(au8Record, 1, sizeof au8Record, s.pRecording) != sizeof au8Record) {
    log_me("T_RADAR_DATA_vRadarRecord: write error on the record");
  }
}

void processRadarData(const MSG_RADAR_DATA *pMsg) {
  if (!s.bInRadarView) return;
  if (s.pDisplayTimer == nullptr) {
    s.pDisplayTimer = L_TIMER_Start(nullptr, 500, 500, SEMA_TIMER_RADAR_DATA);
    if (s.pDisplayTimer == nullptr) {
      ERROR_error(__FILE__, __LINE__, "T_RADAR_DATA_vStart_Timer Data Display Timer- Out of timers");
      U_RESET_vReset();
    }
  }
  RADAR_DATA_vTakeSweeps(&s_RadarRawData, pMsg);
  record(pMsg);
}

void handleNewData(const MESSAGE_NEW_DATA *pMsg) {
  const U32 u32 = pMsg->dbValue.u32Val;
  switch (pMsg->FourCharId) {
    case FCID("CRRD"):
      s.bRecording = u32 == 1;
      if (!s.bRecording) closeRecording();
      break;
    case FCID("CRSE"):
      if (u32 <= 2 || u32 == kManualTune || (u32 == kReady && !s.bTimed)) {
        clearAll();
        flipDataReady();
        stopTimer();
      }
      s.u32RadarState = u32;
      break;
    case FCID("CRXT"):
      s.bTimed = u32 == 1;
      break;
    case FCID("CVEW"):
      s.bInRadarView = u32 == RADAR_VIEW_PRIORITY || u32 == RADAR_PLUS_CHART_VIEW_PRIORITY;
      if (!s.bInRadarView) stopTimer();
      break;
    default:
      break;
  }
}

}  // namespace

void RADAR_DATA_vInitTangentTable(void) {
  fpTangentTable4096[0] = 2147483648.0f;
  for (int i = 1; i < 512; ++i) {
    fpTangentTable4096[i] = static_cast<float>(65536.0 / std::tan(i * 2.0 * M_PI / 4096.0));
  }
}

void RADAR_DATA_vBuildPicture(const U8 (*raw)[RADAR_CELLS], U8 (*pic)[RADAR_PICTURE]) {
  for (S32 y = 1; y <= 511; ++y) {
    S32 k = 0;
    S32 d2 = y * y;  // x² + y², kept by increments along the row
    for (S32 x = 0; x <= y; ++x) {
      if (x > 0) d2 += 2 * x - 1;
      if (d2 < 4) continue;
      if (d2 > 262144) break;
      U32 r = static_cast<U32>(std::sqrt(static_cast<double>(d2)));
      if (r > 511) r = 511;
      if (x == 0) {
        pic[511][511 + y] = raw[0][r];
        pic[511 + y][511] = raw[256][r];
        pic[511][511 - y] = raw[512][r];
        pic[511 - y][511] = raw[768][r];
        continue;
      }
      const float t = static_cast<float>((y * 65536) / x);
      while (k < 127 && t <= fpTangentTable4096[4 * (k + 1)]) ++k;
      pic[511 + x][511 + y] = raw[k][r];
      pic[511 - x][511 + y] = raw[1023 - k][r];
      pic[511 - x][511 - y] = raw[512 + k][r];
      pic[511 + x][511 - y] = raw[511 - k][r];
      if (x != y) {
        pic[511 + y][511 + x] = raw[255 - k][r];
        pic[511 - y][511 + x] = raw[768 + k][r];
        pic[511 - y][511 - x] = raw[767 - k][r];
        pic[511 + y][511 - x] = raw[256 + k][r];
      }
    }
  }
}

void RADAR_DATA_vBlankSector(U8 (*raw)[RADAR_CELLS], U32 u32Start, U32 u32End) {
  const U32 s0 = u32Start % RADAR_SPOKES, e = u32End % RADAR_SPOKES;
  if (s0 == e) return;
  const U32 n = e >= s0 ? e - 1 - s0 : e + 1023 - s0;
  for (U32 i = 0; i < n; ++i) std::memset(raw[(s0 + i) % RADAR_SPOKES], RADAR_BLANK_VALUE, RADAR_CELLS);
}

void RADAR_DATA_vUnpackLines(RADAR_RAW_DATA_STRUCT *pStore) {
  for (S32 l = 0; l < pStore->s32Line; ++l) {
    const CONTROL_BUF_LINE &line = pStore->BufLine[l];
    U8 *pu8Row = pStore->u8Data[line.u32SweepPosition % RADAR_SPOKES];
    const S32 n = line.s32BytesInLine < static_cast<S32>(RADAR_LINE_BYTES) ? line.s32BytesInLine
                                                                           : static_cast<S32>(RADAR_LINE_BYTES);
    for (S32 j = 0; j < n; ++j) {
      pu8Row[2 * j] = line.u8Data[j] >> 4;
      pu8Row[2 * j + 1] = line.u8Data[j] & 0x0F;
    }
  }
  pStore->s32Line = 0;
}

void RADAR_DATA_vTakeSweeps(RADAR_RAW_DATA_STRUCT *pStore, const MSG_RADAR_DATA *pMsg) {
  if (pMsg->u32SweepsPerPacket == 0) return;
  const U32 u32DataLen = pMsg->u32DataLen < RADAR_DATA_AREA ? pMsg->u32DataLen : RADAR_DATA_AREA;
  if (u32DataLen < RADAR_IMAGE_HEADER_BYTES) return;
  const U32 L = (u32DataLen - RADAR_IMAGE_HEADER_BYTES) / pMsg->u32SweepsPerPacket;
  const U32 n = L < RADAR_LINE_BYTES ? L : RADAR_LINE_BYTES;
  const U32 stride = L & ~3u;
  const U8 *pu8Area = reinterpret_cast<const U8 *>(pMsg->u32Data);
  U32 u32Offset = RADAR_IMAGE_HEADER_BYTES;
  for (U32 i = 0; i < pMsg->u32SweepsPerPacket; ++i, u32Offset += stride) {
    if (u32Offset + n > u32DataLen) break;
    const U32 u32Position = pMsg->u32SweepPosition + i;
    if (u32Position >= RADAR_SPOKES) {
      log_me("T_RADAR_DATA_vProcessRadarData: sweep %u is beyond the store, dropped",
             static_cast<unsigned>(u32Position));
      continue;
    }
    L_MUTEX_LockWait(RES_RADAR_DATA);
    if (pStore->s32Line < static_cast<S32>(RADAR_SPOKES)) {
      CONTROL_BUF_LINE &line = pStore->BufLine[pStore->s32Line++];
      line.s32BytesInLine = static_cast<S32>(n);
      line.u32StepSize = pMsg->u32Step;
      line.u32SweepPosition = u32Position;
      line.u32RangeIdx = pMsg->u32RangeIdx;
      std::memcpy(line.u8Data, pu8Area + u32Offset, n);
      if (L > RADAR_LINE_BYTES) {
        log_me("T_RADAR_DATA_vProcessRadarData: sweep of %u bytes clipped", static_cast<unsigned>(L));
      }
    } else {
      log_me("T_RADAR_DATA_vProcessRadarData: control buffer full, sweep dropped");
    }
    L_MUTEX_Unlock(RES_RADAR_DATA);
  }
}

namespace {
void putU32(U8 *p, U32 v) {
  p[0] = static_cast<U8>(v);
  p[1] = static_cast<U8>(v >> 8);
  p[2] = static_cast<U8>(v >> 16);
  p[3] = static_cast<U8>(v >> 24);
}
U32 getU32(const U8 *p) {
  return static_cast<U32>(p[0]) | static_cast<U32>(p[1]) << 8 | static_cast<U32>(p[2]) << 16 |
         static_cast<U32>(p[3]) << 24;
}
}  // namespace

void RADAR_DATA_vWriteRecord(const MSG_RADAR_DATA *pMsg, U8 *pu8) {
  std::memset(pu8, 0, 16);
  const U32 fields[] = {static_cast<U32>(pMsg->header.Cmd),
                        pMsg->u32Step,
                        pMsg->u32SweepPosition,
                        pMsg->u32DataLen,
                        pMsg->u32SweepsPerRevolution,
                        pMsg->u32SweepsPerPacket,
                        pMsg->u32RangeIdx,
                        pMsg->u32Gain};
  for (U32 i = 0; i < 8; ++i) putU32(pu8 + 16 + 4 * i, fields[i]);
  std::memcpy(pu8 + 48, pMsg->u32Data, RADAR_DATA_AREA);  // the scanner's bytes, in their own order
}

BOOLEAN RADAR_DATA_bReadRecord(const U8 *pu8, MSG_RADAR_DATA *pMsg) {
  pMsg->header.Cmd = static_cast<CMD_ID>(getU32(pu8 + 16));
  pMsg->u32Step = getU32(pu8 + 20);
  pMsg->u32SweepPosition = getU32(pu8 + 24);
  pMsg->u32DataLen = getU32(pu8 + 28);
  pMsg->u32SweepsPerRevolution = getU32(pu8 + 32);
  pMsg->u32SweepsPerPacket = getU32(pu8 + 36);
  pMsg->u32RangeIdx = getU32(pu8 + 40);
  pMsg->u32Gain = getU32(pu8 + 44);
  std::memcpy(pMsg->u32Data, pu8 + 48, RADAR_DATA_AREA);
  if (pMsg->u32DataLen > RADAR_DATA_AREA) {
    log_me("Radar record: data length %u exceeds the data area, record dropped",
           static_cast<unsigned>(pMsg->u32DataLen));
    return FALSE;
  }
  return TRUE;
}

void T_RADAR_DATA_vGenerateRadarImageData(void) {
  L_MUTEX_LockWait(RES_RADAR_DATA);
  RADAR_DATA_vUnpackLines(&s_RadarRawData);
  L_MUTEX_Unlock(RES_RADAR_DATA);
}

void T_RADAR_DATA_vHandleTimer(void) {
  T_RADAR_DATA_vGenerateRadarImageData();
  if (s.u32RadarState == kActive) blankStore();
  L_MUTEX_LockWait(RES_RADAR_DATA);
  RADAR_DATA_vBuildPicture(s_RadarRawData.u8Data, s_RadarImage.u8ImageLayout);
  L_MUTEX_Unlock(RES_RADAR_DATA);
  flipDataReady();
}

BOOLEAN T_RADAR_DATA_bCopyRadarData(RADAR_IMAGE_DATA_STRUCT *pImage) {
  L_MUTEX_LockWait(RES_RADAR_DATA);
  std::memcpy(pImage, &s_RadarImage, sizeof s_RadarImage);
  L_MUTEX_Unlock(RES_RADAR_DATA);
  return TRUE;
}

void T_RADAR_DATA_vInit(void) {
  if (H_DATABASE_bUpdateEverythingU32(FCID("TRDD"), M_RADAR_DATA, P_NORMAL, D_MAILBOX, nullptr, DB_NO_TIMEOUT)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the Radar Task Maibox");
    U_RESET_vReset();
  }
  for (FOURCHARID key : {FCID("CVEW"), FCID("CRSE"), FCID("CRRD"), FCID("CRXT")}) {
    H_DATABASE_bRegisterForDataWithConditions(key, M_RADAR_DATA, TRUE, FALSE, FALSE);
  }
  RADAR_DATA_vInitTangentTable();
  s.bInRadarView = FALSE;
  s.bDataReady = FALSE;
  s.bRecording = FALSE;
  s.bTimed = FALSE;
  s.bRunSystem = FALSE;
  clearAll();
  writeBool("CRDR", FALSE);
  writeBool("CRRD", FALSE);
}

void T_RADAR_DATA_vHandleMessage(void *pvMsg) {
  const auto *pHeader = static_cast<const GENERIC_MESSAGE *>(pvMsg);
  switch (pHeader->Cmd) {
    case CMD_ID_SHUTDOWN:
      closeRecording();
      stopTimer();
      break;
    case CMD_ID_NEW_DATA:
      handleNewData(static_cast<const MESSAGE_NEW_DATA *>(pvMsg));
      break;
    case CMD_ID_RUN_SYSTEM:
      s.bRunSystem = TRUE;
      H_DATABASE_bFetchU32(FCID("CCST"), &s.u32SystemState, nullptr, nullptr);
      break;
    case CMD_ID_RADAR_DATA:
      processRadarData(static_cast<const MSG_RADAR_DATA *>(pvMsg));
      break;
    case CMD_ID_SECTOR_BLANK_DATA: {
      const auto *p = static_cast<const MSG_SECTOR_BLANK_DATA *>(pvMsg);
      s.u32BlankStart = p->u32SectorBlankStart % RADAR_SPOKES;
      s.u32BlankEnd = p->u32SectorBlankEnd % RADAR_SPOKES;
      blankStore();
      break;
    }
    default:
      break;
  }
  H_MEMORY_vDumpMail(pvMsg);
}

void T_RADAR_DATA_vMain(void) {
  L_MBOX_DefineSema(M_RADAR_DATA, SEMA_MBOX_RADAR_DATA);
  T_RADAR_DATA_vInit();
  static const SEMA kWait[] = {SEMA_MBOX_RADAR_DATA, SEMA_TIMER_RADAR_DATA, 0};
  for (;;) {
    const SEMA sema = L_SEMA_WaitMultiple(kWait);
    if (sema == SEMA_TIMER_RADAR_DATA) {
      if (s.pDisplayTimer != nullptr) T_RADAR_DATA_vHandleTimer();
      continue;
    }
    while (void *pvMsg = L_MBOX_Receive(M_RADAR_DATA)) T_RADAR_DATA_vHandleMessage(pvMsg);
  }
}

const RADAR_RAW_DATA_STRUCT *T_RADAR_DATA_pStoreForTest(void) { return &s_RadarRawData; }
BOOLEAN T_RADAR_DATA_bTimerRunningForTest(void) { return s.pDisplayTimer != nullptr; }
void T_RADAR_DATA_vResetForTest(void) {
  closeRecording();
  stopTimer();
  s = State{};
}
