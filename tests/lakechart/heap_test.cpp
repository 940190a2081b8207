#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "lakechart/cl_heap.h"
#include "lakechart/lake_services.h"

namespace {

std::vector<std::string> s_lines;

struct FatalError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void TestFatal(const char *pcFile, U32, const char *pcText) {
  throw FatalError(std::string(pcFile) + ": " + pcText);
}
void TestLog(const char *pcText) { s_lines.emplace_back(pcText); }
const LAKE_SERVICES kServices = {TestFatal, TestLog, nullptr, nullptr};

class HeapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LAKE_vSetServices(&kServices);
    s_lines.clear();
  }
  void TearDown() override {
    U8 *puc = nullptr;
    ClReleaseHeap(&puc);
    cl_heap_vFailAllocation(0);
    LAKE_vSetServices(nullptr);
  }
  bool Logged(const std::string &text) {
    return std::any_of(s_lines.begin(), s_lines.end(),
                       [&](const std::string &l) { return l.find(text) != std::string::npos; });
  }
  alignas(8) U8 block_[4096] = {};
};

TEST_F(HeapTest, SetAndReleaseFollowTheirRules) {
  EXPECT_EQ(ClSetHeap(nullptr, 64), 0);
  EXPECT_EQ(ClSetHeap(block_, 15), 0);
  ASSERT_EQ(ClSetHeap(block_, 16), 1);
  EXPECT_EQ(cl_heap_u32Bytes(), 16u);
  EXPECT_EQ(ClSetHeap(block_ + 64, 64), 0) << "a second heap is refused";
  EXPECT_EQ(cl_heap_pucBlock(), block_);
  // Two units: one request of 1 to 8 bytes fills it exactly.
  void *pv = cl_malloc(8);
  ASSERT_EQ(pv, block_ + 8);
  EXPECT_EQ(ClFreeMemorySize(), 0xFFFFFFF8u) << "unsigned, as the callers read it";
  cl_free(pv);
  EXPECT_EQ(cl_malloc(1), block_ + 8);
  U8 *pucBack = nullptr;
  std::fill(block_, block_ + 16, 0xA5);
  EXPECT_EQ(ClReleaseHeap(&pucBack), 1);
  EXPECT_EQ(pucBack, block_);
  EXPECT_EQ(block_[3], 0xA5) << "the release touches nothing in the block";
  EXPECT_EQ(cl_heap_pucBlock(), nullptr);
  EXPECT_EQ(ClReleaseHeap(&pucBack), 1);
  EXPECT_EQ(pucBack, nullptr);
}

TEST_F(HeapTest, SizesAndRefusals) {
  ASSERT_EQ(ClSetHeap(block_, 1600), 1);
  EXPECT_EQ(ClFreeMemorySize(), 1592u);
  const U32 u32Max = (200 - 1) * 8;
  EXPECT_TRUE(cl_chkmalloc(u32Max));
  EXPECT_FALSE(cl_chkmalloc(u32Max + 1));
  EXPECT_EQ(cl_malloc(u32Max + 1), nullptr);
  EXPECT_EQ(cl_malloc(0xFFFFFFFFu), nullptr);
  EXPECT_EQ(cl_malloc(0), nullptr) << "an empty card file asks for nothing";
  // Carved from the end of the block.
  U8 *puc = static_cast<U8 *>(cl_malloc(100));
  EXPECT_EQ(puc, block_ + 1600 - 14 * 8 + 8);
  EXPECT_EQ(ClFreeMemorySize(), 1592u - 14 * 8);
  // Fits the heap's size but not what is free: null and a dump, never a reset.
  EXPECT_TRUE(cl_chkmalloc(1500));
  EXPECT_EQ(cl_malloc(1500), nullptr);
  EXPECT_TRUE(Logged("Free List"));
  EXPECT_TRUE(Logged("Index:1 \tStart:"));
  EXPECT_EQ(static_cast<void *>(cl_malloc(u32Max - 14 * 8)), block_ + 8) << "the rest still one block";
  EXPECT_GE(cl_heap_u32MaxUnitsAllocated(), 200u);
}

