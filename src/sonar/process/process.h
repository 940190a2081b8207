// The sonar processing task (task 11, mailbox 9): turns every ping into display data and readings, folds it
// into its beam's accumulator, publishes the depths and decides how many history columns are due.
#pragma once
#include <atomic>

#include "corvan/types.h"
#include "sonar/ping_descriptor.h"
#include "sonar/tsu_store.h"

// Metres per second, read by every sonar module; the history task sets it.
extern std::atomic<U32> g_u32SpeedOfSoundInWater;

typedef enum : U32 {
  ACCUMULATOR_HAD_NO_DATA = 0,
  ACCUMULATOR_HAD_NEW_DATA = 1,
  ACCUMULATOR_HAD_NO_NEW_DATA = 2,
} ACCUMULATOR_STATUS;

typedef struct {
  BEAM LastChosenBeam;
  U32 u32HFBeamValidCnt;
  U32 u32HFBeamInValidCnt;
  U32 u32LFBeamValidCnt;
  U32 u32LFBeamInValidCnt;
  U32 u32ShortTxBeamValidCnt;
  U32 u32ShortTxBeamInValidCnt;
  U32 u32UnknownDepth;
} BEAM_DEPTH_HISTORY;

void T_N_PROCESS_vMain(void);

// The history's read of one beam's accumulator. Every pointer but pbNoiseTooHigh may be null; a display
// destination needs a TSU store.
ACCUMULATOR_STATUS T_N_PROCESS_eGetDataForDisplay(BEAM Beam, TSU_STORE_COLUMN *pTsuStore, U8 *pu8DisplayDestination,
                                                  U32 u32InputOffset, U32 u32InputSamplesToUse,
                                                  U8 *pu8ZoomDestination, U32 u32ZoomInputOffset,
                                                  U32 u32ZoomInputSamplesToUse, FISH_TARGET_LIST *pFishTargetList,
                                                  U32 u32SizeOfDisplayDestination, U32 u32SizeOfZoomDestination,
                                                  BOOLEAN bForceResample, BOOLEAN *pbNoiseTooHigh);
// The latest ping of the beam alone, for the real-time strip.
void T_N_PROCESS_vGetRtsDataForDisplay(BEAM Beam, U8 *pu8DisplayDestination, U32 u32InputOffset,
                                       U32 u32InputSamplesToUse, U32 u32SizeOfDestination);
U32 T_N_PROCESS_u32GetSmoothedDepthInSamples(BEAM Beam);
void T_N_PROCESS_vClearAllAccumulators(void);
float T_N_PROCESS_fSelectBestDepthInMeters(float f200depth, float fLFdepth, float fShortTxDepth);
U32 T_N_PROCESS_u32SelectBestDepthInSamples(U32 u32DepthSamples200, U32 u32DepthSamplesLF);
// Publishes a best depth as 'IDEP' (at most every 251 ms) and checks the local depth alarm.
void T_N_PROCESS_vUpdateDepthInDatabase(float fDepthInMetres);
void T_N_PROCESS_vUpdateNoiseTooHighFlags(BEAM Beam, U8 u8NoiseMeasure);

// Steps of the task, public for the tests.
BOOLEAN bCheckAddColumns(BEAM Beam, U8 u8TransmitCycles, U8 u8Transducer);
void vFilterSonarData(PING_DESCRIPTOR *pReturn, U32 *pu32NoiseCutoff);
void vDuplicatePingSequence(U8 Beam, int iNewColumns, U8 u8Transducer);
void T_N_PROCESS_vSetPlaybackMode(U32 u32NewMode);

// Tests: the start-up steps before the wait for the history task, and one message handled as the loop does
// (FALSE after a shut-down command, once the mailbox is drained).
void T_N_PROCESS_vStartForTest(void);
BOOLEAN T_N_PROCESS_bHandleMessage(void *pvMsg);
// Tests: the per-beam state (index 4 is beam 0xFF).
float T_N_PROCESS_fPreviousNoiseCutoff(BEAM Beam);
void T_N_PROCESS_vSetPreviousNoiseCutoff(BEAM Beam, float fValue);
U32 T_N_PROCESS_u32ThresholdCounter(BEAM Beam);
BEAM T_N_PROCESS_BeamSelected(void);
const BEAM_DEPTH_HISTORY *T_N_PROCESS_pBeamDepthHistory(void);
BOOLEAN T_N_PROCESS_bRecording(void);
void T_N_PROCESS_vSetCurrentDepthForTest(float fMetres);
// The display copy of the last ping (s_u8TmpTvgData).
const U8 *T_N_PROCESS_pu8DisplayCopy(void);
