#include "card/sonar/sonar_player.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "card/mmc.h"
#include "card/sonar/sonar_format.h"
#include "card/sonar/sonar_progress.h"
#include "chartlib/nav/nv_navig.h"
#include "kernel/log.h"
#include "kernel/sema.h"
#include "kernel/tick.h"
#include "chartlib/chartlib_types.h"
#include "draw/icon.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_task.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "navdata/waypoints/nav_waypoint_bank.h"
#include "view/view.h"
#include "nav/overlay/nav_view_predicates.h"
#include "settings/database.h"
#include "sonar/history/history_task.h"
#include "sonar/history/scroll.h"
#include "util/datum.h"
#include "view/capture.h"

namespace {

constexpr int kBeams = 5;
constexpr S32 kNoBeam = -1;
constexpr S32 kSelectLimit = 20000;
constexpr S32 kDelayCap = 2000;
constexpr S32 kStartBlankDelay = 300;
constexpr int kErrorLimit = 9;
constexpr U32 kBlankPing = 238;
constexpr U32 kBeamEnded = 2;
constexpr U32 kValidBits = 0xFFFF0000;

struct Beam {
  FILE *pSonar;
  FILE *pIndex;
  long lSonarSize;
  S32 s32NextTime;
  S32 s32DelayTillPing;
  BOOLEAN bBlank;
  S32 s32BlankDelay;
};

struct Player {
  Beam beams[kBeams];
  S32 s32CurrentBeam = kNoBeam;
  U8 au8Skip[4];
  U32 u32PreviousMode;
  BOOLEAN bPositionAll;
  BOOLEAN bFirstPositioning;
  volatile BOOLEAN bSeekPending;
  S32 as32SeekStamps[kBeams];
  BOOLEAN bPublishAll = TRUE;
  U8 u8LastTransducer;
  U32 au32LastFrequency[4];
} s_play;

void (*s_pfnLookup)(BOOLEAN, U32 *) = nullptr;
void (*s_pfnPrepare)(void) = nullptr;

bool backwards(U32 u32Mode) {
  return (u32Mode >= PLAYBACK_MODE_4XREVERSE && u32Mode <= PLAYBACK_MODE_REVERSE_SLOW) ||
         u32Mode == PLAYBACK_MODE_END_FILL;
}
bool forwards(U32 u32Mode) { return u32Mode >= PLAYBACK_MODE_FORWARD_SLOW && u32Mode <= PLAYBACK_MODE_4XFORWARD; }
bool paused(U32 u32Mode) {
  return u32Mode == PLAYBACK_MODE_PAUSED || u32Mode == PLAYBACK_MODE_PAUSED_BEGIN ||
         u32Mode == PLAYBACK_MODE_PAUSED_END;
}

void writeMode(U32 u32Mode) { H_DATABASE_bUpdateValueU32(FCID("CPSP"), u32Mode, P_NORMAL); }

bool readU32(FILE *pFile, U32 *pu32) {
  U8 au8[4];
  if (std::fread(au8, 1, 4, pFile) != 4) return false;
  *pu32 = SONAR_FORMAT_u32Get(au8);
  return true;
}

void closeBeam(Beam &b) {
  if (b.pSonar != nullptr) std::fclose(b.pSonar);
  if (b.pIndex != nullptr) std::fclose(b.pIndex);
  b.pSonar = nullptr;
  b.pIndex = nullptr;
}

void closeAll() {
  for (Beam &b : s_play.beams) closeBeam(b);
}

long sizeOf(FILE *pFile) {
  struct stat st{};
  return fstat(fileno(pFile), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

// The average interval of the beam's first five pings; 300 ms with fewer than six.
S32 blankDelayOf(FILE *pIndex) {
  if (sizeOf(pIndex) < static_cast<long>(6 * SONAR_INDEX_ENTRY_BYTES)) return kStartBlankDelay;
  U32 u32First = 0;
  U32 u32Sixth = 0;
  if (std::fseek(pIndex, 0, SEEK_SET) != 0 || !readU32(pIndex, &u32First) ||
      std::fseek(pIndex, 5 * SONAR_INDEX_ENTRY_BYTES, SEEK_SET) != 0 || !readU32(pIndex, &u32Sixth)) {
    return kStartBlankDelay;
  }
  return (static_cast<S32>(u32Sixth) - static_cast<S32>(u32First)) / 5;
}

void publishFloat(const char (&acKey)[5], float f, DATA_TYPE eType) {
  H_DATABASE_bUpdateEverythingFloat(FCID(acKey), f, P_NORMAL, eType, nullptr, DB_NO_TIMEOUT);
}

void publishNavigation(PING_DESCRIPTOR *pPing, const SONAR_RECORD_EXTRAS &extras) {
  SONAR_SHARED_STATE &sh = *MMC_psSonarShared();
  pPing->Location.bPositionValid = extras.bX && extras.bY ? TRUE : FALSE;
  if (pPing->Location.bPositionValid) {
    H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), pPing->Location.s32LatitudeMM, P_NORMAL, D_POSITION_LAT_MM, nullptr,
                                    DB_NO_TIMEOUT);
    H_DATABASE_bUpdateEverythingS32(FCID("ILON"), pPing->Location.s32LongitudeMM, P_NORMAL, D_POSITION_LON_MM,
                                    nullptr, DB_NO_TIMEOUT);
    POINT pt = {pPing->Location.s32LongitudeMM, pPing->Location.s32LatitudeMM};
    POSITION pos{};
    nv_MeterToDegr(&pt, &pos);
    double dLat = pos.lat;
    double dLon = pos.lon;
    U32 u32Datum = 0;
    if (H_DATABASE_bFetchU32(FCID("SDTM"), &u32Datum, nullptr, nullptr) && u32Datum <= DATUM_Zanderij) {
      WGS84_2_Datum(pos.lat, pos.lon, &dLat, &dLon, static_cast<DATUM_PLANE>(u32Datum));
    }
    publishFloat("ILTD", static_cast<float>(dLat), D_POSITION_LAT);
    publishFloat("ILND", static_cast<float>(dLon), D_POSITION_LON);
  }
  if ((extras.u32Heading & kValidBits) != 0) publishFloat("IHDG", (extras.u32Heading & 0xFFFF) * 0.1f, D_HEADING);
  if ((extras.u32Speed & kValidBits) != 0) {
    publishFloat("ISPD", (extras.u32Speed & 0xFFFF) * 0.1f, D_SPEED);
    publishFloat("ISOG", (extras.u32Speed & 0xFFFF) * 0.1f, D_SPEED);
  }
  U32 u32Start = 0;
  H_DATABASE_bFetchU32(FCID("CRST"), &u32Start, nullptr, nullptr);
  H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), u32Start + sh.u32CurrentTimeStamp / 1000, P_NORMAL, D_DATETIME,
                                  nullptr, DB_NO_TIMEOUT);
  if (T_NAV_bIsMyChartView(UNKNOWN_VIEW) || T_NAV_bIsMyBirdsEyeView(UNKNOWN_VIEW)) L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

