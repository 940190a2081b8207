// The factory test's parameter records and their exchange with the NVRAM task.
#include "factory/inlinetest_params.h"

#include <cstring>

#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/mbox.h"
#include "kernel/memory.h"
#include "settings/database.h"
#include "settings/nvram_task.h"

const SONAR_BEAM_ORDER aBeamOrder[INLINETEST_BEAM_ROWS] = {
    {1, " KHz ", "Switch #2 ", 0},       {0, " KHz ", "Switch #2 ", 0},        {1, " KHz ", "Switch #2 ", 1},
    {2, " KHz Left ", "Switch #3 ", 1}, {3, " KHz Right ", "Switch #4 ", 2},
};

namespace {

// Little-endian fields at fixed offsets of a byte record.
class Fields {
 public:
  explicit Fields(U8 *pu8) : m_pu8(pu8), m_pcu8(pu8) {}
  explicit Fields(const U8 *pu8) : m_pu8(nullptr), m_pcu8(pu8) {}
  U32 u32(U32 at) const {
    return m_pcu8[at] | m_pcu8[at + 1] << 8 | m_pcu8[at + 2] << 16 | static_cast<U32>(m_pcu8[at + 3]) << 24;
  }
  U8 u8(U32 at) const { return m_pcu8[at]; }
  U16 u16(U32 at) const { return static_cast<U16>(m_pcu8[at] | m_pcu8[at + 1] << 8); }
  S16 s16(U32 at) const { return static_cast<S16>(u16(at)); }
  float f(U32 at) const {
    const U32 u32Bits = u32(at);
    float fValue;
    std::memcpy(&fValue, &u32Bits, sizeof fValue);
    return fValue;
  }
  void put32(U32 at, U32 u32) const {
    for (U32 i = 0; i < 4; i++) m_pu8[at + i] = static_cast<U8>(u32 >> (8 * i));
  }
  void put16(U32 at, U32 u16) const {
    m_pu8[at] = static_cast<U8>(u16);
    m_pu8[at + 1] = static_cast<U8>(u16 >> 8);
  }

