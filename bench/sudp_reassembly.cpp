// Segmented multicast: the receiver's reassembly of 1 KiB and 200 KiB messages from their 1,040-byte
// datagrams (header checks, one bit per part, the payload copied into the message buffer, the buffer taken
// from the allocator and handed on), against a plain memcpy of the same payload bytes into a buffer of the
// same size in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "kernel/memory.h"
#include "net/sudp.h"

namespace {

std::vector<std::vector<U8>> datagrams(U32 u32Length) {
  std::vector<U8> m(u32Length);
  for (U32 i = 0; i < u32Length; ++i) m[i] = static_cast<U8>(i * 7);
  std::vector<std::vector<U8>> parts;
  for (U32 p = 0; p * SUDP_PAYLOAD_SIZE < u32Length; ++p) {
    U8 au8[SUDP_DATAGRAM_SIZE];
    T_SUDP_OUT_vMakePart(au8, 1, p, m.data(), u32Length);
    parts.emplace_back(au8, au8 + sizeof au8);
  }
  return parts;
}

void BM_Reassembly(benchmark::State &state) {
  const U32 u32Length = static_cast<U32>(state.range(0));
  const std::vector<std::vector<U8>> parts = datagrams(u32Length);
  sudpReceiverContextType slot{};
  slot.readSocket = -1;
  T_SUDP_IN_vInitializeSlot(&slot);
  slot.isMultiPacket = 1;
  for (auto _ : state) {
    U8 *pu8Message = nullptr;
    U32 u32Got = 0;
    for (const std::vector<U8> &d : parts) {
      pu8Message = T_SUDP_IN_pu8TakePart(&slot, d.data(), SUDP_DATAGRAM_SIZE, &u32Got);
    }
    if (pu8Message == nullptr || u32Got != u32Length) {
      state.SkipWithError("no whole message");
      break;
    }
    benchmark::DoNotOptimize(pu8Message[u32Length - 1]);
    H_MEMORY_vFree(pu8Message);
  }
  T_SUDP_IN_vInitializeSlot(&slot);
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * u32Length);
}

void BM_Memcpy(benchmark::State &state) {
  const U32 u32Length = static_cast<U32>(state.range(0));
  const std::vector<std::vector<U8>> parts = datagrams(u32Length);
  std::vector<U8> out(parts.size() * SUDP_PAYLOAD_SIZE);
  for (auto _ : state) {
    for (size_t p = 0; p < parts.size(); ++p) {
      std::memcpy(&out[p * SUDP_PAYLOAD_SIZE], parts[p].data() + SUDP_HEADER_SIZE, SUDP_PAYLOAD_SIZE);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * u32Length);
}

BENCHMARK(BM_Reassembly)->Arg(1024)->Arg(200 * 1024);
BENCHMARK(BM_Memcpy)->Arg(1024)->Arg(200 * 1024);

}  // namespace