S32 scaled(S32 s32Delay, U32 u32Mode) {
  switch (u32Mode) {
    case PLAYBACK_MODE_REVERSE_SLOW:
    case PLAYBACK_MODE_FORWARD_SLOW: return s32Delay * 2;
    case PLAYBACK_MODE_2XREVERSE:
    case PLAYBACK_MODE_2XFORWARD: return s32Delay / 2;
    case PLAYBACK_MODE_4XREVERSE:
    case PLAYBACK_MODE_4XFORWARD: return s32Delay / 4;
    default: return s32Delay;
  }
}

// Picks the beam whose ping is due first (ties to the lower beam) and moves the others' delays on.
void selectBeam(U32 u32Mode) {
  SONAR_SHARED_STATE &sh = *MMC_psSonarShared();
  S32 s32Selected = 0;
  const S32 s32First = s_play.beams[0].s32DelayTillPing;
  S32 t = s32First >= 0 && s32First < kSelectLimit ? s32First : kSelectLimit;
  for (S32 b = 1; b < kBeams; ++b) {
    const S32 d = s_play.beams[b].s32DelayTillPing;
    if (d >= 0 && d < t) {
      s32Selected = b;
      t = d;
    }
  }
  for (S32 b = 0; b < kBeams; ++b) {
    if (b != s32Selected && s_play.beams[b].s32DelayTillPing >= 0) s_play.beams[b].s32DelayTillPing -= t;
  }
  s_play.s32CurrentBeam = s32Selected;
  const Beam &beam = s_play.beams[s32Selected];
  sh.u32CurrentTimeStamp = static_cast<U32>(beam.s32NextTime);
  sh.s32ReverseTimeOffset = 0;
  if (backwards(u32Mode) && s32Selected != 4) {
    U32 au32Stamps[4] = {};
    (s_pfnLookup != nullptr ? s_pfnLookup : T_N_HISTORY_vLookupColumnPingTimeStamps)(TRUE, au32Stamps);
    const S32 s32Edge = static_cast<S32>(au32Stamps[s32Selected]);
    sh.s32ReverseTimeOffset = beam.bBlank ? s32Edge : s32Edge - beam.s32NextTime;
  }
}

