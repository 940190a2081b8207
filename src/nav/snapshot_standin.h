// Stand-in declaration of the navigation task's snapshot preview, until the navigation task exists.
#pragma once
#include "corvan/types.h"

// Removes the snapshot preview layer when it is shown.
void T_NAV_vUnRegisterSnapshotPreviewLayer(void);
// The full snapshot picture / the thumbnail of the cursor waypoint's snapshot is shown: never yet, unless a
// test says so.
BOOLEAN NAV_SNAPSHOT_bPreviewShown(void);
BOOLEAN NAV_SNAPSHOT_bThumbnailPreview(void);

// Tests: what is shown; the closes asked for so far, taken.
void NAV_SNAPSHOT_STANDIN_vSet(BOOLEAN bPreview, BOOLEAN bThumbnail);
U32 NAV_SNAPSHOT_STANDIN_u32TakeCloses(void);