TEST_F(HeapTest, RandomFreesMergeBackIntoOneBlock) {
  ASSERT_EQ(ClSetHeap(block_, sizeof block_), 1);
  std::mt19937 rng(130);
  std::vector<void *> blocks;
  for (int n = 0; n < 1000; ++n) {
    if (blocks.size() > 40 || (blocks.size() > 0 && rng() % 3 == 0)) {
      const size_t i = rng() % blocks.size();
      cl_free(blocks[i]);
      blocks.erase(blocks.begin() + static_cast<long>(i));
    }
    void *pv = cl_malloc(1 + rng() % 60);
    ASSERT_NE(pv, nullptr) << n;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pv) % 8, 0u);
    blocks.push_back(pv);
  }
  std::shuffle(blocks.begin(), blocks.end(), rng);
  for (void *pv : blocks) cl_free(pv);
  EXPECT_EQ(ClFreeMemorySize(), sizeof block_ - 8);
  EXPECT_EQ(cl_malloc(sizeof block_ - 8), block_ + 8) << "one free block of the whole heap";
}

TEST_F(HeapTest, FreeingAFreeBlockChangesNothing) {
  ASSERT_EQ(ClSetHeap(block_, 256), 1);
  void *pvA = cl_malloc(16);
  void *pvB = cl_malloc(16);
  cl_free(pvA);
  const U32 u32Free = ClFreeMemorySize();
  cl_free(pvA);
  EXPECT_EQ(ClFreeMemorySize(), u32Free);
  s_lines.clear();
  ClDumpFreeList();
  const auto nBlocks = std::count_if(s_lines.begin(), s_lines.end(),
                                     [](const std::string &l) { return l.rfind("Index:", 0) == 0; });
  EXPECT_EQ(nBlocks, 2) << "B, still allocated, lies between the big block and A";
  cl_free(pvB);
  EXPECT_EQ(ClFreeMemorySize(), 248u);
}

TEST_F(HeapTest, CorruptListAndMissingHeapAreFatal) {
  EXPECT_THROW(cl_malloc(8), FatalError);
  ASSERT_EQ(ClSetHeap(block_, 256), 1);
  EXPECT_THROW(cl_free(nullptr), FatalError);
  // The one free block's link broken: a null link, then one outside the heap.
  for (const U32 u32Link : {0u, 1000u}) {
    U8 *pucBack = nullptr;
    ClReleaseHeap(&pucBack);
    ASSERT_EQ(ClSetHeap(block_, 256), 1);
    // Too small for the request, so the walk follows the broken link.
    const U32 u32Size = 4;
    std::memcpy(block_, &u32Link, 4);
    std::memcpy(block_ + 4, &u32Size, 4);
    s_lines.clear();
    try {
      cl_malloc(100);
      ADD_FAILURE() << "no fatal error for link " << u32Link;
    } catch (const FatalError &e) {
      EXPECT_EQ(std::string(e.what()).rfind("ClMalloc.c: ", 0), 0u);
      EXPECT_NE(std::string(e.what()).find(u32Link == 0 ? "null ptr in free list" : "invalid ptr free list"),
                std::string::npos);
    }
    EXPECT_TRUE(Logged(u32Link == 0 ? "Free list pointer is NULL" : "Free list pointer is INVALID")) << u32Link;
    EXPECT_TRUE(Logged("Heap Size: 32 units\t256 bytes"));
  }
}

TEST_F(HeapTest, TheFailureHookFailsTheKthAllocation) {
  ASSERT_EQ(ClSetHeap(block_, 256), 1);
  cl_heap_vFailAllocation(2);
  EXPECT_NE(cl_malloc(8), nullptr);
  EXPECT_EQ(cl_malloc(8), nullptr);
  EXPECT_NE(cl_malloc(8), nullptr);
}

}  // namespace