 private:
  U8 *m_pu8;
  const U8 *m_pcu8;
};

// The S16 fields of the version-3 record after its version word, in stored order (offsets 4 to 24).
S16 V3_TEST_PARAMETERS::*const kHeadFields[] = {
    &V3_TEST_PARAMETERS::s16MaxSpeed,           &V3_TEST_PARAMETERS::s16MinSpeed,
    &V3_TEST_PARAMETERS::s16MaxTransducerTemp,  &V3_TEST_PARAMETERS::s16MinTransducerTemp,
    &V3_TEST_PARAMETERS::s16MaxPaddleWheelTemp, &V3_TEST_PARAMETERS::s16MinPaddleWheelTemp,
    &V3_TEST_PARAMETERS::s16MaxVoltage,         &V3_TEST_PARAMETERS::s16MinVoltage,
    &V3_TEST_PARAMETERS::s16SatelliteNo,        &V3_TEST_PARAMETERS::s16MinCNOvalue,
    &V3_TEST_PARAMETERS::s16MaxCNOvalue,
};
S16 V3_BEAM_DATA::*const kBeamFields[] = {
    &V3_BEAM_DATA::s16TransmitFrequency, &V3_BEAM_DATA::s16RecieverNumber, &V3_BEAM_DATA::s16Bandwidth,
    &V3_BEAM_DATA::s16MinSignalLevel,    &V3_BEAM_DATA::s16MaxSignalLevel, &V3_BEAM_DATA::s16MinDepth,
    &V3_BEAM_DATA::s16MaxDepth,          &V3_BEAM_DATA::s16NoiseFloor,
};
constexpr U32 kV3Beams = 40, kV3BeamSize = 28;

// The six U32 beam arrays of the older records, in stored order.
U32 (V2_BEAM_DATA::*const kBeamArrays[])[V2_BEAMS] = {
    &V2_BEAM_DATA::iTransmittFrequency, &V2_BEAM_DATA::iSonarMinTestDepth,  &V2_BEAM_DATA::iSonarMaxTestDepth,
    &V2_BEAM_DATA::iSonarMinPeakReturn, &V2_BEAM_DATA::iSonarMaxPeakReturn, &V2_BEAM_DATA::iSonarMaxTestNoiseFloor,
};

void decodeBeamSetting(const Fields &in, U32 at, CORVAN_BEAMS *pBeam) {
  pBeam->BeamFrequency = static_cast<S32>(in.u32(at));
  pBeam->u8LeftOrRight = in.u8(at + 4);
  pBeam->u8TransmitCycles = in.u8(at + 5);
  pBeam->u8TransmitPower = in.u8(at + 6);
  pBeam->u32DelayToFirstSampleMicroSeconds = in.u32(at + 8);
  pBeam->u32SamplePeriodMicroSeconds = in.u32(at + 12);
  pBeam->u32NumberOfSamples = in.u32(at + 16);
  pBeam->u16MilliSecondsBetweenPings = in.u16(at + 20);
}

// The beam part of a version-1 (five entries) or version-2 (eight) record; version-1 entries 0 and 1 trade places.
void decodeBeams(const Fields &in, U32 at, U32 u32Beams, V2_BEAM_DATA *pBeams) {
  pBeams->iNumberOfBeam = in.u32(at);
  for (U32 a = 0; a < 6; a++) {
    for (U32 i = 0; i < u32Beams; i++) {
      const U32 u32To = u32Beams == V1_BEAMS && i < 2 ? 1 - i : i;
      (pBeams->*kBeamArrays[a])[u32To] = in.u32(at + 4 + a * 4 * u32Beams + 4 * i);
    }
  }
  for (U32 i = 0; i < u32Beams; i++) {
    const U32 u32To = u32Beams == V1_BEAMS && i < 2 ? 1 - i : i;
    decodeBeamSetting(in, at + 4 + 24 * u32Beams + 24 * i, &pBeams->CorvanBeam[u32To]);
  }
}

// The part both older versions share: offsets of the floats and the unit fields after the beams.
void decodeCommon(const Fields &in, U32 u32Beams, V2_TEST_PARAMETERS *p) {
  *p = V2_TEST_PARAMETERS{};
  p->iNumberOfBeams = in.u32(0);
  p->iNumberOfBeamRelatedParameters = in.u32(4);
  decodeBeams(in, 8, u32Beams, &p->MyBeamData);
  const U32 at = 8 + 4 + 48 * u32Beams;  // 252 for version 1, 396 for version 2
  float *apf[] = {&p->fSpeedMinTestSpeed,
                  &p->fSpeedMaxTestSpeed,
                  &p->fWaterTemperatureMinTestWaterTemp,
                  &p->fWaterTemperatureMaxTestWaterTemp,
                  &p->fLcdTemperatureMinTestLcdTemp,
                  &p->fLcdTemperatureMaxTestLcdTemp,
                  &p->fBatteryVoltageMinTestBatteryVoltage,
                  &p->fBatteryVoltageMaxTestBatteryVoltage};
  for (U32 i = 0; i < 8; i++) *apf[i] = in.f(at + 4 * i);
  for (U32 i = 0; i < 10; i++) p->cUnitType[i] = in.u8(at + 32 + i);
  p->UnitMODEL_TYPE = in.u32(at + 44);
  p->iFactoryContrast = in.u16(at + 48);
  p->iTestType = in.u16(at + 50);
}

// The whole 508-byte block as bytes.
struct BlockBytes {
  U8 au8[SONAR_DATA_BLOCK_SIZE];
};

SONAR_DATA_BLOCK SDBSonar;

// One block request to the NVRAM task, acknowledged on SEMA_TEST_PARAMS; FALSE without the task.
BOOLEAN exchange(CMD_ID cmd, SONAR_DATA_BLOCK *pBlock) {
  MBOX mbox = 0;
  if (!H_DATABASE_bFetchMailbox(FCID("TNVR"), &mbox)) {
    log_me("factory test: no settings task, sonar data block not %s", cmd == CMD_ID_READ_SONAR_DATA ? "read" : "written");
    return FALSE;
  }
  auto *pMsg = static_cast<MSG_READ_SONAR_DATA *>(H_MEMORY_pvMalloc(sizeof(MSG_READ_SONAR_DATA)));
  pMsg->Header.Cmd = cmd;
  pMsg->pSonarData = pBlock;
  pMsg->bSuccess = FALSE;
  const BOOLEAN bDone = L_MBOX_SendWait(mbox, pMsg, NORMAL_PRIORITY, SEMA_TEST_PARAMS) == 0 && pMsg->bSuccess;
  H_MEMORY_vFree(pMsg);
  return bDone;
}

}  // namespace

