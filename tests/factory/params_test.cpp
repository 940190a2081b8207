// The test parameters: the version-3 record at its offsets, the exchange with the NVRAM task and the loader's
// conversions of older records.
#include <cstring>
#include <vector>

#include "factory/inlinetest_params.h"
#include "factory_fixture.h"
#include "kernel/task.h"
#include "run_apart.h"

TEST_RUN_APART(FactoryParamsStore);

namespace {

void putLe(std::vector<U8> &bytes, U32 at, U32 u32Value, U32 u32Size) {
  for (U32 i = 0; i < u32Size; i++) bytes[at + i] = static_cast<U8>(u32Value >> (8 * i));
}
U32 le(const std::vector<U8> &bytes, U32 at, U32 u32Size) {
  U32 u32 = 0;
  for (U32 i = 0; i < u32Size; i++) u32 |= static_cast<U32>(bytes[at + i]) << (8 * i);
  return u32;
}

std::vector<U8> blockBytes(const SONAR_DATA_BLOCK &block) {
  std::vector<U8> bytes(SONAR_DATA_BLOCK_SIZE);
  U_INLINETEST_vBlockToBytes(&block, bytes.data());
  return bytes;
}
SONAR_DATA_BLOCK blockOf(const std::vector<U8> &bytes) {
  SONAR_DATA_BLOCK block;
  U_INLINETEST_vBytesToBlock(bytes.data(), &block);
  return block;
}

// A record whose every field holds a value of its own.
V3_TEST_PARAMETERS distinctRecord() {
  V3_TEST_PARAMETERS p{};
  p.u32Version_X10 = 0x11223344;
  S16 s16 = 0x0101;
  for (S16 *ps : {&p.s16MaxSpeed, &p.s16MinSpeed, &p.s16MaxTransducerTemp, &p.s16MinTransducerTemp,
                  &p.s16MaxPaddleWheelTemp, &p.s16MinPaddleWheelTemp, &p.s16MaxVoltage, &p.s16MinVoltage,
                  &p.s16SatelliteNo, &p.s16MinCNOvalue, &p.s16MaxCNOvalue}) {
    *ps = s16++;
  }
  p.u8NumberMMC_Slots = 0xA1;
  p.u8NumberSonarBeams = 0xA2;
  for (S16 &s : p.s16Reserve) s = s16++;
  for (V3_BEAM_DATA &b : p.aBeamData) {
    for (S16 *ps : {&b.s16TransmitFrequency, &b.s16RecieverNumber, &b.s16Bandwidth, &b.s16MinSignalLevel,
                    &b.s16MaxSignalLevel, &b.s16MinDepth, &b.s16MaxDepth, &b.s16NoiseFloor}) {
      *ps = s16++;
    }
    for (S16 &s : b.s16BeamReserve) s = s16++;
  }
  p.aBeamData[7].s16BeamReserve[5] = -2;
  return p;
}

std::vector<U8> encoded(const V3_TEST_PARAMETERS &p) {
  std::vector<U8> bytes(SONAR_DATA_BLOCK_SIZE, 0);
  U_INLINETEST_vEncodeV3(&p, bytes.data());
  return bytes;
}

TEST(FactoryParams, V3RecordLiesAtItsOffsetsAndDecodesBackFieldByField) {
  const V3_TEST_PARAMETERS p = distinctRecord();
  const std::vector<U8> bytes = encoded(p);
  EXPECT_EQ(le(bytes, 0, 4), 0x11223344u);
  EXPECT_EQ(le(bytes, 4, 2), 0x0101u);    // s16MaxSpeed
  EXPECT_EQ(le(bytes, 6, 2), 0x0102u);    // s16MinSpeed
  EXPECT_EQ(le(bytes, 24, 2), 0x010Bu);   // s16MaxCNOvalue
  EXPECT_EQ(bytes[26], 0xA1);             // u8NumberMMC_Slots
  EXPECT_EQ(bytes[27], 0xA2);             // u8NumberSonarBeams
  EXPECT_EQ(le(bytes, 28, 2), 0x010Cu);   // s16Reserve1
  EXPECT_EQ(le(bytes, 40, 2), 0x0112u);   // beam 0 s16TransmitFrequency
  EXPECT_EQ(le(bytes, 40 + 28 + 14, 2), 0x0112u + 14 + 7);  // beam 1 s16NoiseFloor
  EXPECT_EQ(le(bytes, 262, 2), 0xFFFEu);  // beam 7 s16BeamReserve6
  for (U32 i = V3_TEST_PARAMETERS_SIZE; i < SONAR_DATA_BLOCK_SIZE; i++) ASSERT_EQ(bytes[i], 0) << i;
  V3_TEST_PARAMETERS back;
  U_INLINETEST_vDecodeV3(bytes.data(), &back);
  EXPECT_EQ(encoded(back), bytes);
  EXPECT_EQ(back.aBeamData[7].s16BeamReserve[5], -2);
  EXPECT_EQ(back.s16MinCNOvalue, 0x010A);
}

TEST(FactoryParams, WithoutTheSettingsTaskNothingIsSentOrChanged) {
  SONAR_DATA_BLOCK block = blockOf(encoded(distinctRecord()));
  const std::vector<U8> before = blockBytes(block);
  EXPECT_FALSE(U_INLINETEST_bWriteSonarData(&block));
  U_INLINETEST_vReadSonarData(&block);
  EXPECT_EQ(blockBytes(block), before);
}

class FactoryParamsStore : public FactoryTest {
 protected:
  void SetUp() override {
    FactoryTest::SetUp();
    L_MBOX_DefineSema(M_NVRAM, SEMA_MBOX_NVRAM);
    ASSERT_EQ(L_TASK_Start(NVRTASK), 0);
    while (!H_DATABASE_bFetchU32(FCID("TNVR"), nullptr, nullptr, nullptr)) usleep(1000);
  }
  static void store(const std::vector<U8> &bytes) {
    SONAR_DATA_BLOCK block = blockOf(bytes);
    ASSERT_TRUE(U_INLINETEST_bWriteSonarData(&block));
  }
  static std::vector<U8> stored() {
    SONAR_DATA_BLOCK block{};
    U_INLINETEST_vReadSonarData(&block);
    return blockBytes(block);
  }
  static V3_TEST_PARAMETERS load() {
    V3_TEST_PARAMETERS p;
    std::memset(&p, 0x5A, sizeof p);
    U_INLINETEST_vLoadTestParametersUserTest(&p);
    return p;
  }
};

TEST_F(FactoryParamsStore, V3RecordStoredAndReadBackByteForByte) {
  const std::vector<U8> bytes = encoded(distinctRecord());
  store(bytes);
  EXPECT_EQ(stored(), bytes);
}

TEST_F(FactoryParamsStore, LoaderTakesAVersion3BlockUnchanged) {
  V3_TEST_PARAMETERS p = distinctRecord();
  p.u32Version_X10 = 30;  // as the loader writes it: the version word reads 30 x 65,536
  const std::vector<U8> bytes = encoded(p);
  store(bytes);
  EXPECT_EQ(encoded(load()), bytes);
  EXPECT_FALSE(H_DATABASE_bFetchU32(FCID("STTP"), nullptr, nullptr, nullptr));
}

TEST_F(FactoryParamsStore, LoaderConvertsAVersion1BlockAndStoresIt) {
  std::vector<U8> v1(SONAR_DATA_BLOCK_SIZE, 0);
  putLe(v1, 0, 5, 4);  // iNumberOfBeams
  for (U32 a = 0; a < 6; a++) {
    for (U32 i = 0; i < 5; i++) putLe(v1, 12 + 20 * a + 4 * i, 100 * (a + 1) + i, 4);
  }
  const float afLimits[] = {2.9f, 10.7f, -1.5f, 35.2f, 0, 0, 10.9f, 15.1f};
  for (U32 i = 0; i < 8; i++) {
    U32 u32Bits;
    std::memcpy(&u32Bits, &afLimits[i], 4);
    putLe(v1, 252 + 4 * i, u32Bits, 4);
  }
  store(v1);
  const V3_TEST_PARAMETERS p = load();
  EXPECT_EQ(p.u32Version_X10, 30u);
  EXPECT_EQ(p.u8NumberMMC_Slots, 2);
  EXPECT_EQ(p.u8NumberSonarBeams, 5);
  EXPECT_EQ(p.s16MinSpeed, 2);
  EXPECT_EQ(p.s16MaxSpeed, 10);
  EXPECT_EQ(p.s16MinTransducerTemp, -1);
  EXPECT_EQ(p.s16MaxTransducerTemp, 35);
  EXPECT_EQ(p.s16MinVoltage, 10);
  EXPECT_EQ(p.s16MaxVoltage, 15);
  EXPECT_EQ(p.s16MinPaddleWheelTemp, 0);  // fields version 1 lacks are zero
  EXPECT_EQ(p.s16SatelliteNo, 0);
  const S16 as16Receivers[8] = {0, 0, 2, 2, 2, 1, 1, 1};
  const U32 au32FromV1[8] = {1, 0, 2, 3, 4};
  for (U32 i = 0; i < 8; i++) {
    SCOPED_TRACE(i);
    const V3_BEAM_DATA &b = p.aBeamData[i];
    EXPECT_EQ(b.s16RecieverNumber, as16Receivers[i]);
    EXPECT_EQ(b.s16Bandwidth, 0);
    const S16 s16 = i < 5 ? static_cast<S16>(au32FromV1[i]) : -1;
    EXPECT_EQ(b.s16TransmitFrequency, i < 5 ? 100 + s16 : 0);
    EXPECT_EQ(b.s16MinDepth, i < 5 ? 200 + s16 : 0);
    EXPECT_EQ(b.s16MaxDepth, i < 5 ? 300 + s16 : 0);
    EXPECT_EQ(b.s16MinSignalLevel, i < 5 ? 400 + s16 : 0);
    EXPECT_EQ(b.s16MaxSignalLevel, i < 5 ? 500 + s16 : 0);
    EXPECT_EQ(b.s16NoiseFloor, i < 5 ? 600 + s16 : 0);
  }
  EXPECT_EQ(H_DATABASE_u32ValidOr(FCID("STTP"), 0), 0x40028FF7u);
  // The record is stored at the start of the block; the rest of the block is as it was.
  std::vector<U8> expected = encoded(p);
  std::copy(v1.begin() + V3_TEST_PARAMETERS_SIZE, v1.end(), expected.begin() + V3_TEST_PARAMETERS_SIZE);
  EXPECT_EQ(stored(), expected);
}

TEST_F(FactoryParamsStore, LoaderTakesAnAllZeroBlockAsVersion1) {
  store(std::vector<U8>(SONAR_DATA_BLOCK_SIZE, 0));
  const V3_TEST_PARAMETERS p = load();
  EXPECT_EQ(p.u32Version_X10, 30u);
  EXPECT_EQ(p.u8NumberSonarBeams, 0);
  EXPECT_EQ(p.aBeamData[4].s16RecieverNumber, 2);
  EXPECT_EQ(p.aBeamData[0].s16TransmitFrequency, 0);
}

TEST_F(FactoryParamsStore, LoaderReadsAVersion2Block) {
  std::vector<U8> v2(SONAR_DATA_BLOCK_SIZE, 0);
  putLe(v2, 0, 8, 4);
  for (U32 i = 0; i < 8; i++) putLe(v2, 12 + 4 * i, 50 + i, 4);  // iTransmittFrequency, no exchange
  v2[448] = 45;  // maxCNOvalue
  v2[449] = 30;  // minCNOvalue
  v2[450] = 6;   // satelliteNo
  const float fAuxMax = 28.9f;
  U32 u32Bits;
  std::memcpy(&u32Bits, &fAuxMax, 4);
  putLe(v2, 468, u32Bits, 4);
  v2[472] = 9;  // bandwidth: the last non-zero byte, beyond 300
  store(v2);
  const V3_TEST_PARAMETERS p = load();
  EXPECT_EQ(p.u8NumberSonarBeams, 8);
  EXPECT_EQ(p.aBeamData[0].s16TransmitFrequency, 50);
  EXPECT_EQ(p.aBeamData[7].s16TransmitFrequency, 57);
  EXPECT_EQ(p.aBeamData[7].s16Bandwidth, 9);
  EXPECT_EQ(p.s16MaxCNOvalue, 45);
  EXPECT_EQ(p.s16MinCNOvalue, 30);
  EXPECT_EQ(p.s16SatelliteNo, 6);
  EXPECT_EQ(p.s16MaxPaddleWheelTemp, 28);
}

}  // namespace
