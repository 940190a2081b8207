// State of the processing module shared by the task's steps and the accumulator code (one module, two files).
#pragma once
#include "corvan/types.h"
#include "sonar/ping_descriptor.h"
#include "sonar/process/process.h"

// Per-beam state has an entry for beams 0-3 and one for the short-transmit beam 0xFF.
constexpr U32 PROCESS_BEAM_SLOTS = 5;
constexpr U32 PROCESS_SHORT_TX_SLOT = 4;
constexpr BEAM SHORT_TX_BEAM = 0xFF;

// The slot of a beam, or PROCESS_BEAM_SLOTS for a beam this task does not know.
inline U32 PROCESS_u32BeamSlot(BEAM Beam) {
  if (Beam < 4) return Beam;
  return Beam == SHORT_TX_BEAM ? PROCESS_SHORT_TX_SLOT : PROCESS_BEAM_SLOTS;
}

struct PROCESS_SETTINGS {
  U32 db_u32WaterType = 0;
  U32 db_u32FishSensitivity = 5;
  float db_fDepthAlarm = 0.0f;
  float db_fRemoteDepthAlarm = 0.0f;
  float s_fLowerDepth = 0.0f;
  BEAM s_BeamSelected = 1;
  U32 s_CurrentView = 0;
  U32 s_u32SupportedBeams = 0;
  float s_fCurrentDepth = 0.0f;
  U32 s_u32SystemState = 0;
  BOOLEAN bNoiseTooHighFlag[6] = {};
};

PROCESS_SETTINGS &PROCESS_rSettings(void);

// Accumulator steps run by the task.
void PROCESS_vInitializeAccumulators(void);
void PROCESS_vPlaceInAccumulator(const PING_DESCRIPTOR *pPing, const U8 *pu8Source, const FISH_TARGET_LIST *pFish);
void PROCESS_vClearAccumulator(BEAM Beam);
// The best depth of the down beams from their keys.
float PROCESS_fSelectBestDepth(void);
// 'YSSV' applied to the beam selection.
void PROCESS_vSelectBeam(U32 u32Selection);
void PROCESS_vResetDepthHistory(void);
void PROCESS_vResetDepthStampForTest(void);
