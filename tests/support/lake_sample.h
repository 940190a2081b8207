// The generator's sample lake data set written below a card folder, for tests that open a lake chart: the folder's
// "Torvalin/" then opens as a real data set. Link corvan_lakegen_writer.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "lakegen_writer.h"
#include "test_paths.h"

// The sample scenario, with more lines of scenario text after it.
inline LAKEGEN_SCENARIO LAKE_SAMPLE_scenario(const std::string &more = "") {
  std::ifstream in(TEST_sourcePath("tests/lakechart/data/sample.scn"));
  std::stringstream text;
  text << in.rdbuf() << more;
  LAKEGEN_SCENARIO scenario;
  std::string error;
  EXPECT_TRUE(LAKEGEN_bParse(text.str(), &scenario, &error)) << error;
  return scenario;
}

// Writes root + "Torvalin/" (root ends in "/") from the sample scenario and the scenario lines given, under the
// chart name given (12 characters at most).
inline void LAKE_SAMPLE_vWrite(const std::string &root, const std::string &name = "SAMPLE LAKES",
                               const std::string &more = "") {
  LAKEGEN_SCENARIO scenario = LAKE_SAMPLE_scenario(more);
  scenario.name = name;
  ASSERT_TRUE(LAKEGEN_bWrite(scenario, root + "Torvalin/")) << root;
}
