// The terrain dataset library: what the 3-D chart's tile display uses of it.
#pragma once

// Releases a tile's loaded data: 1 when it is no longer loaded, 0 when a stage is still loading.
int ReleaseTile(int n);