U32 finish(S32 *ps32Delay, S32 s32Delay, U32 u32Result) {
  *ps32Delay = s32Delay;
  return u32Result;
}

void progressWithoutPing(U32 u32Mode) {
  if (s_play.s32CurrentBeam != kNoBeam) T_MMC_vUpdateViewParameters(nullptr, u32Mode);
}

}  // namespace

BOOLEAN T_MMC_bOpenPlaybackFile(BOOLEAN bOpenFile, const char *pcFileName) {
  if (!bOpenFile) {
    closeAll();
    if (T_MMC_eGetStatus() == BUSY_ENDFILL) T_MMC_vSetStatus(BUSY_ENDFILL_DONE);
    return TRUE;
  }
  if (pcFileName == nullptr) return FALSE;
  closeAll();
  // The recording directory: the name cut at the first "." of its file name (folders may hold dots).
  std::string sRoot = pcFileName;
  const size_t szSlash = sRoot.rfind('/');
  const size_t szDot = sRoot.find('.', szSlash == std::string::npos ? 0 : szSlash + 1);
  if (szDot != std::string::npos) sRoot.resize(szDot);
  bool bAny = false;
  for (int b = 0; b < kBeams; ++b) {
    Beam &beam = s_play.beams[b];
    beam = Beam{};
    char acName[16];
    std::snprintf(acName, sizeof acName, "/B%03d.SON", b);
    beam.pSonar = std::fopen((sRoot + acName).c_str(), "rb");
    if (beam.pSonar == nullptr) continue;
    std::snprintf(acName, sizeof acName, "/B%03d.IDX", b);
    beam.pIndex = std::fopen((sRoot + acName).c_str(), "rb");
    if (beam.pIndex == nullptr) {
      log_me("playback: beam %d of %s has no index and takes no part", b, sRoot.c_str());
      closeBeam(beam);
      continue;
    }
    beam.lSonarSize = sizeOf(beam.pSonar);
    beam.s32NextTime = -1;
    beam.s32DelayTillPing = -1;
    bAny = true;
  }
  SONAR_SHARED_STATE &sh = *MMC_psSonarShared();
  sh.u32RecordCounter = 0;
  sh.bRestartProgress = TRUE;
  s_play.bPositionAll = TRUE;
  s_play.bFirstPositioning = TRUE;
  s_play.bSeekPending = FALSE;
  s_play.s32CurrentBeam = kNoBeam;
  if (!bAny) log_me("playback: %s has no beam with both files", sRoot.c_str());
  return bAny ? TRUE : FALSE;
}

