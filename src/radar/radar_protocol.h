// The scanner's wire protocol: command frames built into one module buffer and broadcast raw over UDP, the
// range and model tables the commands use, and the readers of the frames the scanner sends back.
#pragma once
#include "corvan/types.h"

constexpr U32 RADAR_RANGE_COUNT = 17;
constexpr U32 RADAR_OUT_MSG_SIZE = 2100;
constexpr U32 RADAR_SCANNER_PORT = 10001;
constexpr U32 RADAR_IMAGE_HEADER_BYTES = 44;

extern const float s_RadarRangeInNMTable[RADAR_RANGE_COUNT];
extern const S32 s_aOpRangeValues[RADAR_RANGE_COUNT];
extern U8 s_sOutMsg[RADAR_OUT_MSG_SIZE];
extern U32 s_u32MsgLength;

// Range tables.
U32 U_RADAR_u32MaxOperationalRange(U32 u32ModelCode);
float U_RADAR_fConvertIdxToRange(U32 u32Index);
// 17 when the range is no table entry.
U32 U_RADAR_SERVER_u32ConvertRangeToIdx(float fRange);

// Where the frames go (host configuration CORVAN_RADAR_SCANNER "a.b.c.d[:port]", default the broadcast
// 255.255.255.255:10001); the address with its first octet in the lowest byte.
void U_RADAR_vScannerDestination(U32 *pu32Address, U32 *pu32Port);
// The UDP port the radar server listens on for the scanner (CORVAN_RADAR_PORT, default 10001).
U32 U_RADAR_u32ServerPort(void);

// Builders: the frame length in s_sOutMsg, or 0 (buffer untouched) for a value outside the allowed set.
int U_RADAR_SERVER_nSerialNumber(void);
int U_RADAR_SERVER_nFineTuning(U32 u32Value);
int U_RADAR_SERVER_nCoarseTuning(U32 u32Value);
int U_RADAR_SERVER_nManualTuning(U32 u32Value);
int U_RADAR_SERVER_nAutoGain(U32 u32Value);
int U_RADAR_SERVER_nAutoSTC_FTC(U32 u32Value);
int U_RADAR_SERVER_nGainAdjustment(U32 u32Value);
int U_RADAR_SERVER_nSTCAdjustment(U32 u32Value);
int U_RADAR_SERVER_nUnknown5(U32 u32Value);
int U_RADAR_SERVER_nAutoTuneDoneResp(U32 u32Value);
int U_RADAR_SERVER_nAutoGainPreset(U32 u32Value);
int U_RADAR_SERVER_nAutoSTCPreset(U32 u32Value);
int U_RADAR_SERVER_nManualSTCPreset(U32 u32Value);
int U_RADAR_SERVER_nSTCCurvePreset(U32 u32Value);
int U_RADAR_SERVER_nMainBangSuppression(U32 u32Value);
int U_RADAR_SERVER_nUnknown1(U32 u32Value);
int U_RADAR_SERVER_nSweepResolution(U32 u32Value);
int U_RADAR_SERVER_nSweepsPerRotation(U32 u32Value);
int U_RADAR_SERVER_nVideoLevel(U32 u32Value);
int U_RADAR_SERVER_nSweepsPerPacket(U32 u32Value);
int U_RADAR_SERVER_nTransferMode(U32 u32Value);
int U_RADAR_SERVER_nRadarImageSizeX(U32 u32Value);
int U_RADAR_SERVER_nRadarImageSizeY(U32 u32Value);
int U_RADAR_SERVER_nPulseWidth(U32 u32Value);
int U_RADAR_SERVER_nAntennaRotationSpeed(U32 u32Value);
int U_RADAR_SERVER_nOperationRange(int nId, S32 lRange);
int U_RADAR_SERVER_nInterferenceRejection(U32 u32Value);
int U_RADAR_SERVER_nEXPOnOff(U32 u32Value);
int U_RADAR_SERVER_nDirectionMode(U32 u32Value);
int U_RADAR_SERVER_nBearing(U32 u32Value);
int U_RADAR_SERVER_nTrailSetting(U32 u32Value);
int U_RADAR_SERVER_nBroadcastSetting(U32 u32Value);
int U_RADAR_SERVER_nFTCAdjustment(U32 u32Value);
int U_RADAR_SERVER_nDemoMode(U32 u32Value);
int U_RADAR_SERVER_nHeadingLineAdjustment(U32 u32Value);
int U_RADAR_SERVER_nSectorTransmissionOff(U32 u32Start, U32 u32End);
int U_RADAR_SERVER_nParkPosition(U32 u32Value);
int U_RADAR_SERVER_nTriggerDelay(U32 u32Value);
int U_RADAR_SERVER_nDefaultUnknown_62(void);
int U_RADAR_SERVER_nDefaultUnknown_9b(void);
int U_RADAR_SERVER_nUnknown3(U32 u32Value);
int U_RADAR_SERVER_nUnknown4(U32 u32Value);
int U_RADAR_SERVER_nSubnetMaskSetting(U32 a, U32 b, U32 c, U32 d);
int U_RADAR_SERVER_nAutoTuning(void);

