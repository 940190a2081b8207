// Tracks: the current track and the stored ones, in five styles (breadcrumbs, short dashes, thin line, wide line,
// coloured by depth), broken at gaps.
#pragma once
#include "corvan/types.h"
#include "nav/nav_view_info.h"
#include "navdata/records/nav_records.h"

void T_NAV_vRenderTrack(TRACK *pTrack, NAV_VIEW_INFO *pNVI, BOOLEAN bCurrentTrack, U32 u32Style, U32 u32Color,
                        BOOLEAN bRadar);
// Every visible stored track near the view, each loaded, drawn and released before the next.
void T_NAV_vRenderSavedTracks(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
// The colour-by-depth shade (RGB565) of a depth in hundredths of a metre for a range in metres and a palette.
COLOR NAV_TRACK_DRAW_colDepthShade(U32 u32DepthCm, float fRangeMetres, U32 u32Palette);
// Tests: the calls of T_NAV_vRenderSavedTracks since the last take.
U32 NAV_TRACK_DRAW_u32TakeSavedTrackPasses(void);
