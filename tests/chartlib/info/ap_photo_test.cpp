// Aerial-photo directory: overlap and level tests, the view walks with groups, listing, the card seam.
#include "chartlib/info/ap_photo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <tuple>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chart_files.h"
#include "chart_writer.h"

namespace chart_fixture {
namespace {

constexpr int kSlot = 3;

AP_VIEW_CORNERS View(SINT x1, SINT y1, SINT x2, SINT y2) { return {{x1, y1}, {x2, y2}}; }

PhotoEntry Photo(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string path) {
  PhotoEntry p;
  p.x1 = x1;
  p.y1 = y1;
  p.x2 = x2;
  p.y2 = y2;
  p.path = std::move(path);
  return p;
}

std::string Path(const AP_TOPDOWN_INFO &i) { return reinterpret_cast<const char *>(i.ucFilePath); }

struct Photos : ::testing::Test {
  ChartFiles files;
  AP_SECTIONCONTEXT cursor{0xABCD, 77};
  std::unique_ptr<AP_TOPDOWN_INFO_PHOTOS> photos = std::make_unique<AP_TOPDOWN_INFO_PHOTOS>();
  void Open(const PhotoDirectoryWriter &w) { files.OpenImage(kSlot, w.Data()); }
};

TEST(PhotoOverlap, ViewAgainstBox) {
  struct Case {
    SLONG x1, y1, x2, y2;
    SINT want;
  };
  const Case cases[] = {
      {20, 20, 30, 30, 2},      // inside
      {-10, -10, 200, 200, 1},  // around: corners on opposite sides
      {50, 50, 150, 150, 1},    // overlapping
      {100, 0, 120, 50, 1},     // touching the right edge
      {101, 0, 120, 50, 0},     // right of it
      {0, 150, 100, 160, 0},    // above
  };
  for (const Case &c : cases)
    EXPECT_EQ(ap_CheckBoundingBoxesInMeters(c.x1, c.y1, c.x2, c.y2, 0, 0, 100, 100), c.want) << c.x1 << "," << c.y1;
  // A view across the meridian whose corners both lie right of the box still overlaps it.
  EXPECT_EQ(ap_CheckBoundingBoxesInMeters(200, 0, 150, 50, 0, 0, 100, 100), 1);
}

TEST(PhotoOverlap, ScaleLevels) {
  for (auto [scale, level] : {std::pair{1.0, 3}, {2.0, 4}, {0.5, 2}, {0.25, 1}, {3.9, 5}}) {
    BOOL valid = 0;
    EXPECT_EQ(ap_ScaleLevel(scale, &valid), level) << scale;
    EXPECT_TRUE(valid);
  }
  for (double bad : {0.0, -1.0, std::nan("")}) {
    BOOL valid = 1;
    ap_ScaleLevel(bad, &valid);
    EXPECT_FALSE(valid) << bad;
  }
}

TEST_F(Photos, ViewQualifiesByEitherTestAndTouchingEdges) {
  PhotoDirectoryWriter w;
  w.Photo(Photo(0, 0, 1000, 1000, "around.jpg"));    // the view lies inside
  w.Photo(Photo(120, 120, 130, 130, "inside.jpg"));  // lies inside the view
  w.Photo(Photo(200, 0, 300, 100, "touch.jpg"));     // touches its right edge
  w.Photo(Photo(201, 0, 300, 100, "apart.jpg"));
  w.End();
  Open(w);
  ASSERT_EQ(ap_GetTopdownPhotosInfoInView(kSlot, 1, View(100, 100, 200, 200), &cursor, photos.get()), CL_SUCCESS);
  ASSERT_EQ(photos->iNoOfPhotos, 3);
  EXPECT_EQ(Path(photos->sAp_TopDown_Info[0]), "around.jpg");
  EXPECT_EQ(Path(photos->sAp_TopDown_Info[1]), "inside.jpg");
  EXPECT_EQ(Path(photos->sAp_TopDown_Info[2]), "touch.jpg");
  EXPECT_EQ(cursor.usNextEntryIndex, 3);
}

TEST_F(Photos, TwelvePhotosComeTenThenTwo) {
  PhotoDirectoryWriter w;
  for (int i = 0; i < 12; ++i) {
    PhotoEntry p = Photo(0, 0, 100, 100, "p" + std::to_string(i) + ".jpg");
    p.blocks = static_cast<uint8_t>(i % 3);
    p.xResolution = 10 + i;
    p.upper = 9;
    p.lower = 1;
    w.Photo(p);
  }
  const uint32_t end = w.End();
  Open(w);
  const AP_VIEW_CORNERS v = View(10, 10, 20, 20);
  EXPECT_EQ(ap_GetTopdownPhotosInfoInView(kSlot, 1, v, &cursor, photos.get()), AP_WARN_CALL_AGAIN);
  EXPECT_EQ(photos->iNoOfPhotos, 10);
  const AP_TOPDOWN_INFO &p9 = photos->sAp_TopDown_Info[9];
  EXPECT_EQ(Path(p9), "p9.jpg");
  EXPECT_EQ(p9.usXResolution, 19u);
  EXPECT_EQ(p9.usUpperRange, 9u);
  EXPECT_EQ(p9.usLowerRange, 1u);
  EXPECT_EQ(p9.sAreaCovered.sUpperRight.ilongitude, 100);
  EXPECT_EQ(ap_GetTopdownPhotosInfoInView(kSlot, 0, v, &cursor, photos.get()), CL_SUCCESS);
  EXPECT_EQ(photos->iNoOfPhotos, 2);
  EXPECT_EQ(Path(photos->sAp_TopDown_Info[1]), "p11.jpg");
  EXPECT_EQ(cursor.usNextEntryAddress, end);
  EXPECT_EQ(cursor.usNextEntryIndex, 12);
  // Nothing qualifies: no photographs since the first call.
  EXPECT_EQ(ap_GetTopdownPhotosInfoInView(kSlot, 1, View(500, 500, 600, 600), &cursor, photos.get()),
            AP_WARN_NO_PHOTOS);
  EXPECT_EQ(photos->iNoOfPhotos, 0);
}

TEST_F(Photos, PathLengthFollowsTheBlocks) {
  PhotoDirectoryWriter w;
  PhotoEntry p = Photo(0, 0, 10, 10, "dir/two.jpg");
  p.blocks = 2;
  const uint32_t at = w.Photo(p);
  w.End();
  Open(w);
  EXPECT_EQ(w.Data()[at + 4 + 85], p.path.size());
  ASSERT_EQ(ap_GetAllTopDownHandles(kSlot, 100, 1, &cursor, photos.get()), CL_SUCCESS);
  EXPECT_EQ(Path(photos->sAp_TopDown_Info[0]), "dir/two.jpg");
}

TEST_F(Photos, BestVariantsTestTheScaleLevel) {
  PhotoDirectoryWriter w;
  for (auto [lower, upper, name] : {std::tuple{1, 2, "low"}, {3, 3, "three"}, {4, 9, "high"}}) {
    PhotoEntry p = Photo(0, 0, 100, 100, name);
    p.lower = lower;
    p.upper = upper;
    w.Photo(p);
  }
  w.End();
  Open(w);
  for (auto [scale, name] : {std::pair{1.0, "three"}, {2.0, "high"}, {0.5, "low"}}) {
    ASSERT_EQ(ap_GetBestTopdownPhotosInfoInView(kSlot, 1, scale, View(0, 0, 10, 10), &cursor, photos.get()),
              CL_SUCCESS);
    ASSERT_EQ(photos->iNoOfPhotos, 1);
    EXPECT_EQ(Path(photos->sAp_TopDown_Info[0]), name);
  }
  EXPECT_EQ(ap_GetBestTopdownPhotosInfoInView(kSlot, 1, 0.0, View(0, 0, 10, 10), &cursor, photos.get()),
            AP_WARN_NO_PHOTOS);
}

TEST_F(Photos, GroupsAreEnteredOrSkippedAndABackwardSkipEndsTheWalk) {
  PhotoDirectoryWriter w;
  const uint32_t far = w.Group(5000, 5000, 6000, 6000);
  w.Photo(Photo(5000, 5000, 6000, 6000, "far.jpg"));
  w.PatchSkip(far, w.Here());
  const uint32_t near = w.Group(0, 0, 100, 100);
  w.Photo(Photo(0, 0, 100, 100, "near.jpg"));
  w.PatchSkip(near, w.Here());
  const uint32_t loop = w.Group(7000, 7000, 8000, 8000);
  w.PatchSkip(loop, far);  // points back
  w.Photo(Photo(0, 0, 100, 100, "after.jpg"));
  w.End();
  Open(w);
  EXPECT_EQ(ap_GetTopdownPhotosInfoInView(kSlot, 1, View(10, 10, 20, 20), &cursor, photos.get()), CL_SUCCESS);
  ASSERT_EQ(photos->iNoOfPhotos, 1);
  EXPECT_EQ(Path(photos->sAp_TopDown_Info[0]), "near.jpg");
  EXPECT_EQ(cursor.usNextEntryAddress, loop);
  // Listing enters every group.
  EXPECT_EQ(ap_GetAllTopDownHandles(kSlot, 100, 1, &cursor, photos.get()), CL_SUCCESS);
  EXPECT_EQ(photos->iNoOfPhotos, 3);
  EXPECT_EQ(ap_GetAllTopDownHandles(kSlot, 2, 1, &cursor, photos.get()), CL_SUCCESS);
  EXPECT_EQ(photos->iNoOfPhotos, 2);
}

TEST_F(Photos, InDeviceVariantsSkipPhotosMissingFromTheCard) {
  const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "ap_card";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "DARAVAZO/CHARTS/TOPDOWN/sub");
  std::ofstream(root / "DARAVAZO/CHARTS/TOPDOWN/sub/here.jpg") << "x";
  PhotoDirectoryWriter w;
  w.Photo(Photo(0, 0, 100, 100, "sub/gone.jpg"));
  w.Photo(Photo(0, 0, 100, 100, "sub/here.jpg"));
  w.End();
  Open(w);
  files.SetCardRoot(kSlot, root.string());
  EXPECT_EQ(ap_GetTopdownPhotosInfoInViewInDevice(kSlot, 1, View(0, 0, 10, 10), &cursor, photos.get()), CL_SUCCESS);
  ASSERT_EQ(photos->iNoOfPhotos, 1);
  EXPECT_EQ(Path(photos->sAp_TopDown_Info[0]), "sub/here.jpg");
  EXPECT_EQ(ap_GetBestTopdownPhotosInfoInViewInDevice(kSlot, 1, 1.0, View(0, 0, 10, 10), &cursor, photos.get()),
            CL_SUCCESS);
  EXPECT_EQ(photos->iNoOfPhotos, 1);
  EXPECT_EQ(ap_GetTopDownHandlesInDevice(kSlot, 10, 1, &cursor, photos.get()), CL_SUCCESS);
  EXPECT_EQ(photos->iNoOfPhotos, 1);
  std::filesystem::remove_all(root);
}

TEST_F(Photos, MarkerDirectoryAndForeignRecordsFail) {
  PhotoDirectoryWriter unmarked(false);
  unmarked.End();
  Open(unmarked);
  EXPECT_EQ(ap_ChartPresence(kSlot), AP_WARN_NO_MARKER);
  AP_CHART_INFO info{};
  EXPECT_EQ(ap_ChartInfo(kSlot, &info), AP_WARN_NO_MARKER);

  PhotoDirectoryWriter noDirectory(true, 5);
  noDirectory.End();
  Open(noDirectory);
  EXPECT_EQ(ap_ChartPresence(kSlot), CL_SUCCESS);
  EXPECT_EQ(ap_GetTopdownPhotosInfoInView(kSlot, 1, View(0, 0, 1, 1), &cursor, photos.get()), AP_ERR_RECORD);
  EXPECT_EQ(cursor.usNextEntryAddress, 0xABCDu);  // unchanged
  EXPECT_EQ(cursor.usNextEntryIndex, 77);

  PhotoDirectoryWriter foreign;
  foreign.Photo(Photo(0, 0, 10, 10, "kept.jpg"));
  foreign.Other(20);
  foreign.End();
  Open(foreign);
  EXPECT_EQ(ap_GetTopdownPhotosInfoInView(kSlot, 1, View(0, 0, 1, 1), &cursor, photos.get()), AP_ERR_RECORD);
  EXPECT_EQ(photos->iNoOfPhotos, 1);  // what was listed stays
  EXPECT_EQ(cursor.usNextEntryIndex, 77);
  EXPECT_EQ(ap_GetAllTopDownHandles(kSlot, 10, 1, &cursor, photos.get()), CL_SUCCESS);  // passed over
}

TEST_F(Photos, ChartInfoCopiesTheFixedFields) {
  PhotoDirectoryWriter w;
  w.End();
  Open(w);
  AP_CHART_INFO info{};
  ASSERT_EQ(ap_ChartInfo(kSlot, &info), CL_SUCCESS);
  EXPECT_EQ(info.ucFields[0], 4);
  EXPECT_EQ(info.ucFields[125], 129);
  PhotoDirectoryWriter shortId(true, 4, 129);
  shortId.End();
  Open(shortId);
  EXPECT_EQ(ap_ChartInfo(kSlot, &info), AP_ERR_SHORT_ID_RECORD);
}

}  // namespace
}  // namespace chart_fixture
