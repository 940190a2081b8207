// Body serialisation through data-type descriptors: the bytes written for known data, their length in
// advance, the rebuild in fresh memory and its release, the refusals, the version chain, bodies from peers
// that lie about their counts, and the unit conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/memory.h"
#include "net/datatype.h"
#include "net/gmsg_id.h"

namespace {

typedef std::vector<U8> Bytes;

// Serialises into a buffer the slot allocates; the code when it fails.
Bytes serialised(const G_DATA_TYPE *pType, const void *pvDatum, S32 *pnResult = nullptr) {
  U8 *pu8 = nullptr;
  S32 nFree = 0, nWritten = 0;
  const S32 n = pType->pfSerialize(pvDatum, &pu8, &nFree, &nWritten, pType);
  if (pnResult != nullptr) *pnResult = n;
  if (n < 0) {
    EXPECT_EQ(pu8, nullptr);  // freed by the slot that allocated it
    return {};
  }
  EXPECT_EQ(nWritten, n);
  EXPECT_EQ(nFree, 0);
  Bytes au8(pu8, pu8 + n);
  H_MEMORY_vFree(pu8);
  return au8;
}

// Rebuilds a datum in fresh memory; *pnResult gets the slot's result. Release with released().
void *rebuilt(const G_DATA_TYPE *pType, const Bytes &au8, S32 *pnResult) {
  void *pv = nullptr;
  S32 nRemaining = static_cast<S32>(au8.size()), nRead = 0;
  *pnResult = pType->pfDeserialize(&pv, au8.data(), &nRemaining, &nRead, pType);
  if (*pnResult >= 0) {
    EXPECT_EQ(nRead, *pnResult);
    EXPECT_EQ(nRemaining, static_cast<S32>(au8.size()) - *pnResult);
  }
  return pv;
}

void released(const G_DATA_TYPE *pType, void *pv) {
  if (pv != nullptr) {
    EXPECT_EQ(pType->pfDeallocate(pv, TRUE, pType), 0);
  }
}

// Test structures and their descriptors, as the owners of real bodies define theirs.
struct FlagWord {
  BOOLEAN bFlag;
  U32 u32Word;
};
const G_DATA_TYPE *const kFlagWordMembers[] = {&DT_BOOLEAN, &DT_UNSIGNED32, nullptr};
const G_DATA_TYPE DT_FLAG_WORD = {.pTypeId = "DT_FLAG_WORD", .eDataFormat = G_DF_STRUCT, .nVersion = 1,
                                  .nSizeofType = sizeof(FlagWord), .DataTypes = kFlagWordMembers};

const G_DATA_TYPE *const kBytesElement[] = {&DT_UNSIGNED8, nullptr};
const G_DATA_TYPE DT_BYTE_ARRAY = {.pTypeId = "DT_BYTE_ARRAY", .eDataFormat = G_DF_DYNAMIC_ARRAY,
                                   .nSizeofType = sizeof(G_DYNAMIC_ARRAY), .DataTypes = kBytesElement};
const G_DATA_TYPE *const kWordsElement[] = {&DT_UNSIGNED32, nullptr};
const G_DATA_TYPE DT_WORD_ARRAY = {.pTypeId = "DT_WORD_ARRAY", .eDataFormat = G_DF_DYNAMIC_ARRAY,
                                   .nSizeofType = sizeof(G_DYNAMIC_ARRAY), .DataTypes = kWordsElement};
const G_DATA_TYPE DT_HIDDEN = {.pTypeId = "DT_HIDDEN", .eDataFormat = G_DF_EXCLUDED, .nSizeofType = 12,
                               .nAlignment = 4};

// Everything a peer's body can size: a text, a byte array, a word array, a buffer, a hidden block, a wide
// 8-byte scalar and a fixed array of halves.
struct Mixed {
  U8 u8Kind;
  char *pcName;
  G_DYNAMIC_ARRAY daBytes;
  U8 au8Hidden[12];
  U64 u64Stamp;
  G_DYNAMIC_ARRAY daWords;
  G_BUFFER buffer;
  U16 au16Pair[2];
};
const G_DATA_TYPE *const kPairElement[] = {&DT_UNSIGNED16, nullptr};
const G_DATA_TYPE DT_PAIR = {.pTypeId = "DT_PAIR", .eDataFormat = G_DF_FIXED_ARRAY, .nSizeofType = 4,
                             .DataTypes = kPairElement};
const G_DATA_TYPE *const kMixedMembers[] = {&DT_UNSIGNED8, &DT_PTR_TO_STRING, &DT_BYTE_ARRAY, &DT_HIDDEN,
                                            &DT_UNSIGNED64, &DT_WORD_ARRAY, &DT_BUFFER, &DT_PAIR, nullptr};
const G_DATA_TYPE DT_MIXED = {.pTypeId = "DT_MIXED", .eDataFormat = G_DF_STRUCT, .nVersion = 1,
                              .nSizeofType = sizeof(Mixed), .DataTypes = kMixedMembers};

Bytes hex(const std::string &s) {
  Bytes au8;
  for (size_t i = 0; i + 1 < s.size(); i += 3) au8.push_back(static_cast<U8>(std::stoul(s.substr(i, 2), nullptr, 16)));
  return au8;
}

TEST(DataType, KnownDataGiveTheirExactBodiesAndComeBackEqual) {
  const GMSG_STATUS status = {3, 0x00180001, 7};
  const FlagWord flagWord = {TRUE, 0x11223344};
  const char *pcAbc = "abc";
  const char *pcNull = nullptr;
  const G_DYNAMIC_ARRAY empty = {0, nullptr};
  const G_DYNAMIC_ARRAY negative = {-3, nullptr};
  U8 au8Three[3] = {7, 8, 9};
  const G_DYNAMIC_ARRAY three = {3, au8Three};
  const double dHalf = 0.5;
  const struct {
    const char *pcCase;
    const G_DATA_TYPE *pType;
    const void *pvDatum;
    const char *pcBody;
  } kCases[] = {
      {"status", &DT_GMSG_STATUS, &status, "01 00 00 00 03 00 00 00 01 00 18 00 07 00 00 00 00 00 00 00"},
      {"flag then word: packed", &DT_FLAG_WORD, &flagWord, "01 00 00 00 01 44 33 22 11"},
      {"text", &DT_PTR_TO_STRING, &pcAbc, "21 43 65 87 61 62 63 00"},
      {"no text", &DT_PTR_TO_STRING, &pcNull, "00 00 00 00"},
      {"empty array", &DT_BYTE_ARRAY, &empty, "00 00 00 00"},
      {"negative count", &DT_BYTE_ARRAY, &negative, "fd ff ff ff"},
      {"three bytes", &DT_BYTE_ARRAY, &three, "03 00 00 00 07 08 09"},
      {"double", &DT_DOUBLE, &dHalf, "00 00 00 00 00 00 e0 3f"},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.pcCase);
    const Bytes au8 = serialised(c.pType, c.pvDatum);
    EXPECT_EQ(au8, hex(c.pcBody));
    EXPECT_EQ(c.pType->pfLength(c.pvDatum, c.pType), static_cast<S32>(au8.size()));
    S32 nResult = 0;
    void *pv = rebuilt(c.pType, au8, &nResult);
    EXPECT_EQ(nResult, static_cast<S32>(au8.size()));
    EXPECT_EQ(serialised(c.pType, pv), au8);
    released(c.pType, pv);
  }
  static_assert(sizeof(FlagWord) == 8);
}

