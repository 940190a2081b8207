#include "card/sonar/sonar_recorder.h"

#include <errno.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <string>

#include "card/mmc.h"
#include "card/mmc_buffered.h"
#include "card/mmc_thumbnails.h"
#include "card/sonar/sonar_format.h"
#include "card/sonar/sonar_progress.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "kernel/task.h"
#include "nav/marks/nav_mark.h"
#include "settings/database.h"
#include "settings/fs.h"
#include "settings/sync.h"
#include "util/filename.h"
#include "ui/keys/keyboard.h"
#include "view/capture.h"

namespace {

constexpr U32 kBeams = 5;
constexpr U32 kNumberAttempts = 21;
constexpr U32 kNumberLimit = 100000;
constexpr U32 kMinimumFreeKB = 200;
constexpr U8 kBeamCountdown = 8;
constexpr long long kLargestOffset = 0x7FFFFFFF;
constexpr U32 kValidFlag = 0x00010000;

struct Recorder {
  std::string sPath;        // the recording directory; empty: nothing is written
  std::string sHeaderName;  // the header file
  std::string sRoot;        // Rnnnnn
  SONAR_RECORD_THUMB_HEADER header;
  FILE *pHeaderFile;
  FILE *apSonar[kBeams];
  FILE *apIndex[kBeams];
  BUFFERED_IO_CONTROL aIndexIo[kBeams];
  U32 u32StartStamp;
  U32 u32FirstPeriod;
  U8 au8Countdown[4];
  BOOLEAN bComplete;
  int nSlot;
} s_rec;

U8 s_au8Record[SONAR_RECORD_BUFFER_BYTES];
long long (*s_pfnTell)(FILE *) = nullptr;
size_t (*s_pfnWrite)(const void *, size_t, size_t, FILE *) = std::fwrite;

long long tell(FILE *pFile) { return s_pfnTell != nullptr ? s_pfnTell(pFile) : static_cast<long long>(ftello(pFile)); }

bool fetchFloat(const char (&acKey)[5], float *pf) {
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchFloat(FCID(acKey), pf, &bValid, nullptr) && bValid;
}

// The calling task runs 10 levels higher for the call; every return restores it.
class RaisedPriority {
 public:
  RaisedPriority() : m_old(L_TASK_GetPriority(0)) {
    if (m_old > 1) L_TASK_SetPriority(0, static_cast<PRIORITY>(m_old > 11 ? m_old - 10 : 1));
  }
  ~RaisedPriority() {
    if (m_old > 1) L_TASK_SetPriority(0, static_cast<PRIORITY>(m_old));
  }
  RaisedPriority(const RaisedPriority &) = delete;
  RaisedPriority &operator=(const RaisedPriority &) = delete;

