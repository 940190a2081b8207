// A lent heap, the library's services routed to the test, and a scratch folder for generated data sets.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "test_paths.h"
#include "lakechart/cl_heap.h"
#include "lakechart/dataset/lake_files.h"
#include "lakechart/lake_services.h"
#include "lakegen_writer.h"

struct LakeFatalError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class LakeFixture : public ::testing::Test {
 protected:
  static std::vector<std::string> &Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  static void Fatal(const char *pcFile, U32, const char *pcText) {
    throw LakeFatalError(std::string(pcFile) + ": " + pcText);
  }
  static void Log(const char *pcText) { Lines().emplace_back(pcText); }

  void SetUp() override {
    static const LAKE_SERVICES services = {Fatal, Log, nullptr, nullptr};
    LAKE_vSetServices(&services);
    Lines().clear();
    heap_.assign(4 << 20, 0);
    ASSERT_EQ(ClSetHeap(heap_.data(), static_cast<U32>(heap_.size())), 1);
    u32FreeAtStart_ = ClFreeMemorySize();
    READ_BUFFER_SIZE = 1048576;
    MAXBUFFEREDIMAGETILES = 0;
    root_ = std::filesystem::temp_directory_path() /
            ("lakechart_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  void TearDown() override {
    TRQToQVClose();
    U8 *puc = nullptr;
    ClReleaseHeap(&puc);
    cl_heap_vFailAllocation(0);
    LAKE_vSetServices(nullptr);
    std::filesystem::remove_all(root_);
  }
  // The folder a scenario is written to, ending in "/".
  std::string Write(const LAKEGEN_SCENARIO &s, const std::string &name = "Torvalin") {
    const std::string folder = (root_ / name).string() + "/";
    EXPECT_TRUE(LAKEGEN_bWrite(s, folder));
    return folder;
  }
  // The root of the committed sample, or of the scenario written below the scratch folder.
  std::string SampleRoot(const LAKEGEN_SCENARIO *pScenario) {
    if (pScenario == nullptr) return CORVAN_TEST_DATA + "/sample/";
    const std::string root = root_.string() + "/";
    EXPECT_TRUE(LAKEGEN_bWrite(*pScenario, root + "Torvalin/"));
    return root;
  }
  static LAKEGEN_SCENARIO Sample() {
    LAKEGEN_SCENARIO s;
    s.zone = 15;
    s.name = "SAMPLE LAKES";
    const double mpp[] = {64, 32, 16, 8, 4, 2, 1, 0.5, 0.25};
    for (int i = 0; i < 9; ++i) {
      LAKEGEN_LEVEL l;
      l.id = i;
      l.width = l.height = static_cast<int32_t>(256 * mpp[i]);
      l.cols = l.rows = 2;
      l.minX = 490000;
      l.minY = 4980000;
      l.maxX = l.minX + 2 * l.width;
      l.maxY = l.minY + 2 * l.height;
      l.metresPerPixel = mpp[i];
      l.aFile = i != 0;
      s.levels.push_back(l);
    }
    return s;
  }
  bool Logged(const std::string &text) const {
    return std::any_of(Lines().begin(), Lines().end(),
                       [&](const std::string &l) { return l.find(text) != std::string::npos; });
  }

  std::vector<U8> heap_;
  U32 u32FreeAtStart_ = 0;
  std::filesystem::path root_;
};