TEST(DataType, RebuiltDataHoldWhatWasSentAndNoMoreThanTheBodySays) {
  char acName[] = "eth";
  U8 au8Bytes[] = {1, 2, 3, 4, 5};
  U32 au32Words[] = {0xA0A0A0A0, 0xB1B1B1B1};
  U8 au8Buffer[] = {0xCC, 0xDD};
  Mixed sent = {};
  sent.u8Kind = 9;
  sent.pcName = acName;
  sent.daBytes = {5, au8Bytes};
  memset(sent.au8Hidden, 0x5A, sizeof sent.au8Hidden);
  sent.u64Stamp = 0x0102030405060708ull;
  sent.daWords = {2, au32Words};
  sent.buffer = {2, au8Buffer};
  sent.au16Pair[0] = 0x1234;
  sent.au16Pair[1] = 0x5678;
  const Bytes au8 = serialised(&DT_MIXED, &sent);
  // version, kind, marker + "eth\0", 5 + 5 bytes, nothing hidden, 8, 4 + 8 words, 4 + 2 buffer, 2 halves
  ASSERT_EQ(au8.size(), 4u + 1 + 8 + 9 + 0 + 8 + 12 + 6 + 4);
  S32 nResult = 0;
  auto *pGot = static_cast<Mixed *>(rebuilt(&DT_MIXED, au8, &nResult));
  ASSERT_EQ(nResult, static_cast<S32>(au8.size()));
  EXPECT_EQ(pGot->u8Kind, 9);
  EXPECT_STREQ(pGot->pcName, "eth");
  ASSERT_EQ(pGot->daBytes.nCount, 5);
  EXPECT_EQ(memcmp(pGot->daBytes.pvElements, au8Bytes, 5), 0);
  EXPECT_EQ(pGot->au8Hidden[0] | pGot->au8Hidden[11], 0);  // never travels: zero-filled
  EXPECT_EQ(pGot->u64Stamp, sent.u64Stamp);
  ASSERT_EQ(pGot->daWords.nCount, 2);
  EXPECT_EQ(static_cast<U32 *>(pGot->daWords.pvElements)[1], 0xB1B1B1B1u);
  ASSERT_EQ(pGot->buffer.u32Count, 2u);
  EXPECT_EQ(pGot->buffer.pu8Data[1], 0xDD);
  EXPECT_EQ(pGot->au16Pair[1], 0x5678);
  released(&DT_MIXED, pGot);

  // Every shorter body (a peer's lie about what follows) fails without reading past its end; what was
  // rebuilt so far is released.
  for (size_t szCut = 0; szCut < au8.size(); ++szCut) {
    SCOPED_TRACE(szCut);
    const Bytes au8Short(au8.begin(), au8.begin() + static_cast<ptrdiff_t>(szCut));
    void *pv = rebuilt(&DT_MIXED, au8Short, &nResult);
    EXPECT_LT(nResult, 0);
    released(&DT_MIXED, pv);
  }
}