// Senders: build, send at once, log a failed send.
BOOLEAN U_RADAR_SERVER_bSendMessageToRadar(void);
void U_RADAR_SERVER_vOnFineTuneSet(U32 u32Value);
void U_RADAR_SERVER_vOnCoarseTuneSet(U32 u32Value);
void U_RADAR_SERVER_vManualTuneStart(void);
void U_RADAR_SERVER_vOnManualTuneEnd(void);
void U_RADAR_SERVER_vOnAutoGain(void);
void U_RADAR_SERVER_vOnAutoSTC_FTC(void);
void U_RADAR_SERVER_vOnSetGain(U32 u32Value);
void U_RADAR_SERVER_vOnSetSTC(U32 u32Value);
void U_RADAR_SERVER_vWarmupACK(void);
void U_RADAR_SERVER_vAutoTuneDone(U32 u32Value);
void U_RADAR_SERVER_vOnAutoGainPreset(void);
void U_RADAR_SERVER_vOnManualGainPreset(void);
void U_RADAR_SERVER_vOnAutoSTCPreset(void);
void U_RADAR_SERVER_vOnManualSTCPreset(void);
void U_RADAR_SERVER_vOnHarborSTCPreset(void);
void U_RADAR_SERVER_vOnSTCCurvePreset(void);
void U_RADAR_SERVER_vOnMainBangSuppression(U32 u32Value);
void U_RADAR_SERVER_vOnUnknown1(void);
void U_RADAR_SERVER_vOnRadarData(void);
void U_RADAR_SERVER_vOnSetTransferMode(void);
void U_RADAR_SERVER_vOnSetImageSize(void);
void U_RADAR_SERVER_vOnSetPulseWidth(U32 u32Value);
void U_RADAR_SERVER_vOnAntennaRotationSpeed(U32 u32Value);
void U_RADAR_SERVER_vOnSetOpRange(U32 u32Index);
void U_RADAR_SERVER_vOnSetIR(U32 u32Value);
void U_RADAR_SERVER_vOnEXPOnOff(void);
void U_RADAR_SERVER_vOnDirectionMode(void);
void U_RADAR_SERVER_vOnBearing(void);
void U_RADAR_SERVER_vOnTrailSetting(void);
void U_RADAR_SERVER_vOnBroadcastSetting(void);
void U_RADAR_SERVER_vOnSetFTC(U32 u32Level);
void U_RADAR_SERVER_vOnDemoMode(void);
void U_RADAR_SERVER_vOnHeadingLineAdjustment(U32 u32Value);
void U_RADAR_SERVER_vOnSectorTransmissionOff(U32 u32Start, U32 u32End, U32 u32Offset);
void U_RADAR_SERVER_vOnParkPosition(U32 u32Value);
void U_RADAR_SERVER_vOnTriggerDelay(U32 u32Value);
void U_RADAR_SERVER_vOnDefaultUnknown_62(void);
void U_RADAR_SERVER_vOnDefaultUnknown_9b(void);
void U_RADAR_SERVER_vOnDefaultUnknown_fb(void);
void U_RADAR_SERVER_vOnDefaultUnknown_fc(void);
BOOLEAN U_RADAR_SERVER_bAutoTuneStart(void);
void U_RADAR_SERVER_vOnStartTransmission(void);
BOOLEAN U_RADAR_SERVER_bStopTransmission(void);
void U_RADAR_SERVER_vSendHeartBeat(void);
void U_RADAR_SERVER_vSendReadStatusMessage(void);
void U_RADAR_SERVER_vOnStatusRequest(void);
void U_RADAR_SERVER_vOnIPRequest(void);
void U_RADAR_SERVER_vPresetValuesRequest(void);
void U_RADAR_SERVER_vOnPresetValuesRequest(void);

// Scanner frames.
typedef struct {
  U8 u8ImageErrorMask;
  U32 u32Sweeps;          // in this packet
  U32 u32Samples;         // per sweep
  U32 u32SweepsPerRotation;
  U32 u32SweepNumber;     // the first in this packet
} RADAR_IMAGE_HEADER;
// FALSE when the datagram is too short for the header.
BOOLEAN U_RADAR_bReadImageHeader(const U8 *pu8, U32 u32Length, RADAR_IMAGE_HEADER *pHeader);

// The error mask an 'e' letter sets: TRUE for the system mask (else the image mask); FALSE for an unknown letter.
BOOLEAN U_RADAR_bErrorLetter(U8 u8Letter, BOOLEAN *pbSystem, U8 *pu8Bit);
