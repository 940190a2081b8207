// The screen snapshot that belongs to the waypoint under the cursor: its thumbnail in a box beside the
// waypoint, and on request the whole picture over the view until the next navigation key or view change.
#pragma once
#include "corvan/types.h"
#include "draw/bitmap.h"
#include "view/view.h"

// Layer 209: the thumbnail box with its leader to the waypoint.
void T_NAV_vDrawPreviewThumbnail(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// "View Snapshot": asks for the picture and shows it on layer 298 (good click), or refuses (bad click).
void T_NAV_vViewSnapshot(void);
// Layer 298: the picture and its border.
void T_NAV_vRenderViewSnapshot(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// Closes the picture: its layer goes, its frame-buffer page is returned and its header freed.
void T_NAV_vUnRegisterSnapshotPreviewLayer(void);

// The picture is shown / the cursor waypoint has a snapshot thumbnail.
BOOLEAN NAV_SNAPSHOT_bPreviewShown(void);
BOOLEAN NAV_SNAPSHOT_bThumbnailPreview(void);
// For the chart overlay: a thumbnail was chosen for the cursor waypoint; its layer still has to be registered
// (taken once).
BOOLEAN NAV_SNAPSHOT_bThumbnailChosen(void);
BOOLEAN NAV_SNAPSHOT_bTakeRegisterThumbnailLayer(void);

// Tests: the picture as "View Snapshot" leaves it once the card task has loaded it (a full-screen bitmap).
void NAV_SNAPSHOT_vShowPictureForTest(BITMAP *pPicture);