void T_MMC_vSetFilePosition(S32 *ps32TimeStamps, U32 mode, U32 ePlaybackMode) {
  for (U8 &u8 : s_play.au8Skip) u8 = 0;
  MMC_psSonarShared()->bRestartProgress = TRUE;
  for (Beam &b : s_play.beams) {
    b.s32NextTime = -1;
    b.s32DelayTillPing = -1;
    b.bBlank = FALSE;
  }
  const bool bBackwards = backwards(ePlaybackMode);
  for (int n = 0; n < kBeams; ++n) {
    Beam &b = s_play.beams[n];
    if (b.pIndex == nullptr) continue;
    if (s_play.bFirstPositioning) b.s32BlankDelay = blankDelayOf(b.pIndex);
    U32 u32Time = 0;
    if (mode == 2) {
      const long lSize = sizeOf(b.pIndex);
      const long lLast = lSize - lSize % static_cast<long>(SONAR_INDEX_ENTRY_BYTES) - SONAR_INDEX_ENTRY_BYTES;
      if (lLast >= 0 && std::fseek(b.pIndex, lLast, SEEK_SET) == 0 && readU32(b.pIndex, &u32Time)) {
        b.s32NextTime = static_cast<S32>(u32Time);
      }
      continue;
    }
    if (std::fseek(b.pIndex, 0, SEEK_SET) != 0) continue;
    if (ps32TimeStamps == nullptr) {
      if (!readU32(b.pIndex, &u32Time)) continue;
      b.s32NextTime = static_cast<S32>(u32Time);
      b.s32DelayTillPing = static_cast<S32>(u32Time);
      if (bBackwards) b.bBlank = TRUE;
      continue;
    }
    const S32 t = ps32TimeStamps[n];
    if (t < 0) continue;
    if (bBackwards && t == 0) b.bBlank = TRUE;
    // Whole entries are read: the scan is one stream read per entry, no seek.
    U8 au8Entry[SONAR_INDEX_ENTRY_BYTES];
    while (std::fread(au8Entry, 1, sizeof au8Entry, b.pIndex) == sizeof au8Entry) {
      SONAR_FORMAT_vUnpackIndex(au8Entry, &u32Time, nullptr);
      if (static_cast<S32>(u32Time) >= t) {
        if (std::fseek(b.pIndex, -4, SEEK_CUR) != 0) break;
        b.s32NextTime = static_cast<S32>(u32Time);
        b.s32DelayTillPing = static_cast<S32>(u32Time) - t;
        break;
      }
    }
  }
  s_play.bFirstPositioning = FALSE;
  if (mode == 2) {
    S32 s32Latest = 0;
    for (const Beam &b : s_play.beams) s32Latest = std::max(s32Latest, b.s32NextTime);
    for (Beam &b : s_play.beams) {
      if (b.s32NextTime >= 0) b.s32DelayTillPing = std::abs(b.s32NextTime - s32Latest);
    }
  }
}

void T_MMC_vSeekPingsInPlaybackFile(U32 *pu32TimeStampMs) {
  for (int b = 0; b < 4; ++b) s_play.as32SeekStamps[b] = static_cast<S32>(pu32TimeStampMs[b]);
  s_play.as32SeekStamps[4] = -1;
  s_play.bSeekPending = TRUE;
}