const G_DATA_TYPE *const kTextPointer[] = {&DT_PTR_TO_STRING, nullptr};
const G_DATA_TYPE DT_TEXT_LIST = {.pTypeId = "DT_TEXT_LIST", .eDataFormat = G_DF_NULL_TERM_PTR_ARRAY,
                                  .nSizeofType = sizeof(char **), .DataTypes = kTextPointer};

TEST(DataType, BodiesThatLieAboutWhatFollowsAreRefusedBeforeAnythingLargeIsAllocated) {
  const struct {
    const char *pcCase;
    const G_DATA_TYPE *pType;
    const char *pcBody;
    S32 nResult;
  } kCases[] = {
      {"huge array count", &DT_BYTE_ARRAY, "ff ff ff 7f 01 02", DATATYPE_TOO_SHORT},
      {"words counted beyond the body", &DT_WORD_ARRAY, "03 00 00 00 01 00 00 00 02 00 00 00", DATATYPE_TOO_SHORT},
      {"huge buffer", &DT_BUFFER, "ff ff ff ff 00", DATATYPE_TOO_SHORT},
      {"text without its end", &DT_PTR_TO_STRING, "21 43 65 87 61 62 63", DATATYPE_TOO_SHORT},
      {"half a word", &DT_UNSIGNED32, "01 02", DATATYPE_TOO_SHORT},
      {"huge list of texts", &DT_TEXT_LIST, "ff ff ff 0f 21 43 65 87 00", DATATYPE_TOO_SHORT},
      // A null entry would end the list before the texts after it, which then could not be released.
      {"a gap in the list", &DT_TEXT_LIST, "02 00 00 00 21 43 65 87 61 00 00 00 00 00", DATATYPE_UNSUPPORTED},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.pcCase);
    const U64 u64Before = H_MEMORY_u64AllocationCount();
    S32 nResult = 0;
    void *pv = rebuilt(c.pType, hex(c.pcBody), &nResult);
    EXPECT_EQ(nResult, c.nResult);
    EXPECT_LE(H_MEMORY_u64AllocationCount() - u64Before, 4u);  // the datum, a list and a text at most
    released(c.pType, pv);
  }

  // A list without gaps comes back whole.
  char acA[] = "a", acB[] = "bc";
  char *apcList[] = {acA, acB, nullptr};
  char **ppcList = apcList;
  const Bytes au8 = serialised(&DT_TEXT_LIST, &ppcList);
  EXPECT_EQ(au8, hex("02 00 00 00 21 43 65 87 61 00 21 43 65 87 62 63 00"));
  S32 nResult = 0;
  auto *pppcGot = static_cast<char ***>(rebuilt(&DT_TEXT_LIST, au8, &nResult));
  ASSERT_EQ(nResult, static_cast<S32>(au8.size()));
  EXPECT_STREQ((*pppcGot)[1], "bc");
  EXPECT_EQ((*pppcGot)[2], nullptr);
  released(&DT_TEXT_LIST, pppcGot);
}