void U_INLINETEST_vEncodeV3(const V3_TEST_PARAMETERS *p, U8 *pu8) {
  const Fields out(pu8);
  std::memset(pu8, 0, V3_TEST_PARAMETERS_SIZE);
  out.put32(0, p->u32Version_X10);
  for (U32 i = 0; i < sizeof kHeadFields / sizeof kHeadFields[0]; i++) {
    out.put16(4 + 2 * i, static_cast<U16>(p->*kHeadFields[i]));
  }
  pu8[26] = p->u8NumberMMC_Slots;
  pu8[27] = p->u8NumberSonarBeams;
  for (U32 i = 0; i < 6; i++) out.put16(28 + 2 * i, static_cast<U16>(p->s16Reserve[i]));
  for (U32 b = 0; b < V3_BEAMS; b++) {
    const U32 at = kV3Beams + kV3BeamSize * b;
    for (U32 i = 0; i < 8; i++) out.put16(at + 2 * i, static_cast<U16>(p->aBeamData[b].*kBeamFields[i]));
    for (U32 i = 0; i < 6; i++) out.put16(at + 16 + 2 * i, static_cast<U16>(p->aBeamData[b].s16BeamReserve[i]));
  }
}

void U_INLINETEST_vDecodeV3(const U8 *pu8, V3_TEST_PARAMETERS *p) {
  const Fields in(pu8);
  *p = V3_TEST_PARAMETERS{};
  p->u32Version_X10 = in.u32(0);
  for (U32 i = 0; i < sizeof kHeadFields / sizeof kHeadFields[0]; i++) p->*kHeadFields[i] = in.s16(4 + 2 * i);
  p->u8NumberMMC_Slots = pu8[26];
  p->u8NumberSonarBeams = pu8[27];
  for (U32 i = 0; i < 6; i++) p->s16Reserve[i] = in.s16(28 + 2 * i);
  for (U32 b = 0; b < V3_BEAMS; b++) {
    const U32 at = kV3Beams + kV3BeamSize * b;
    for (U32 i = 0; i < 8; i++) p->aBeamData[b].*kBeamFields[i] = in.s16(at + 2 * i);
    for (U32 i = 0; i < 6; i++) p->aBeamData[b].s16BeamReserve[i] = in.s16(at + 16 + 2 * i);
  }
}

void U_INLINETEST_vDecodeV2(const U8 *pu8, V2_TEST_PARAMETERS *p) {
  const Fields in(pu8);
  decodeCommon(in, V2_BEAMS, p);
  p->maxCNOvalue = pu8[448];
  p->minCNOvalue = pu8[449];
  p->satelliteNo = pu8[450];
  p->u32factoryVcom = in.u32(452);
  p->GPSInternal = pu8[456];
  p->eCountry = in.u32(460);
  p->fWaterTempMinTestAuxWaterTemp = in.f(464);
  p->fWaterTempMaxTestAuxWaterTemp = in.f(468);
  p->bandwidth = pu8[472];
}

void U_INLINETEST_vDecodeV1AsV2(const U8 *pu8, V2_TEST_PARAMETERS *p) { decodeCommon(Fields(pu8), V1_BEAMS, p); }

