// The busy notice, the formatting notice and the tracking-memory warning: centred message boxes in the 11 x 14
// font.
#include "nav/nav_notices.h"

#include <atomic>

#include "draw/fonts.h"
#include "kernel/tick.h"
#include "draw/string.h"
#include "ui/menu/dialog.h"

const ARRAY_OF_STRING_PTRS Format_Wait_Warning = SAME22("Formatting. This may take a while. Unit will reboot when complete.");
const ARRAY_OF_STRING_PTRS TrackMemoryWarning =
    SAME22("The track will record for 10 more minutes before being full. Save the track and create a new one or "
           "adjust the track point interval to avoid overwriting data.");

const ARRAY_OF_STRING_PTRS Processing_wait = SAME22("Processing tracks, waypoints and routes. Please wait...");

namespace {
std::atomic<BOOLEAN> s_bProcessingData{FALSE};

void notice(BITMAP *pBitmap, const char *pcText, U32 u32Width) {
  // The dialog's centring leaves the left 160 pixels to the readout column; a box wider than the rest would run
  // off the right edge with its text, so it is centred on the whole bitmap instead.
  const bool bWide = u32Width + 160 > static_cast<U32>(pBitmap->pixels_wide);
  U_DIALOG_vDrawDialog(pBitmap, pcText, std_11x14_font_def_ptr, 2, static_cast<U16>(u32Width), nullptr, nullptr,
                       JUSTIFICATION_CENTER, bWide ? JUSTIFICATION_SCREEN_CENTER : JUSTIFICATION_CENTER);
}
}  // namespace

void T_NAV_vBusyFormatNoticeDisplay(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  notice(pBitmap, Format_Wait_Warning[nCurrentLanguage()], 533);
}

void T_NAV_vTrackMemoryWarning(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  const char *pcText = TrackMemoryWarning[nCurrentLanguage()];
  const U32 u32Wide = static_cast<U32>(pBitmap->pixels_wide);
  U32 u32Width = G_STRING_u32GetWidth(std_11x14_font_def_ptr, pcText) + 14;
  if (u32Width >= u32Wide) u32Width = u32Wide - 2;
  notice(pBitmap, pcText, u32Width);
}

void T_NAV_vBusyNoticeDisplay(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  notice(pBitmap, Processing_wait[nCurrentLanguage()], 400);
}

void T_NAV_vStartBusy(void) {
  s_bProcessingData = TRUE;
  U_VIEW_bRegisterLayer(T_NAV_vBusyNoticeDisplay, NOTE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr, nullptr);
  T_VIEW_vRequestExpeditedViewUpdate();
  // The notice is on the screen before the caller's work holds the data.
  L_CLOCK_Sleep(1000);
}

void T_NAV_vStopBusy(void) {
  s_bProcessingData = FALSE;
  U_VIEW_bUnRegisterLayer(NOTE_LAYER);
}

BOOLEAN T_NAV_bProcessingData(void) { return s_bProcessingData; }