// A version-2 layout that added a word, and the version-1 layout it converts from.
struct PairV2 {
  U32 u32A;
  U32 u32B;
  U32 u32Added;
};
S32 convertV1(void *pvCurrent, const void *pvOld, const G_DATA_TYPE *, const G_DATA_TYPE *) {
  const U32 *pu32Old = static_cast<const U32 *>(pvOld);
  *static_cast<PairV2 *>(pvCurrent) = {pu32Old[0], pu32Old[1], 0xFFFF};
  return 0;
}
const G_DATA_TYPE *const kTwoWords[] = {&DT_UNSIGNED32, &DT_UNSIGNED32, nullptr};
const G_DATA_TYPE *const kThreeWords[] = {&DT_UNSIGNED32, &DT_UNSIGNED32, &DT_UNSIGNED32, nullptr};
const G_DATA_TYPE DT_PAIR_V1 = {.pTypeId = "DT_PAIR_V1", .eDataFormat = G_DF_STRUCT, .nVersion = 1,
                                .pfVersionConvert = convertV1, .nSizeofType = 8, .DataTypes = kTwoWords};
const G_DATA_TYPE DT_PAIR_V2 = {.pTypeId = "DT_PAIR_V2", .eDataFormat = G_DF_STRUCT, .nVersion = 2,
                                .pPreviousVersionType = &DT_PAIR_V1, .nSizeofType = sizeof(PairV2),
                                .DataTypes = kThreeWords};

TEST(DataType, AnOlderLayoutIsConvertedThroughTheChainAndAnUnknownOneRefused) {
  S32 nResult = 0;
  auto *pGot = static_cast<PairV2 *>(rebuilt(&DT_PAIR_V2, hex("01 00 00 00 0a 00 00 00 0b 00 00 00"), &nResult));
  EXPECT_EQ(nResult, 12);
  ASSERT_NE(pGot, nullptr);
  EXPECT_EQ(pGot->u32A, 10u);
  EXPECT_EQ(pGot->u32B, 11u);
  EXPECT_EQ(pGot->u32Added, 0xFFFFu);
  released(&DT_PAIR_V2, pGot);

  void *pv = rebuilt(&DT_PAIR_V1, hex("02 00 00 00 0a 00 00 00 0b 00 00 00"), &nResult);
  EXPECT_EQ(nResult, DATATYPE_UNKNOWN_VERSION);
  released(&DT_PAIR_V1, pv);
}