 private:
  ERC m_old;
};

void writeError(const char *pcWhat, BEAM Beam) {
  log_me("sonar recording: %s (beam %u): %s", pcWhat, static_cast<unsigned>(Beam), std::strerror(errno));
  T_MMC_vSetStatus(MMC_WRITE_ERROR);
  T_MMC_vShowMessage();
  T_MMC_vCloseSonarMMCFiles(FALSE);
  H_DATABASE_bUpdateValueBoolean(FCID("CSRE"), FALSE, P_NORMAL);
}

bool openBeamFiles(BEAM Beam) {
  char acName[64];
  std::snprintf(acName, sizeof acName, "/B%03u.SON", static_cast<unsigned>(Beam));
  s_rec.apSonar[Beam] = std::fopen((s_rec.sPath + acName).c_str(), "wb");
  if (s_rec.apSonar[Beam] == nullptr) return false;
  std::snprintf(acName, sizeof acName, "/B%03u.IDX", static_cast<unsigned>(Beam));
  s_rec.apIndex[Beam] = std::fopen((s_rec.sPath + acName).c_str(), "wb");
  if (s_rec.apIndex[Beam] == nullptr) return false;
  s_rec.aIndexIo[Beam] = BUFFERED_IO_CONTROL{};
  return U_MMC_bBufferedIO(INITIALIZE_WRITE, &s_rec.aIndexIo[Beam], nullptr, MMC_BUFFER_DEFAULT_SIZE,
                           s_rec.apIndex[Beam]) != FALSE;
}

void fillStartValues() {
  SONAR_RECORD_THUMB_HEADER &h = s_rec.header;
  h = SONAR_RECORD_THUMB_HEADER{};
  h.u8Version = SONAR_HEADER_VERSION;
  std::snprintf(h.RecordingStartWaypoint.sName, sizeof h.RecordingStartWaypoint.sName, "%s.SON",
                s_rec.sRoot.c_str());
  S32 s32Lat = 0;
  S32 s32Lon = 0;
  BOOLEAN bLat = FALSE;
  BOOLEAN bLon = FALSE;
  if (H_DATABASE_bFetchS32(FCID("ILAT"), &s32Lat, &bLat, nullptr) && bLat &&
      H_DATABASE_bFetchS32(FCID("ILON"), &s32Lon, &bLon, nullptr) && bLon) {
    h.bWaypointValid = TRUE;
    h.RecordingStartWaypoint.s32MercatorY = s32Lat;
    h.RecordingStartWaypoint.s32MercatorX = s32Lon;
  }
  U32 u32 = 0;
  BOOLEAN bValid = FALSE;
  if (H_DATABASE_bFetchU32(FCID("IDTM"), &u32, &bValid, nullptr)) h.RecordingStartWaypoint.u32Time = u32;
  float f = 0.0f;
  if (fetchFloat("ITMP", &f)) h.u32Temperature = f > 0.0f ? static_cast<U32>(std::lround(f)) : 0;
  if (fetchFloat("IBAR", &f)) h.u32Pressure = f > 0.0f ? static_cast<U32>(std::lround(f)) : 0;
  h.u8WaterType = H_DATABASE_bFetchU32(FCID("YSWA"), &u32, &bValid, nullptr) ? static_cast<U8>(u32) : 255;
  if (fetchFloat("IVLT", &f) && f > 0.0f) h.u8BatteryVoltage = static_cast<U8>(std::min(255L, std::lround(f * 10.0f)));
  if (H_DATABASE_bFetchU32(FCID("SMDL"), &u32, &bValid, nullptr)) h.u32ModelNumber = u32;
}

void announce(const VOL_INFO &vi) {
  MBOX mbox = 0;
  if (!H_DATABASE_bFetchMailbox(FCID("TVUE"), &mbox)) return;
  auto *pMsg = static_cast<MSG_PING_VIEW_START *>(H_MEMORY_pvCalloc(1, sizeof(MSG_PING_VIEW_START)));
  if (pMsg == nullptr) return;
  pMsg->header.Cmd = CMD_ID_PING_START;
  pMsg->u32StartDateTime = s_rec.header.RecordingStartWaypoint.u32Time;
  pMsg->u32CardAvailableKB = vi.u32FreeKB;
  pMsg->u32CardSizeKB = vi.u32TotalKB;
  pMsg->u8DeviceNumber = static_cast<U8>(s_rec.nSlot);
  std::memcpy(pMsg->sFileName, s_rec.sRoot.c_str(), std::min(s_rec.sRoot.size(), sizeof pMsg->sFileName));
  if (L_MBOX_Send(mbox, pMsg, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(pMsg);
}

// The slot whose mount folder holds the path (0 when none does).
int slotOf(const std::string &sPath) {
  for (int nSlot = 0; nSlot < static_cast<int>(MMC_SLOTS); ++nSlot) {
    char *pcMount = U_FILE_psCreateDeviceName("mmc", nSlot);
    const bool bHere = pcMount != nullptr && sPath.compare(0, std::strlen(pcMount), pcMount) == 0;
    H_MEMORY_vFree(pcMount);
    if (bHere) return nSlot;
  }
  return 0;
}

// The heading, speed and depth items of a record from the settings.
void navigationItems(SONAR_RECORD_ITEMS *pItems) {
  float f = 0.0f;
  if (fetchFloat("IHDG", &f)) {
    float fCompass = 0.0f;
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetchFloat(FCID("IHDC"), &fCompass, &bValid, nullptr)) f = fCompass;
    pItems->u32Heading = (static_cast<U32>(f * 10.0f) & 0xFFFF) | kValidFlag;
  }
  if (fetchFloat("ISPD", &f)) pItems->u32Speed = (static_cast<U32>(f * 10.0f) & 0xFFFF) | kValidFlag;
  if (fetchFloat("IDEP", &f)) pItems->u32Depth = static_cast<U32>(f * 10.0f);
}

void tooBig(BEAM Beam, U32 u32Size) {
  const int nError = errno != 0 ? errno : EOVERFLOW;
  log_me("sonar recording at its largest: error %d (%s), beam %u, record %u bytes, position 0x%08X", nError,
         std::strerror(nError), static_cast<unsigned>(Beam), static_cast<unsigned>(u32Size), 0xFFFFFFFFu);
  U_KEYBOARD_bRegisterKeys(M_MMC, KEY_BIT_EXIT, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_VIEW);
  T_MMC_vSetStatus(MMC_FILE_TOO_BIG);
  T_MMC_vShowMessage();
  T_MMC_vCloseSonarMMCFiles(FALSE);
  H_DATABASE_bUpdateValueBoolean(FCID("CSRE"), FALSE, P_NORMAL);
  L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}

void updateCountdowns(BEAM Beam) {
  if (Beam == 4) return;
  SONAR_SHARED_STATE &sh = *MMC_psSonarShared();
  sh.u8LowestPingingBeam = 255;
  for (U8 i = 0; i < 4; ++i) {
    if (s_rec.au8Countdown[i] == 0) continue;
    --s_rec.au8Countdown[i];
    if (sh.u8LowestPingingBeam > i) sh.u8LowestPingingBeam = i;
  }
  s_rec.au8Countdown[Beam] = kBeamCountdown;
}

// The recording directory of the header file's name: cut at the first "." of the file name only (the card's
// folder may hold a dot).
std::string directoryOf(const std::string &sHeaderName) {
  const size_t szSlash = sHeaderName.rfind('/');
  const size_t szDot = sHeaderName.find('.', szSlash == std::string::npos ? 0 : szSlash + 1);
  return szDot == std::string::npos ? sHeaderName : sHeaderName.substr(0, szDot);
}

}  // namespace

BOOLEAN T_MMC_bOpenSonarMMCFiles(void) {
  SONAR_SHARED_STATE &sh = *MMC_psSonarShared();
  sh.u32RecordCounter = 0;
  sh.u64TotalBytes = 0;
  sh.u32LastTimeStamp = 0;
  sh.u32LastRecordSize = 0;
  sh.u8LowestPingingBeam = 255;
  sh.bCardFullShown = FALSE;
  s_rec.u32FirstPeriod = 0;
  for (U8 &u8 : s_rec.au8Countdown) u8 = 0;
  s_rec.sRoot.clear();
  s_rec.sPath.clear();

  static const char *const kRecordDir[] = {"RECORD", nullptr};
  char *pcRoot = T_MMC_pcDeviceMakeDirectory(kRecordDir, nullptr);
  if (pcRoot == nullptr) {
    log_me("sonar recording: no writable card");
    return FALSE;
  }
  const std::string sPrefix = std::string(pcRoot) + "/";
  H_MEMORY_vFree(pcRoot);

  U32 u32Last = 0;
  BOOLEAN bValid = FALSE;
  const U32 u32First =
      H_DATABASE_bFetchU32(FCID("SFSR"), &u32Last, &bValid, nullptr) && u32Last + 1 < kNumberLimit && u32Last + 1 != 0
          ? u32Last + 1
          : 1;
  U32 u32Number = 0;
  for (U32 n = u32First; n < u32First + kNumberAttempts; ++n) {
    char acRoot[16];
    std::snprintf(acRoot, sizeof acRoot, "R%05u", static_cast<unsigned>(n));
    if (mkdir((sPrefix + acRoot).c_str(), 0777) == 0) {
      u32Number = n;
      s_rec.sRoot = acRoot;
      break;
    }
  }
  H_DATABASE_bUpdateEverythingU32(FCID("SFSR"), u32Number != 0 ? u32Number : u32First, P_NORMAL, D_UNKNOWN, nullptr,
                                  DB_NO_TIMEOUT);
  if (u32Number == 0) {
    log_me("sonar recording: R%05u to R%05u all taken", static_cast<unsigned>(u32First),
           static_cast<unsigned>(u32First + kNumberAttempts - 1));
    return FALSE;
  }
  s_rec.sPath = sPrefix + s_rec.sRoot;
  s_rec.sHeaderName = s_rec.sPath + ".DAT";
  s_rec.nSlot = slotOf(sPrefix);
  s_rec.pHeaderFile = std::fopen(s_rec.sHeaderName.c_str(), "wb");
  if (s_rec.pHeaderFile == nullptr) {
    log_me("sonar recording: header file %s not created: %s", s_rec.sHeaderName.c_str(), std::strerror(errno));
    T_MMC_vCloseSonarMMCFiles(TRUE);
    return FALSE;
  }
  VOL_INFO vi{};
  T_MMC_bGetVolumeInfoFromDeviceIndex(s_rec.nSlot, &vi);
  sh.u32BytesPerBlock = vi.u32BytesPerBlock;
  sh.u32FreeKB = vi.u32FreeKB;
  if (vi.u32BytesPerBlock != 0 && vi.u32FreeKB <= kMinimumFreeKB) {
    log_me("sonar recording: only %u KB free", static_cast<unsigned>(vi.u32FreeKB));
    T_MMC_vCloseSonarMMCFiles(TRUE);
    return FALSE;
  }
  fillStartValues();
  sh.bRestartProgress = TRUE;
  announce(vi);
  T_NAV_vHandleNamedMarkWithIcon(s_rec.sRoot.c_str(), WAYPOINT_RECORDING_ICON, nullptr, nullptr);
  log_me("sonar recording %s opened", s_rec.sPath.c_str());
  return TRUE;
}

void T_MMC_vSaveRawDataToMMC(PING_DESCRIPTOR *pPing) {
  if (s_rec.sPath.empty() || pPing == nullptr) return;
  const BEAM Beam = pPing->Beam;
  if (Beam >= kBeams) {
    writeError("no such beam", Beam);
    return;
  }
  if (s_rec.apSonar[Beam] == nullptr && !openBeamFiles(Beam)) {
    writeError("beam files not created", Beam);
    return;
  }
  RaisedPriority raised;
  SONAR_SHARED_STATE &sh = *MMC_psSonarShared();
  errno = 0;
  const long long llOffset = tell(s_rec.apSonar[Beam]);
  SONAR_RECORD_ITEMS items{};
  items.u32RecordIndex = sh.u32RecordCounter;
  if (sh.u32RecordCounter == 0) {
    s_rec.u32StartStamp = pPing->u32TimeStampMilliSeconds;
  } else {
    items.u32TimeStampMs = pPing->u32TimeStampMilliSeconds - s_rec.u32StartStamp;
    if (sh.u32RecordCounter == 1) s_rec.u32FirstPeriod = items.u32TimeStampMs;
  }
  navigationItems(&items);
  const U32 u32Size = SONAR_FORMAT_u32PackRecord(pPing, &items, s_au8Record);
  s_rec.header.u32BeamMask |= 1u << Beam;
  // Index entries hold signed 32-bit offsets: a record that would start past them ends the recording.
  if (llOffset < 0 || llOffset > kLargestOffset) {
    tooBig(Beam, u32Size);
    return;
  }
  ++sh.u32RecordCounter;
  sh.u32LastTimeStamp = items.u32TimeStampMs;
  sh.u32LastRecordSize = u32Size;
  if (s_pfnWrite(s_au8Record, 1, u32Size, s_rec.apSonar[Beam]) != u32Size) {
    writeError("short record write", Beam);
  } else {
    sh.u64TotalBytes += u32Size;
    U8 au8Entry[SONAR_INDEX_ENTRY_BYTES];
    SONAR_FORMAT_vPackIndex(items.u32TimeStampMs, static_cast<U32>(llOffset), au8Entry);
    if (!U_MMC_bBufferedIO(BUFFERED_WRITE, &s_rec.aIndexIo[Beam], au8Entry, sizeof au8Entry, s_rec.apIndex[Beam])) {
      writeError("index write failed", Beam);
    }
  }
  updateCountdowns(Beam);
  T_MMC_vUpdateViewParameters(pPing, PLAYBACK_MODE_RECORD);
}

void T_MMC_vCloseSonarMMCFiles(BOOLEAN bRemove) {
  SONAR_SHARED_STATE &sh = *MMC_psSonarShared();
  for (U32 b = 0; b < kBeams; ++b) {
    if (s_rec.apSonar[b] != nullptr) {
      if (std::fclose(s_rec.apSonar[b]) != 0) log_me("sonar recording: beam %u file not closed cleanly", b);
      s_rec.apSonar[b] = nullptr;
    }
    if (s_rec.apIndex[b] != nullptr) {
      // The control was set up with the file; one not set up (its buffer missing) is closed plainly.
      if (s_rec.aIndexIo[b].pcBuffer != nullptr) {
        if (!U_MMC_bBufferedIO(CLOSE_WRITE, &s_rec.aIndexIo[b], nullptr, 0, s_rec.apIndex[b])) {
          log_me("sonar recording: beam %u index not completed", b);
        }
      } else {
        std::fclose(s_rec.apIndex[b]);
      }
      s_rec.apIndex[b] = nullptr;
      s_rec.aIndexIo[b] = BUFFERED_IO_CONTROL{};
    }
  }
  s_rec.sPath.clear();
  if (s_rec.pHeaderFile != nullptr) {
    SONAR_RECORD_THUMB_HEADER &h = s_rec.header;
    h.u32NumberOfPings = sh.u32RecordCounter;
    h.u32TotalTimeMs = sh.u32LastTimeStamp;
    h.u32PingSizeBytes = sh.u32LastRecordSize;
    h.u32FirstPingPeriodMs = s_rec.u32FirstPeriod;
    if (sh.u32RecordCounter != 0) {
      U8 au8[SONAR_HEADER_BYTES];
      SONAR_FORMAT_vPackHeader(&h, au8);
      if (std::fwrite(au8, 1, sizeof au8, s_rec.pHeaderFile) != sizeof au8) {
        log_me("sonar recording: header of %s not written: %s", s_rec.sHeaderName.c_str(), std::strerror(errno));
      }
      s_rec.bComplete = TRUE;
    }
    if (std::fclose(s_rec.pHeaderFile) != 0) log_me("sonar recording: header file not closed cleanly");
    s_rec.pHeaderFile = nullptr;
  }
  if (bRemove) {
    if (!s_rec.sHeaderName.empty()) {
      std::remove(s_rec.sHeaderName.c_str());
      T_MMC_vRemoveDirectory(directoryOf(s_rec.sHeaderName).c_str());
    }
    s_rec.bComplete = FALSE;
    s_rec.sHeaderName.clear();
    LS_sync();
  } else if (s_rec.bComplete) {
    s_rec.bComplete = FALSE;
    T_MMC_vMarkThumbnailListStale();
    T_VIEW_vRecordingSaveComplete();
    LS_sync();
  } else if (!s_rec.sHeaderName.empty()) {
    LS_sync();
  }
  s_rec.sHeaderName.clear();
}

void T_MMC_vClearRecordingState(void) {
  T_MMC_vCloseSonarMMCFiles(FALSE);
  s_rec.header = SONAR_RECORD_THUMB_HEADER{};
  s_rec.sRoot.clear();
}

void MMC_vSetRecorderTellForTest(long long (*pfnTell)(FILE *)) { s_pfnTell = pfnTell; }
void MMC_vSetRecorderWriteForTest(size_t (*pfnWrite)(const void *, size_t, size_t, FILE *)) {
  s_pfnWrite = pfnWrite != nullptr ? pfnWrite : std::fwrite;
}
const char *MMC_pcRecordingPathForTest(void) { return s_rec.sPath.c_str(); }