void U_INLINETEST_vV2ToV3(const V2_TEST_PARAMETERS *pV2, V3_TEST_PARAMETERS *pV3) {
  static const S16 as16Receiver[V3_BEAMS] = {0, 0, 2, 2, 2, 1, 1, 1};
  *pV3 = V3_TEST_PARAMETERS{};
  pV3->u32Version_X10 = 30;
  pV3->u8NumberMMC_Slots = 2;
  pV3->u8NumberSonarBeams = static_cast<U8>(pV2->iNumberOfBeams);
  pV3->s16MinSpeed = static_cast<S16>(pV2->fSpeedMinTestSpeed);
  pV3->s16MaxSpeed = static_cast<S16>(pV2->fSpeedMaxTestSpeed);
  pV3->s16MinTransducerTemp = static_cast<S16>(pV2->fWaterTemperatureMinTestWaterTemp);
  pV3->s16MaxTransducerTemp = static_cast<S16>(pV2->fWaterTemperatureMaxTestWaterTemp);
  pV3->s16MinVoltage = static_cast<S16>(pV2->fBatteryVoltageMinTestBatteryVoltage);
  pV3->s16MaxVoltage = static_cast<S16>(pV2->fBatteryVoltageMaxTestBatteryVoltage);
  pV3->s16MinPaddleWheelTemp = static_cast<S16>(pV2->fWaterTempMinTestAuxWaterTemp);
  pV3->s16MaxPaddleWheelTemp = static_cast<S16>(pV2->fWaterTempMaxTestAuxWaterTemp);
  pV3->s16SatelliteNo = pV2->satelliteNo;
  pV3->s16MinCNOvalue = pV2->minCNOvalue;
  pV3->s16MaxCNOvalue = pV2->maxCNOvalue;
  const V2_BEAM_DATA &beams = pV2->MyBeamData;
  for (U32 i = 0; i < V3_BEAMS; i++) {
    V3_BEAM_DATA &beam = pV3->aBeamData[i];
    beam.s16TransmitFrequency = static_cast<S16>(beams.iTransmittFrequency[i]);
    beam.s16RecieverNumber = as16Receiver[i];
    beam.s16Bandwidth = pV2->bandwidth;
    beam.s16MinSignalLevel = static_cast<S16>(beams.iSonarMinPeakReturn[i]);
    beam.s16MaxSignalLevel = static_cast<S16>(beams.iSonarMaxPeakReturn[i]);
    beam.s16MinDepth = static_cast<S16>(beams.iSonarMinTestDepth[i]);
    beam.s16MaxDepth = static_cast<S16>(beams.iSonarMaxTestDepth[i]);
    beam.s16NoiseFloor = static_cast<S16>(beams.iSonarMaxTestNoiseFloor[i]);
  }
}

void U_INLINETEST_vBlockToBytes(const SONAR_DATA_BLOCK *pBlock, U8 *pu8) {
  for (U32 i = 0; i < SONAR_DATA_BLOCK_SIZE / 2; i++) {
    pu8[2 * i] = static_cast<U8>(pBlock->data[i]);
    pu8[2 * i + 1] = static_cast<U8>(pBlock->data[i] >> 8);
  }
}

void U_INLINETEST_vBytesToBlock(const U8 *pu8, SONAR_DATA_BLOCK *pBlock) {
  for (U32 i = 0; i < SONAR_DATA_BLOCK_SIZE / 2; i++) {
    pBlock->data[i] = static_cast<U16>(pu8[2 * i] | pu8[2 * i + 1] << 8);
  }
}

BOOLEAN U_INLINETEST_bWriteSonarData(SONAR_DATA_BLOCK *pBlock) { return exchange(CMD_ID_WRITE_SONAR_DATA, pBlock); }

void U_INLINETEST_vReadSonarData(SONAR_DATA_BLOCK *pBlock) { exchange(CMD_ID_READ_SONAR_DATA, pBlock); }

void U_INLINETEST_vLoadTestParametersUserTest(V3_TEST_PARAMETERS *pParams) {
  U_INLINETEST_vReadSonarData(&SDBSonar);
  BlockBytes block{};
  U_INLINETEST_vBlockToBytes(&SDBSonar, block.au8);
  // The version word as stored: little-endian, low half first. Taken with its halves exchanged, the beam count
  // that older records begin with would read as a version above 9 and their limits as a version-3 record.
  const U32 u32Version = static_cast<U32>(SDBSonar.data[1]) << 16 | SDBSonar.data[0];
  if (u32Version > 9) {
    U_INLINETEST_vDecodeV3(block.au8, pParams);
    return;
  }
  // The last non-zero byte tells version 2 from version 1; an all-zero block counts as version 1.
  S32 s32Last = static_cast<S32>(SONAR_DATA_BLOCK_SIZE) - 1;
  while (s32Last > 0 && block.au8[s32Last] == 0) s32Last--;
  V2_TEST_PARAMETERS v2;
  if (s32Last > 300) {
    U_INLINETEST_vDecodeV2(block.au8, &v2);
  } else {
    U_INLINETEST_vDecodeV1AsV2(block.au8, &v2);
  }
  U_INLINETEST_vV2ToV3(&v2, pParams);
  U_INLINETEST_vEncodeV3(pParams, block.au8);
  U_INLINETEST_vBytesToBlock(block.au8, &SDBSonar);
  U_INLINETEST_bWriteSonarData(&SDBSonar);
  H_DATABASE_bUpdateEverythingU32(FCID("STTP"), INLINETEST_USER_TESTS, P_TESTMODE, D_UNKNOWN, nullptr,
                                  DB_NO_TIMEOUT);
}

const SONAR_DATA_BLOCK *U_INLINETEST_pSonarBlockForTest(void) { return &SDBSonar; }
