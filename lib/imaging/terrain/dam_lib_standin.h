// Stand-in of the terrain library until it is built: the calls it received, for tests.
#pragma once
#include <vector>

// Every tile index handed to ReleaseTile so far, in order.
const std::vector<int> &DAM_STANDIN_ReleasedTiles(void);
void DAM_STANDIN_ClearReleasedTiles(void);
