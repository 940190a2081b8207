// The factory test's parameters: the limits every test compares against, stored by the NVRAM task at the start of
// the 508-byte sonar data block. Three record versions; every field is read and written by itself, little-endian,
// at its stored offset.
#pragma once
#include "corvan/types.h"
#include "settings/nvram.h"

constexpr U32 V3_TEST_PARAMETERS_SIZE = 264;
constexpr U32 V2_TEST_PARAMETERS_SIZE = 476;
constexpr U32 V1_TEST_PARAMETERS_SIZE = 304;
constexpr U32 SONAR_DATA_BLOCK_SIZE = 508;
constexpr U32 V3_BEAMS = 8;
constexpr U32 V2_BEAMS = 8;
constexpr U32 V1_BEAMS = 5;

typedef struct {
  S16 s16TransmitFrequency;
  S16 s16RecieverNumber;
  S16 s16Bandwidth;
  S16 s16MinSignalLevel;
  S16 s16MaxSignalLevel;
  S16 s16MinDepth;
  S16 s16MaxDepth;
  S16 s16NoiseFloor;
  S16 s16BeamReserve[6];
} V3_BEAM_DATA;

typedef struct {
  U32 u32Version_X10;
  S16 s16MaxSpeed;
  S16 s16MinSpeed;
  S16 s16MaxTransducerTemp;
  S16 s16MinTransducerTemp;
  S16 s16MaxPaddleWheelTemp;
  S16 s16MinPaddleWheelTemp;
  S16 s16MaxVoltage;
  S16 s16MinVoltage;
  S16 s16SatelliteNo;
  S16 s16MinCNOvalue;
  S16 s16MaxCNOvalue;
  U8 u8NumberMMC_Slots;
  U8 u8NumberSonarBeams;
  S16 s16Reserve[6];
  V3_BEAM_DATA aBeamData[V3_BEAMS];
} V3_TEST_PARAMETERS;

// A beam's sonar setting in the older records.
typedef struct {
  S32 BeamFrequency;
  U8 u8LeftOrRight;
  U8 u8TransmitCycles;
  U8 u8TransmitPower;
  U32 u32DelayToFirstSampleMicroSeconds;
  U32 u32SamplePeriodMicroSeconds;
  U32 u32NumberOfSamples;
  U16 u16MilliSecondsBetweenPings;
} CORVAN_BEAMS;

typedef struct {
  U32 iNumberOfBeam;
  U32 iTransmittFrequency[V2_BEAMS];
  U32 iSonarMinTestDepth[V2_BEAMS];
  U32 iSonarMaxTestDepth[V2_BEAMS];
  U32 iSonarMinPeakReturn[V2_BEAMS];
  U32 iSonarMaxPeakReturn[V2_BEAMS];
  U32 iSonarMaxTestNoiseFloor[V2_BEAMS];
  CORVAN_BEAMS CorvanBeam[V2_BEAMS];
} V2_BEAM_DATA;

enum COUNTRY_SPECIFIC_MODEL : U32 {
  T_INLINETEST_NORWAY = 1,
  T_INLINETEST_FRANCE = 2,
  T_INLINETEST_SWEDEN = 3,
  T_INLINETEST_USA_BUNDLE = 4,
};

// Version 2; version 1 is its first part with five beams (the entries 5 to 7 and the fields after iTestType zero).
typedef struct {
  U32 iNumberOfBeams;
  U32 iNumberOfBeamRelatedParameters;
  V2_BEAM_DATA MyBeamData;
  float fSpeedMinTestSpeed;
  float fSpeedMaxTestSpeed;
  float fWaterTemperatureMinTestWaterTemp;
  float fWaterTemperatureMaxTestWaterTemp;
  float fLcdTemperatureMinTestLcdTemp;
  float fLcdTemperatureMaxTestLcdTemp;
  float fBatteryVoltageMinTestBatteryVoltage;
  float fBatteryVoltageMaxTestBatteryVoltage;
  U8 cUnitType[10];
  U32 UnitMODEL_TYPE;
  U16 iFactoryContrast;
  U16 iTestType;
  U8 maxCNOvalue;
  U8 minCNOvalue;
  U8 satelliteNo;
  U32 u32factoryVcom;
  U8 GPSInternal;
  U32 eCountry;  // COUNTRY_SPECIFIC_MODEL
  float fWaterTempMinTestAuxWaterTemp;
  float fWaterTempMaxTestAuxWaterTemp;
  U8 bandwidth;
} V2_TEST_PARAMETERS;

// The record in stored form and back; pu8 holds V3_TEST_PARAMETERS_SIZE bytes.
void U_INLINETEST_vEncodeV3(const V3_TEST_PARAMETERS *pParams, U8 *pu8);
void U_INLINETEST_vDecodeV3(const U8 *pu8, V3_TEST_PARAMETERS *pParams);
// Older records: V2_TEST_PARAMETERS_SIZE bytes, or V1_TEST_PARAMETERS_SIZE bytes in version-1 order (beam entries
// 0 and 1 exchanged on the way, as version 2 keeps them).
void U_INLINETEST_vDecodeV2(const U8 *pu8, V2_TEST_PARAMETERS *pParams);
void U_INLINETEST_vDecodeV1AsV2(const U8 *pu8, V2_TEST_PARAMETERS *pParams);
// Version 2 to version 3.
void U_INLINETEST_vV2ToV3(const V2_TEST_PARAMETERS *pV2, V3_TEST_PARAMETERS *pV3);

// The block's bytes in stored order (little-endian words) and back.
void U_INLINETEST_vBlockToBytes(const SONAR_DATA_BLOCK *pBlock, U8 *pu8);
void U_INLINETEST_vBytesToBlock(const U8 *pu8, SONAR_DATA_BLOCK *pBlock);

// One row of the sonar tests' beam table.
typedef struct {
  U32 sonarBeamEnum;  // the coprocessor beam: 0, 1 down-looking, 2 left, 3 right
  const char *freqString;
  const char *beamDisplayNumber;
  U8 u8Reciever;  // receive channel in the coprocessor's receive block
} SONAR_BEAM_ORDER;
constexpr U32 INLINETEST_BEAM_ROWS = 5;
extern const SONAR_BEAM_ORDER aBeamOrder[INLINETEST_BEAM_ROWS];

// The sonar tests' measured values, shown on the sonar page.
typedef struct {
  U16 u16Depth;
  BOOLEAN bDepthPass;
  U16 u16Signal;
  BOOLEAN bSignalPass;
  U16 u16Noise;
  BOOLEAN bNoisePass;
} SONAR_DISPLAY_DATA;

// The NVRAM task's sonar data block: read leaves the block as it was without the task ('TNVR'); write is TRUE
// when the task reports the block stored, FALSE without the task (nothing sent).
BOOLEAN U_INLINETEST_bWriteSonarData(SONAR_DATA_BLOCK *pBlock);
void U_INLINETEST_vReadSonarData(SONAR_DATA_BLOCK *pBlock);

// The on-unit sequence's parameters: the stored record, older versions converted to version 3 and stored back,
// and the tests to run ('STTP').
void U_INLINETEST_vLoadTestParametersUserTest(V3_TEST_PARAMETERS *pParams);
// The module's copy of the block (tests).
const SONAR_DATA_BLOCK *U_INLINETEST_pSonarBlockForTest(void);

// The tests the loader selects: 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 16, 18 and 31.
constexpr U32 INLINETEST_USER_TESTS = 0x40028FF7u;
