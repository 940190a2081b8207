// Stand-in of the contour following's look at each decoded tile until it is written: tiles pass unchanged.
#include "lakechart/lake_tiles.h"

void ProcessVantrelCrossingPoints(ImageTile *, void *) {}
