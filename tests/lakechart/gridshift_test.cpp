// The optional grid shift: cells of "LLTRAN.txt" found by truncation, the affine map of a cell, the kept cell, and
// files or points that leave the point unchanged.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "lake_fixture.h"
#include "lakechart/geo/lake_gridshift.h"

namespace {

class LakeGridShift : public LakeFixture {
 protected:
  void SetUp() override {
    LakeFixture::SetUp();
    folder_ = (root_ / "Torvalin").string() + "/";
    std::filesystem::create_directories(folder_);
    std::snprintf(TRQPath, sizeof TRQPath, "%s", folder_.c_str());
    LAKE_vForgetGridShiftCell();
  }
  // Two by two cells of 1,000 m from (500000, 4000000), records of 120 bytes; cell 2 (column 0, row 1) is garbage.
  void WriteFile() {
    std::string s = "2 120 1000 1000 500000 4000000";
    s.resize(100, ' ');
    const char *apcCells[4] = {
        // x min, y min, x max, y max, base, A1 B1 C1, A2 B2 C2, unused: 5 m east, 3 m south.
        "500000 4000000 501000 4001000 500000 4000000 500005 1 0 3999997 1 0 0",
        // Distinct coefficients, so that B2 and C2 cannot be swapped unseen.
        "501000 4000000 502000 4001000 501000 4000000 501000 2 0.5 4000000 1 0.25 0",
        "not numbers at all",
        "501000 4001000 502000 4002000 501000 4001000 501000 1 0 4001000 1 0 0",
    };
    for (const char *pc : apcCells) {
      std::string record = std::string("C ") + pc;
      record.resize(120, ' ');
      s += record;
    }
    std::ofstream(folder_ + "LLTRAN.txt", std::ios::binary) << s;
  }
  std::string folder_;
};

TEST_F(LakeGridShift, CellsShiftKeepAndLeaveAlone) {
  struct Case {
    const char *pcWhat;
    bool bFile;
    BOOLEAN bReload;
    DPOINT in, out;
  };
  const Case aCases[] = {
      {"no cell kept yet, no reload", true, FALSE, {500100, 4000100}, {500100, 4000100}},
      {"missing file", false, TRUE, {500100, 4000100}, {500100, 4000100}},
      {"first cell read", true, TRUE, {500100, 4000100}, {500105, 4000097}},
      {"kept cell serves without the file", false, FALSE, {500900, 4000900}, {500905, 4000897}},
      {"rectangle edges are inside", false, FALSE, {501000, 4001000}, {501005, 4000997}},
      {"another cell with the file gone", false, FALSE, {501100, 4000200}, {501100, 4000200}},
      {"another cell read", true, FALSE, {501100, 4000200}, {501300, 4000225}},
      // Truncation toward zero puts a point half a cell west of the grid in column 0, outside its rectangle.
      {"west of the grid", true, TRUE, {499500, 4000100}, {499500, 4000100}},
      {"outside the file's cells", true, TRUE, {509000, 4000100}, {509000, 4000100}},
      {"a record that does not read", true, TRUE, {500100, 4001100}, {500100, 4001100}},
      {"the last row past the file's end", true, TRUE, {501500, 4002500}, {501500, 4002500}},
  };
  for (const Case &c : aCases) {
    SCOPED_TRACE(c.pcWhat);
    if (c.bFile) {
      WriteFile();
    } else {
      std::filesystem::remove(folder_ + "LLTRAN.txt");
    }
    DPOINT pt = c.in;
    ConvertUTMtoLatLon_grid(&pt, c.bReload);
    EXPECT_DOUBLE_EQ(pt.x, c.out.x);
    EXPECT_DOUBLE_EQ(pt.y, c.out.y);
  }
  EXPECT_EQ(ClFreeMemorySize(), u32FreeAtStart_);  // every record buffer went back
  bool bLogged = false;
  for (const std::string &sLine : Lines()) bLogged = bLogged || sLine.find("does not read") != std::string::npos;
  EXPECT_TRUE(bLogged);
}

TEST_F(LakeGridShift, AClosedDataSetKeepsNoCellAndABadHeaderShiftsNothing) {
  WriteFile();
  DPOINT pt{500100, 4000100};
  ConvertUTMtoLatLon_grid(&pt, TRUE);
  EXPECT_DOUBLE_EQ(pt.x, 500105);
  TRQToQVClose();
  pt = {500100, 4000100};
  ConvertUTMtoLatLon_grid(&pt, FALSE);
  EXPECT_DOUBLE_EQ(pt.x, 500100);
  for (const char *pcHeader : {"", "2 120", "0 120 1000 1000 500000 4000000", "2 120 0 1000 500000 4000000"}) {
    SCOPED_TRACE(pcHeader);
    std::string s = pcHeader;
    s.resize(100, ' ');
    std::ofstream(folder_ + "LLTRAN.txt", std::ios::binary) << s;
    pt = {500100, 4000100};
    ConvertUTMtoLatLon_grid(&pt, TRUE);
    EXPECT_DOUBLE_EQ(pt.x, 500100);
    EXPECT_DOUBLE_EQ(pt.y, 4000100);
  }
}

}  // namespace