U32 T_MMC_u32ReadPingFromMMC(PING_DESCRIPTOR *pPing, S32 *ps32PingDelayMs, U32 ePlaybackMode,
                             BOOLEAN *pbNeedSeekPing) {
  const U32 u32Mode = ePlaybackMode;
  SONAR_SHARED_STATE &sh = *MMC_psSonarShared();
  if (u32Mode != s_play.u32PreviousMode) {
    for (U8 &u8 : s_play.au8Skip) u8 = 0;
    s_play.u32PreviousMode = u32Mode;
  }
  if (T_MMC_eGetStatus() == BUSY_ENDFILL && u32Mode != PLAYBACK_MODE_END_FILL) T_MMC_vSetStatus(BUSY_ENDFILL_DONE);
  const U32 u32Start = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
  if (s_play.bPositionAll) {
    T_MMC_vSetFilePosition(nullptr, 0, u32Mode);
    s_play.bPositionAll = FALSE;
  }
  if (s_play.bSeekPending) {
    T_MMC_vSetFilePosition(s_play.as32SeekStamps, 1, u32Mode);
    *pbNeedSeekPing = FALSE;
    s_play.bSeekPending = FALSE;
  } else if (*pbNeedSeekPing) {
    s_play.s32CurrentBeam = 0;
    return finish(ps32PingDelayMs, 100, 0);
  }
  if (u32Mode == PLAYBACK_MODE_BEGIN) T_MMC_vSetFilePosition(nullptr, 0, u32Mode);
  if (u32Mode == PLAYBACK_MODE_END) T_MMC_vSetFilePosition(nullptr, 2, u32Mode);
  if (paused(u32Mode)) {
    if (s_play.s32CurrentBeam == kNoBeam) return finish(ps32PingDelayMs, 300, 0);
  } else {
    selectBeam(u32Mode);
  }
  const S32 s32Beam = s_play.s32CurrentBeam;
  Beam &beam = s_play.beams[s32Beam];
  if (beam.pIndex == nullptr || *pbNeedSeekPing) return finish(ps32PingDelayMs, 100, 0);
  if (beam.bBlank) {
    S32 s32Delay = beam.s32DelayTillPing >= 1 && beam.s32DelayTillPing < kDelayCap ? beam.s32DelayTillPing : 100;
    s32Delay = u32Mode == PLAYBACK_MODE_END_FILL ? 5 : scaled(s32Delay, u32Mode);
    sh.u32CurrentTimeStamp = 0;
    sh.u32RecordOffset = 0;
    T_MMC_vUpdateViewParameters(nullptr, u32Mode);
    beam.s32DelayTillPing = beam.s32BlankDelay;
    pPing->Beam = static_cast<BEAM>(s32Beam);
    return finish(ps32PingDelayMs, s32Delay, kBlankPing);
  }
  if (u32Mode == PLAYBACK_MODE_BEGIN) {
    (s_pfnPrepare != nullptr ? s_pfnPrepare : T_N_HISTORY_vPrepareForPlayback)();
    writeMode(PLAYBACK_MODE_PAUSED_BEGIN);
    T_MMC_vSetPlaybackTransducer(nullptr, TRUE);
    progressWithoutPing(u32Mode);
    return finish(ps32PingDelayMs, 300, 0);
  }
  if (u32Mode == PLAYBACK_MODE_END) {
    writeMode(PLAYBACK_MODE_END_FILL);
    if (!T_MMC_bMessageShown()) {
      T_MMC_vSetStatus(BUSY_ENDFILL);
      T_MMC_vShowMessage();
    }
    progressWithoutPing(u32Mode);
    return finish(ps32PingDelayMs, 50, 0);
  }
  if (backwards(u32Mode)) {
    pPing->bReversePing = TRUE;
  } else if (forwards(u32Mode)) {
    pPing->bReversePing = FALSE;
  } else {
    progressWithoutPing(u32Mode);
    return finish(ps32PingDelayMs, 300, 0);
  }
  int nErrors = 0;
  SONAR_RECORD_EXTRAS extras{};
  S32 s32PingDelay = 0;
  for (;;) {
    U32 u32Offset = 0;
    if (!readU32(beam.pIndex, &u32Offset) || static_cast<S32>(u32Offset) < 0 ||
        static_cast<long>(u32Offset) >= beam.lSonarSize || std::fseek(beam.pSonar, u32Offset, SEEK_SET) != 0) {
      writeMode(PLAYBACK_MODE_PAUSED);
      return finish(ps32PingDelayMs, 300, 0);
    }
    sh.u32RecordOffset = u32Offset;
    U32 u32Time = 0;
    if (backwards(u32Mode)) {
      if (std::fseek(beam.pIndex, -16, SEEK_CUR) == 0 && readU32(beam.pIndex, &u32Time)) {
        beam.s32NextTime = static_cast<S32>(u32Time);
      } else {
        beam.bBlank = TRUE;  // the start of its data: this record is still delivered
      }
    } else if (readU32(beam.pIndex, &u32Time)) {
      beam.s32NextTime = static_cast<S32>(u32Time);
    } else {
      pPing->Beam = static_cast<BEAM>(s32Beam);
      beam.s32DelayTillPing = -1;
      return finish(ps32PingDelayMs, 10, kBeamEnded);
    }
    s32PingDelay = beam.s32DelayTillPing;
    beam.s32DelayTillPing = beam.bBlank ? beam.s32BlankDelay
                                        : std::abs(beam.s32NextTime - static_cast<S32>(sh.u32CurrentTimeStamp));
    const SONAR_RECORD_RESULT eResult = SONAR_FORMAT_eParseRecord(beam.pSonar, pPing, &extras);
    // A record of another beam in this beam's file would index the per-beam state wrongly: passed over.
    const bool bForeign = eResult == SONAR_RECORD_ACCEPTED && pPing->Beam != static_cast<BEAM>(s32Beam);
    if (eResult == SONAR_RECORD_ACCEPTED && !bForeign) {
      if (nErrors >= kErrorLimit) return finish(ps32PingDelayMs, 100, 0);
      break;
    }
    nErrors += eResult == SONAR_RECORD_BAD_MAGIC ? 2 : 1;
    log_me("playback: record of beam %d at %u passed over (%s)", s32Beam, static_cast<unsigned>(u32Offset),
           bForeign ? "another beam's" : eResult == SONAR_RECORD_BAD_MAGIC ? "bad magic" : "unreadable");
    if (nErrors > kErrorLimit || beam.bBlank) return finish(ps32PingDelayMs, 100, 0);
  }
  if (extras.bIndex) sh.u32RecordCounter = pPing->u32PingIndex;
  if (extras.bTime) sh.u32CurrentTimeStamp = pPing->u32TimeStampMilliSeconds;
  sh.u32LastRecordSize = extras.u32Bytes;
  const bool bFast = u32Mode == PLAYBACK_MODE_2XREVERSE || u32Mode == PLAYBACK_MODE_4XREVERSE ||
                     u32Mode == PLAYBACK_MODE_2XFORWARD || u32Mode == PLAYBACK_MODE_4XFORWARD;
  if (bFast && pPing->u8TransmitCycles != 0 && s32Beam < 4) {
    U8 &u8Skip = s_play.au8Skip[s32Beam];
    if (u8Skip == 0) {
      const bool bTwice = u32Mode == PLAYBACK_MODE_2XREVERSE || u32Mode == PLAYBACK_MODE_2XFORWARD;
      u8Skip = bTwice ? 1 : 3;
    } else {
      --u8Skip;
      return finish(ps32PingDelayMs, 5, 0);
    }
  }
  if (u32Mode == PLAYBACK_MODE_END_FILL) return finish(ps32PingDelayMs, 5, 1);
  T_MMC_vSetPlaybackTransducer(pPing, FALSE);
  publishNavigation(pPing, extras);
  S32 s32Delay = scaled(std::min(s32PingDelay, kDelayCap), u32Mode);
  s32Delay -= static_cast<S32>(H_TICK_u32ReadFreeRunningTimerInMilliSeconds() - u32Start);
  T_MMC_vUpdateViewParameters(pPing, u32Mode);
  return finish(ps32PingDelayMs, std::max<S32>(s32Delay, 0), 1);
}

