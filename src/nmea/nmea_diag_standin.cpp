// Stand-in of the GPS diagnostic view's drawing: the view and its layer are registered, nothing is drawn yet.
#include "nmea/nmea_internal.h"

void T_NMEA_vDrawGPSDiagnostic(BITMAP *, WINDOW_SPECIFICATION_POINTER) {}
