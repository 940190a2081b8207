// The class names and the status body's descriptor.
#include "net/gmsg_id.h"

const char *const s_cServiceClass[SERVICE_CLASS_COUNT] = {
    "Default", "System", "Service", "Database", "Serial",       "Sonar", "Xsonar", "Nmea",   "Gps",     "Ais",
    "Compass", "Autopilot", "Chart", "Nav",    "Twr",          "Radar", "Weather", "Log",   "Socketserver",
    "Video",   "Pane",   "Test",    "QVNmea",   "QVTemp",       "QVSonar", "QVAlarm", "QVNav", "QVMCast", "Vantrel"};

namespace {
const G_DATA_TYPE *const s_apStatusMembers[] = {&DT_UNSIGNED32, &DT_UNSIGNED32, &DT_UNSIGNED64, nullptr};
}
const G_DATA_TYPE DT_GMSG_STATUS = {.pTypeId = "DT_GMSG_STATUS",
                                    .eDataFormat = G_DF_STRUCT,
                                    .nVersion = 1,
                                    .nSizeofType = sizeof(GMSG_STATUS),
                                    .DataTypes = s_apStatusMembers};