// Version 1 of a named record held a name and bytes, version 2 added a word; the conversion takes the name
// and the bytes over from the old datum.
struct NamedV1 {
  char *pcName;
  G_DYNAMIC_ARRAY daBytes;
};
struct NamedV2 {
  char *pcName;
  G_DYNAMIC_ARRAY daBytes;
  U32 u32Added;
};
S32 convertNamedV1(void *pvCurrent, const void *pvOld, const G_DATA_TYPE *, const G_DATA_TYPE *) {
  NamedV1 old;
  memcpy(&old, pvOld, sizeof old);
  *static_cast<NamedV2 *>(pvCurrent) = {old.pcName, old.daBytes, 0};
  return 0;
}
const G_DATA_TYPE *const kNamedV1[] = {&DT_PTR_TO_STRING, &DT_BYTE_ARRAY, nullptr};
const G_DATA_TYPE *const kNamedV2[] = {&DT_PTR_TO_STRING, &DT_BYTE_ARRAY, &DT_UNSIGNED32, nullptr};
const G_DATA_TYPE DT_NAMED_V1 = {.pTypeId = "DT_NAMED_V1", .eDataFormat = G_DF_STRUCT, .nVersion = 1,
                                 .pfVersionConvert = convertNamedV1, .nSizeofType = sizeof(NamedV1),
                                 .DataTypes = kNamedV1};
const G_DATA_TYPE DT_NAMED_V2 = {.pTypeId = "DT_NAMED_V2", .eDataFormat = G_DF_STRUCT, .nVersion = 2,
                                 .pPreviousVersionType = &DT_NAMED_V1, .nSizeofType = sizeof(NamedV2),
                                 .DataTypes = kNamedV2};
// A body its receiver lays out itself (as the ping body): a structure without members.
const G_DATA_TYPE DT_LAID_OUT_ELSEWHERE = {.pTypeId = "DT_LAID_OUT_ELSEWHERE", .eDataFormat = G_DF_STRUCT,
                                           .nVersion = 1, .nSizeofType = 600};

