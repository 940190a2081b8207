// Typed message bodies from network peers: the first byte picks a descriptor, the rest is the body it is
// rebuilt from (every format that sizes memory from the body); what rebuilds is written again and released.
// The whole input is also taken as an assembled message and its body rebuilt with the structure descriptor.
#include <cstring>

#include "fuzz_seeds.h"
#include "kernel/memory.h"
#include "net/datatype.h"
#include "net/gmsg.h"

namespace {

const G_DATA_TYPE *const kBytes[] = {&DT_UNSIGNED8, nullptr};
const G_DATA_TYPE DT_FUZZ_BYTES = {.pTypeId = "DT_FUZZ_BYTES", .eDataFormat = G_DF_DYNAMIC_ARRAY,
                                   .nSizeofType = sizeof(G_DYNAMIC_ARRAY), .DataTypes = kBytes};
const G_DATA_TYPE *const kAddresses[] = {&DT_GMSG_ADDRESS, nullptr};
const G_DATA_TYPE DT_FUZZ_ADDRESSES = {.pTypeId = "DT_FUZZ_ADDRESSES", .eDataFormat = G_DF_DYNAMIC_ARRAY,
                                       .nSizeofType = sizeof(G_DYNAMIC_ARRAY), .DataTypes = kAddresses};
const G_DATA_TYPE DT_FUZZ_HIDDEN = {.pTypeId = "DT_FUZZ_HIDDEN", .eDataFormat = G_DF_EXCLUDED, .nSizeofType = 12,
                                    .nAlignment = 4};
const G_DATA_TYPE *const kTexts[] = {&DT_PTR_TO_STRING, nullptr};
const G_DATA_TYPE DT_FUZZ_TEXTS = {.pTypeId = "DT_FUZZ_TEXTS", .eDataFormat = G_DF_NULL_TERM_PTR_ARRAY,
                                   .nSizeofType = sizeof(void *), .DataTypes = kTexts};
const G_DATA_TYPE *const kHalves[] = {&DT_UNSIGNED16, nullptr};
const G_DATA_TYPE DT_FUZZ_HALVES = {.pTypeId = "DT_FUZZ_HALVES", .eDataFormat = G_DF_FIXED_ARRAY, .nSizeofType = 6,
                                    .DataTypes = kHalves};
const G_DATA_TYPE *const kMembers[] = {&DT_UNSIGNED8,   &DT_PTR_TO_STRING,   &DT_FUZZ_BYTES,    &DT_FUZZ_HIDDEN,
                                       &DT_UNSIGNED64,  &DT_FUZZ_ADDRESSES,  &DT_BUFFER,        &DT_FUZZ_TEXTS,
                                       &DT_PTR_TO_WSTRING, &DT_GMSG_STATUS,  &DT_FUZZ_HALVES,   nullptr};
const G_DATA_TYPE DT_FUZZ_ALL = {.pTypeId = "DT_FUZZ_ALL", .eDataFormat = G_DF_STRUCT, .nVersion = 1,
                                 .nSizeofType = 256, .DataTypes = kMembers};

const G_DATA_TYPE *const kTypes[] = {&DT_FUZZ_ALL, &DT_PTR_TO_STRING, &DT_FUZZ_BYTES, &DT_FUZZ_TEXTS, &DT_GMSG_STATUS};
constexpr size_t kTypeCount = sizeof kTypes / sizeof kTypes[0];

// A datum of every kind, written by the descriptors themselves.
std::vector<FuzzSeed> seeds() {
  static char acName[] = "unit";
  static U8 au8Bytes[] = {1, 2, 3};
  static GMSG_ADDRESS aAddresses[2];
  GMSG_vMakeSocketAddress(&aAddresses[0], 0x0302010A, 50688);
  GMSG_vMakeSocketAddress(&aAddresses[1], 0x0402010A, 50816);
  static U8 au8Buffer[] = {9, 8};
  static char acA[] = "a";
  static char *apcTexts[] = {acA, acName, nullptr};
  static U32 au32Wide[] = {'w', 0};
  struct {
    U8 u8;
    char *pc;
    G_DYNAMIC_ARRAY daBytes;
    U8 au8Hidden[12];
    U64 u64;
    G_DYNAMIC_ARRAY daAddresses;
    G_BUFFER buffer;
    char **ppcTexts;
    U32 *pu32Wide;
    GMSG_STATUS status;
    U16 au16[3];
  } all = {7, acName, {3, au8Bytes}, {}, 5, {2, aAddresses}, {2, au8Buffer}, apcTexts, au32Wide, {3, 1, 7}, {1, 2, 3}};
  static_assert(sizeof all <= 256);
  const void *apvData[kTypeCount] = {&all, &all.pc, &all.daBytes, &all.ppcTexts, &all.status};
  std::vector<FuzzSeed> out;
  for (size_t i = 0; i < kTypeCount; ++i) {
    U8 *pu8 = nullptr;
    S32 nFree = 0, nWritten = 0;
    const S32 n = kTypes[i]->pfSerialize(apvData[i], &pu8, &nFree, &nWritten, kTypes[i]);
    if (n < 0) std::exit(1);
    FuzzSeed s = {static_cast<uint8_t>(i)};
    s.insert(s.end(), pu8, pu8 + n);
    H_MEMORY_vFree(pu8);
    out.push_back(s);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  FUZZ_vWriteSeedsIfAsked(seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const U32 u32Before = H_MEMORY_u32BlocksInUse();
  const G_DATA_TYPE *pType = kTypes[data[0] % kTypeCount];
  // The body in a block of its own size, so that a read past its end is seen.
  std::vector<U8> au8Body(data + 1, data + size);
  void *pvDatum = nullptr;
  S32 nRemaining = static_cast<S32>(au8Body.size()), nRead = 0;
  if (pType->pfDeserialize(&pvDatum, au8Body.data(), &nRemaining, &nRead, pType) >= 0) {
    U8 *pu8 = nullptr;
    S32 nFree = 0, nWritten = 0;
    if (pType->pfSerialize(pvDatum, &pu8, &nFree, &nWritten, pType) >= 0) H_MEMORY_vFree(pu8);
  }
  if (pvDatum != nullptr) pType->pfDeallocate(pvDatum, TRUE, pType);

  void *pvBlock = H_MEMORY_pvMalloc(static_cast<U32>(std::min<size_t>(size, H_MEMORY_MAX_BLOCK)));
  std::memcpy(pvBlock, data, std::min<size_t>(size, H_MEMORY_MAX_BLOCK));
  GMSG_INFO msg;
  if (GMSG_bReceiveSocketAdapter(pvBlock, static_cast<U32>(std::min<size_t>(size, H_MEMORY_MAX_BLOCK)), &msg)) {
    GMSG_bParse(&msg, &DT_FUZZ_ALL);
    GMSG_bFree(&msg);
  }
  if (H_MEMORY_u32BlocksInUse() != u32Before) __builtin_trap();  // a block kept
  return 0;
}
