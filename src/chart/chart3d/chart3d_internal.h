// State of the 3-D chart task shared between its files (task, view services, layer).
#pragma once
#include <atomic>

#include "chart/chart3d/chart3d.h"

namespace chart3d {

constexpr int kMaxDatasets = 64;
constexpr int kMaxDatasetTiles = 16384;
constexpr int kMaxVisibleTiles = 64;

// Flags the layer reads in the view task while the 3-D task writes them.
extern std::atomic<BOOLEAN> s_b3DDataAvailable;
extern std::atomic<BOOLEAN> s_bActiveBufferValid;
extern BOOLEAN s_bReload;
extern NAV_VIEW_INFO s_ActiveNVI;
extern tsDisplay s_ActiveDisplay;

// The clip factors' remembered window width and eye offset.
void vForgetClipFactors(void);

}  // namespace chart3d