TEST(DataType, EveryBlockARebuildTookIsBackAfterItsRelease) {
  char acName[] = "sonar";
  U8 au8Bytes[] = {1, 2, 3};
  U32 au32Words[] = {5, 6};
  U8 au8Buffer[] = {0xEE};
  Mixed mixed = {};
  mixed.pcName = acName;
  mixed.daBytes = {3, au8Bytes};
  mixed.daWords = {2, au32Words};
  mixed.buffer = {1, au8Buffer};
  char acA[] = "a", acB[] = "bc";
  char *apcList[] = {acA, acB, nullptr};
  char **ppcList = apcList;
  NamedV1 named = {acName, {3, au8Bytes}};
  const struct {
    const char *pcCase;
    const G_DATA_TYPE *pType;
    Bytes au8Whole;
  } kCases[] = {
      {"structure of owned parts", &DT_MIXED, serialised(&DT_MIXED, &mixed)},
      {"list of texts", &DT_TEXT_LIST, serialised(&DT_TEXT_LIST, &ppcList)},
      {"older version converted", &DT_NAMED_V2, serialised(&DT_NAMED_V1, &named)},
      {"no members to walk", &DT_LAID_OUT_ELSEWHERE, hex("01 00 00 00 02 00 00 00")},
  };
  for (const auto &c : kCases) {
    // The whole body and every cut of it (a peer that stops part way): rebuilt as far as it goes, released.
    for (size_t szCut = 0; szCut <= c.au8Whole.size(); ++szCut) {
      SCOPED_TRACE(std::string(c.pcCase) + ", bytes " + std::to_string(szCut));
      const U32 u32Before = H_MEMORY_u32BlocksInUse();
      S32 nResult = 0;
      void *pv = rebuilt(c.pType, Bytes(c.au8Whole.begin(), c.au8Whole.begin() + static_cast<ptrdiff_t>(szCut)),
                         &nResult);
      if (szCut < c.au8Whole.size() || c.pType == &DT_LAID_OUT_ELSEWHERE) {
        EXPECT_LT(nResult, 0);
      }
      if (pv != nullptr) c.pType->pfDeallocate(pv, TRUE, c.pType);
      EXPECT_EQ(H_MEMORY_u32BlocksInUse(), u32Before);
    }
  }

  // A receiver's own block for such a body goes back whole.
  const U32 u32Before = H_MEMORY_u32BlocksInUse();
  void *pv = H_MEMORY_pvCalloc(1, 600);
  EXPECT_EQ(DT_LAID_OUT_ELSEWHERE.pfDeallocate(pv, TRUE, &DT_LAID_OUT_ELSEWHERE), 0);
  EXPECT_EQ(H_MEMORY_u32BlocksInUse(), u32Before);
}

TEST(DataType, RefusalsCarryTheirCodes) {
  const GMSG_STATUS status = {3, 1, 7};
  // One byte short of the length: nothing is written.
  U8 au8Out[20];
  memset(au8Out, 0xEE, sizeof au8Out);
  U8 *pu8 = au8Out;
  S32 nFree = 19, nWritten = 0;
  EXPECT_EQ(DT_GMSG_STATUS.pfSerialize(&status, &pu8, &nFree, &nWritten, &DT_GMSG_STATUS), DATATYPE_TOO_SHORT);
  EXPECT_EQ(nWritten, 0);
  EXPECT_EQ(pu8, au8Out);
  for (U8 u8 : au8Out) EXPECT_EQ(u8, 0xEE);

  S32 nResult = 0;
  const U32 u32 = 0;
  serialised(&DT_DEFAULT, &u32, &nResult);
  EXPECT_EQ(nResult, DATATYPE_UNSUPPORTED);
  alignas(4) U8 au8Word[8] = {};
  serialised(&DT_UNSIGNED32, au8Word + 1, &nResult);
  EXPECT_EQ(nResult, DATATYPE_MISALIGNED);
  EXPECT_EQ(DT_UNSIGNED32.pfXmlWrite(&u32, nullptr, "x", &DT_UNSIGNED32), DATATYPE_NO_XML_WRITE);
  EXPECT_EQ(DT_UNSIGNED32.pfXmlRead(nullptr, nullptr, &DT_UNSIGNED32), DATATYPE_NO_XML_READ);

  // 8-byte scalars: 4 for their own block, 8 inside a structure.
  EXPECT_EQ(DT_UNSIGNED64.pfAlignment(ALIGN_MEMORY, &DT_UNSIGNED64), 4);
  EXPECT_EQ(DT_UNSIGNED64.pfAlignment(ALIGN_STRUCT, &DT_UNSIGNED64), 8);
}

TEST(DataType, UnitsConvertInsideTheirDimensionOnly) {
  EXPECT_NEAR(DATATYPE_dConvertUnitToUnit(32.0, G_DU_FAHRENHEIT, G_DU_CELSIUS), 0.0, 1e-4);
  EXPECT_NEAR(DATATYPE_dConvertUnitToUnit(100.0, G_DU_CELSIUS, G_DU_FAHRENHEIT), 212.0, 1e-3);
  EXPECT_NEAR(DATATYPE_dConvertDataToUnit(1852.0, &DT_DISTANCE, G_DU_NAUT_MILES), 1.0, 1e-6);
  EXPECT_NEAR(DATATYPE_dConvertUnitToData(10.0, G_DU_KNOTS, &DT_SPEED), 5.144456, 1e-5);
  testing::internal::CaptureStdout();
  EXPECT_EQ(DATATYPE_dConvertUnitToUnit(5.0, G_DU_METERS, G_DU_KNOTS), 0.0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find(
                "DATATYPE_dConvertDataToUnit: Incompatible unit conversion - returning 0.0"),
            std::string::npos);
}

