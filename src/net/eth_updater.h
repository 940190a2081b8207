// The updater task (task 63, mailbox 66 under 'TEUD'): finds update files for the unit network's accessories on
// the memory cards and serves them: the NMEA 2000 gateway fetches its file over TCP 50001 after finding this
// unit's offer by service discovery; the autopilot's remote and controller are asked through the autopilot link
// and fetch theirs over TCP 50945 in 512-byte chunks. An older file than the accessory's is sent only after
// the user says Yes; the question and the progress are shown on layer 293.
#pragma once
#include "corvan/types.h"
#include "view/view.h"

typedef enum : U32 { NO_UPDATE = 0, NMEA2K = 1, VN2R = 2, VN2C = 3, END_UPDATES = 4 } ETH_UPDATE_TYPE;
typedef enum : U32 {
  SEARCHING = 1,
  QUERYING = 2,
  UPDATING = 3,
  FINISHED_UPDATING = 4,
  ERROR_UPDATING = 5,
} ETH_UPDATE_STATE;

void T_ETH_UPDATER_vMain(void);

// The version of the accessory whose display name (current language, first 30 characters) is pName; 0 when none
// matches. Any task may call it.
U32 T_ETH_UPDATER_u32GetClientVersion(const char *pName);

void T_ETH_UPDATER_vDrawStatus(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