void T_MMC_vSetPlaybackTransducer(PING_DESCRIPTOR *pPing, BOOLEAN bReset) {
  if (bReset) {
    s_play.bPublishAll = TRUE;
    return;
  }
  if (pPing == nullptr) return;
  if (s_play.bPublishAll || pPing->u8Transducer != s_play.u8LastTransducer) {
    H_DATABASE_bUpdateValueU32(FCID("CPTS"), pPing->u8Transducer, P_NORMAL);
    s_play.u8LastTransducer = pPing->u8Transducer;
  }
  const BEAM Beam = pPing->Beam;
  if (Beam < 4 && (s_play.bPublishAll || pPing->u32TransmitFrequencyHertz != s_play.au32LastFrequency[Beam])) {
    const FOURCHARID Id = Beam == 0 ? FCID("CPFL") : Beam == 1 ? FCID("CPF2") : FCID("CPFS");
    H_DATABASE_bUpdateValueU32(Id, pPing->u32TransmitFrequencyHertz, P_NORMAL);
    s_play.au32LastFrequency[Beam] = pPing->u32TransmitFrequencyHertz;
  }
  s_play.bPublishAll = FALSE;
}

void T_MMC_vCleanupDatabaseAfterPlayback(void) {
  for (const FOURCHARID Id : {FCID("ILAT"), FCID("ILON"), FCID("ILTD"), FCID("ILND"), FCID("IHDG"), FCID("IDTM"),
                              FCID("ISOG"), FCID("ISPD")}) {
    H_DATABASE_vDeleteEntry(Id);
  }
}

void T_MMC_vSetEndFillDone(void) {
  if (T_MMC_eGetStatus() == BUSY_ENDFILL) T_MMC_vSetStatus(BUSY_ENDFILL_DONE);
}

void MMC_vSetPlaybackHistoryForTest(void (*pfnLookup)(BOOLEAN, U32 *), void (*pfnPrepare)(void)) {
  s_pfnLookup = pfnLookup;
  s_pfnPrepare = pfnPrepare;
}