TEST(DataType, CompatibleTypesShareTheirBodyForm) {
  const G_DATA_TYPE *const kWordThenFlag[] = {&DT_UNSIGNED32, &DT_BOOLEAN, nullptr};
  const G_DATA_TYPE wordThenFlag = {.pTypeId = "x", .eDataFormat = G_DF_STRUCT, .nVersion = 1, .nSizeofType = 8,
                                    .DataTypes = kWordThenFlag};
  const G_DATA_TYPE *const kFlagThenU32[] = {&DT_BOOLEAN, &DT_UNSIGNED32, nullptr};
  const G_DATA_TYPE flagWord2 = {.pTypeId = "y", .eDataFormat = G_DF_STRUCT, .nVersion = 7, .nSizeofType = 8,
                                 .DataTypes = kFlagThenU32};
  EXPECT_TRUE(DATATYPE_bCompatibleTypes(&DT_FLAG_WORD, &flagWord2));  // versions not compared
  EXPECT_FALSE(DATATYPE_bCompatibleTypes(&DT_FLAG_WORD, &wordThenFlag));
  EXPECT_TRUE(DATATYPE_bCompatibleTypes(&DT_BYTE_ARRAY, &DT_BYTE_ARRAY));
  EXPECT_FALSE(DATATYPE_bCompatibleTypes(&DT_BYTE_ARRAY, &DT_WORD_ARRAY));
  EXPECT_FALSE(DATATYPE_bCompatibleTypes(&DT_DEFAULT, &DT_PAIR));
  EXPECT_TRUE(DATATYPE_bCompatibleTypes(&DT_DISTANCE, &DT_FLOAT));  // units are not the body's form
}

TEST(MessageIds, ClassesAndIndicesGiveTheIdentifiers) {
  EXPECT_EQ(GMSG_ID_SONAR_PING_DEPTH_DATA, 0x00180004u);
  EXPECT_EQ(GMSG_ID_VANTREL_SCREENSHOT, 0x001C4001u);
  EXPECT_EQ(GMSG_ID_VANTREL_EXT_STATUS_ACK, 0x001C0067u);
  EXPECT_EQ(GMSG_ID_RADAR_RECEIVE_DATA, 0x000F0001u);
  EXPECT_EQ(GMSG_ID_RADAR_SETTING_CHANGE, 0x000F0042u);
  EXPECT_EQ(GMSG_ID_NAV_RECEIVE_DATA, 0x001A0002u);
  EXPECT_EQ(GMSG_ID_DATABASE_NEW_DATA, 0x00030005u);
  EXPECT_EQ(GMSG_ID_NMEA_RECEIVE_DATA, 0x00160004u);
  EXPECT_EQ(GMSG_ID_ALARM_RECEIVE_DATA, 0x00190001u);
  EXPECT_EQ(GMSG_ID_TEMP_RECEIVE_DATA, 0x00170002u);
  EXPECT_EQ(GMSG_ID_RADAR_COUNT, 67u);
  EXPECT_STREQ(s_cServiceClass[GMSG_ID_VANTREL_SCREENSHOT >> 16], "Vantrel");
  EXPECT_STREQ(s_cServiceClass[SERVICE_CLASS_QV_MULTICAST], "QVMCast");
  EXPECT_STREQ(s_cServiceClass[0], "Default");
}

}  // namespace
