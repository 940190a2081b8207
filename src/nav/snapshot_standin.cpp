// Stand-in of the navigation task's snapshot preview: no preview is ever shown unless a test says so.
#include "nav/snapshot_standin.h"

#include <atomic>

namespace {
std::atomic<BOOLEAN> s_bPreview{FALSE};
std::atomic<BOOLEAN> s_bThumbnail{FALSE};
std::atomic<U32> s_u32Closes{0};
}  // namespace

void T_NAV_vUnRegisterSnapshotPreviewLayer(void) {
  ++s_u32Closes;
  s_bPreview = FALSE;
}
BOOLEAN NAV_SNAPSHOT_bPreviewShown(void) { return s_bPreview; }
BOOLEAN NAV_SNAPSHOT_bThumbnailPreview(void) { return s_bThumbnail; }

void NAV_SNAPSHOT_STANDIN_vSet(BOOLEAN bPreview, BOOLEAN bThumbnail) {
  s_bPreview = bPreview;
  s_bThumbnail = bThumbnail;
}
U32 NAV_SNAPSHOT_STANDIN_u32TakeCloses(void) { return s_u32Closes.exchange(0); }
