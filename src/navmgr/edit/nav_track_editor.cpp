#include "navmgr/edit/nav_track_editor.h"

#include <cstdio>
#include <cstring>

#include "nav/wendrix/nav_wendrix_cursor.h"
#include "autopilot/vantrel_request.h"
#include "chartlib/nav/nv_navig.h"
#include "kernel/kernel_defs.h"
#include "kernel/log.h"
#include "kernel/memory.h"
#include "kernel/sema.h"
#include "nav/alarm/nav_alarm.h"
#include "nav/alarm/nav_save_note.h"
#include <string>
#include <vector>
#include "nav/cursor/nav_cursor_menus.h"
#include "nav/cursor/nav_cursor_state.h"
#include "nav/cursor/nav_target_grid.h"
#include "nav/conf/nav_conf.h"
#include "nav/whole/nav_whole.h"
#include "nav/keys/nav_key_registration.h"
#include "nav/menus/nav_menus.h"
#include "nav/nav_simulator.h"
#include "nav/network/nav_network.h"
#include "nav/route/nav_route.h"
#include "navdata/records/nav_records.h"
#include "nav/nav_update.h"
#include "nav/track_ops.h"
#include "navdata/peers/nav_peers.h"
#include "net/net_messages.h"
#include "settings/language.h"
#include "view/view.h"
#include "nav/nav_notices.h"
#include "nav/snapshot/nav_snapshot.h"
#include "nav/nav_task.h"
#include "nav/wendrix/nav_wendrix_cursor.h"
#include "navdata/files/nav_nvram.h"
#include "navdata/groups/nav_group_links.h"
#include "navdata/groups/nav_group_tree.h"
#include "navdata/paths/nav_wendrix.h"
#include "navdata/tracks/nav_tracks.h"
#include "navmgr/edit/nav_route_editor.h"
#include "ui/keys/keyboard.h"

namespace {

const ARRAY_OF_STRING_PTRS kName = SAME22("Name"), kVisible = SAME22("Visible"), kStyle = SAME22("Style"),
                           kColor = SAME22("Color"), kSave = SAME22("Save");
const ARRAY_OF_STRING_PTRS Edit_Track = SAME22("Edit Track");
const ARRAY_OF_STRING_PTRS Save_As_Track = SAME22("Save as Track");
const ARRAY_OF_STRING_PTRS Edit_Wendrix = SAME22("Edit Wendrix");
const ARRAY_OF_STRING_PTRS Trackpoints = SAME22("Trackpoints");
const ARRAY_OF_STRING_PTRS Wendrix_Points = SAME22("Wendrix Points");
const ARRAY_OF_STRING_PTRS Edit_Canceled_By_Nav = SAME22("The selected data is in use and cannot be edited");
const ARRAY_OF_STRING_PTRS Must_specify_new_name = SAME22("You must specify a new name");
const char kNameMask[] = "CCCCCCCCCCCCCCCCCCC";
constexpr U32 kKeysButCursor = 0xFFEF;

enum Row { ROW_NAME, ROW_VISIBLE, ROW_STYLE, ROW_COLOR, ROW_SAVE, ROW_END };

struct Editor {
  char acName[20];
  char acVisible[2], acStyle[2], acColor[2];
  char acFooter[2][64];
  const char *apFooter[3];
  EDIT_FIELD fields[ROW_END + 1];
  POPUP_EDIT_WINDOW win;
};
TRACK_INFO s_TrackInfo;
WENDRIX_INFO s_WendrixInfo;
Editor s_Track, s_Wendrix;

struct SaveAs {
  TRACK_HEADER work;
  char acName[20];
  EDIT_FIELD fields[3];
  POPUP_EDIT_WINDOW win;
};
SaveAs s_SaveAs;

const char *text(const ARRAY_OF_STRING_PTRS &a) { return a[nCurrentLanguage()]; }
void click(BOOLEAN bGood) { L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }
S32 rowsHeight(S32 nRows) { return nRows * (static_cast<S32>(NAV_GROUP_u32FontHeight()) + 15); }

BOOLEAN colorHidden(U8 u8Style) { return static_cast<U8>(u8Style - 1) > 2 ? TRUE : FALSE; }

void setFooter(Editor &e, U32 u32DateTime, U32 nCount, const ARRAY_OF_STRING_PTRS &unit) {
  std::snprintf(e.acFooter[0], sizeof e.acFooter[0], "%s", T_NAV_GROUP_sGetCreateTimeText(u32DateTime));
  std::snprintf(e.acFooter[1], sizeof e.acFooter[1], "%d %s", static_cast<int>(nCount), text(unit));
  e.apFooter[0] = e.acFooter[0];
  e.apFooter[1] = e.acFooter[1];
  e.apFooter[2] = nullptr;
}

U32 trackIndex(U16 link) { return NAV_GROUP_bIsOwnTrackLink(link) ? (link & 0x3Fu) : 0xFFFFu; }
BOOLEAN isWendrixLink(U16 link) { return (link & 0xCE00) == 0x4C00 && (link & 0x3F) < NAV_WENDRIXS; }

void registerOutside(void) {
  U_KEYBOARD_bRegisterKeys(M_NAV, kKeysButCursor, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
  U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
  U_VIEW_bRegisterLayer(T_NAV_GROUP_vWendrixSettingsRender, NAV_GROUP_MAIN_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                        nullptr, nullptr);
}

// Opens the path editor; FALSE when the path does not exist.
BOOLEAN openWendrix(U32 nIndex, BOOLEAN bFromManager) {
  Editor &e = s_Wendrix;
  std::memset(e.acName, 0, sizeof e.acName);
  e.apFooter[0] = nullptr;
  const U16 link = nIndex < NAV_WENDRIXS ? static_cast<U16>(NAV_LINK_WENDRIX | nIndex) : 0xFFFF;
  {
    NAV_LOCK lock;
    const WENDRIX_HEADER *h = nIndex < NAV_WENDRIXS ? NAV_GROUP_pWendrix(link) : nullptr;
    if (h == nullptr) {
      log_me("path editor: no recorded path %u; nothing opens", nIndex);
      return FALSE;
    }
    NAV_GROUP_vCopyName(e.acName, 12, h->sName, sizeof h->sName);
    s_WendrixInfo.WendrixHeader = *h;
    setFooter(e, h->u32DateTime, h->nCount, Wendrix_Points);
    e.acVisible[0] = T_NAV_bGetWendrixVisibility(nIndex) ? 1 : 0;
    e.acStyle[0] = static_cast<char>(T_NAV_nGetWendrixStyle(nIndex) & 1);
    const S32 nColor = T_NAV_nGetWendrixColor(nIndex);
    e.acColor[0] = static_cast<char>(nColor >= 0 && nColor <= 16 ? nColor : 0);
  }
  EDIT_FIELD *f = e.fields;
  f[ROW_NAME] = {&kName, -1, EDIT_TYPE_CHAR, 11, e.acName, kNameMask, 21, FALSE, nullptr, nullptr, 0, FALSE};
  f[ROW_VISIBLE] = {&kVisible, -1, EDIT_TYPE_ICON_VAR, 1, e.acVisible, "V", 21, FALSE, nullptr, s_IconListShowHide, 2, FALSE};
  f[ROW_STYLE] = {&kStyle, -1, EDIT_TYPE_WENDRIXSTYLE, 1, e.acStyle, "P", 21, FALSE, T_NAV_GROUP_vEditWendrixStyleChange,
                  nullptr, 0, FALSE};
  f[ROW_COLOR] = {&kColor, -1, EDIT_TYPE_WENDRIXCOLOR, 1, e.acColor, "R", 21, FALSE, nullptr, nullptr, 0, FALSE};
  f[ROW_SAVE] = {&kSave, -1, EDIT_TYPE_SAVE, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE};
  f[ROW_END] = EDIT_FIELD{};
  NAV_EDITWIN_vOpenEditor(&e.win, {&Edit_Wendrix, rowsHeight(8) - 18, e.fields, e.apFooter,
                                   T_NAV_GROUP_bEditWindowHandleKeys, bFromManager ? nullptr : NAV_EDITWIN_vExitDialogDestroy,
                                   T_NAV_GROUP_bUpdateEditDataWendrix, T_NAV_GROUP_vSaveWendrix, &s_WendrixInfo, link,
                                   FALSE});
  return TRUE;
}

}  // namespace

POPUP_EDIT_WINDOW &NAV_TRACKED_rEditWindow(void) { return s_Track.win; }
POPUP_EDIT_WINDOW &NAV_TRACKED_rSaveAsWindow(void) { return s_SaveAs.win; }
POPUP_EDIT_WINDOW &NAV_TRACKED_rWendrixWindow(void) { return s_Wendrix.win; }

void T_NAV_GROUP_vEditTrack(U32) {
  Editor &e = s_Track;
  const U16 link = NAV_EDITWIN_u16Highlighted();
  const U32 nIndex = trackIndex(link);
  std::memset(e.acName, 0, sizeof e.acName);
  e.apFooter[0] = nullptr;
  {
    NAV_LOCK lock;
    const TRACK_HEADER *h = NAV_GROUP_pOwnTrack(link);
    if (h == nullptr) {
      log_me("track editor: link %04x names no own track; nothing opens", link);
      click(FALSE);
      return;
    }
    NAV_GROUP_vCopyName(e.acName, sizeof e.acName, h->sName, sizeof h->sName);
    s_TrackInfo.trackHeader = *h;
    setFooter(e, h->u32DateTime, h->u16Count, Trackpoints);
    e.acVisible[0] = T_NAV_bGetTrackVisibility(nIndex) ? 1 : 0;
    e.acStyle[0] = static_cast<char>(T_NAV_nGetTrackStyle(nIndex));
    e.acColor[0] = static_cast<char>(T_NAV_nGetTrackColor(nIndex) & 15);
  }
  EDIT_FIELD *f = e.fields;
  f[ROW_NAME] = {&kName, -1, EDIT_TYPE_CHAR, 19, e.acName, kNameMask, 21, FALSE, nullptr, nullptr, 0, FALSE};
  f[ROW_VISIBLE] = {&kVisible, -1, EDIT_TYPE_ICON_VAR, 1, e.acVisible, "V", 21, FALSE, nullptr, s_IconListShowHide, 2, FALSE};
  f[ROW_STYLE] = {&kStyle, -1, EDIT_TYPE_TRACKSTYLE, 1, e.acStyle, "T", 21, FALSE, T_NAV_GROUP_vEditTrackStyleChange,
                  nullptr, 0, FALSE};
  f[ROW_COLOR] = {&kColor, -1, EDIT_TYPE_COLOR, 1, e.acColor, "O", 21, TRUE, nullptr, nullptr, 0, FALSE};
  f[ROW_SAVE] = {&kSave, -1, EDIT_TYPE_SAVE, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE};
  f[ROW_END] = EDIT_FIELD{};
  f[ROW_COLOR].bInactive = colorHidden(static_cast<U8>(e.acStyle[0]));
  NAV_EDITWIN_vOpenEditor(&e.win, {&Edit_Track, rowsHeight(8) - 18, e.fields, e.apFooter, T_NAV_GROUP_bEditWindowHandleKeys,
                                   nullptr, T_NAV_GROUP_bUpdateEditDataTrack, T_NAV_GROUP_vSaveTrack, &s_TrackInfo, link,
                                   FALSE});
}

void T_NAV_GROUP_vEditTrackStyleChange(void *pEditWin) {
  auto *w = static_cast<POPUP_EDIT_WINDOW *>(pEditWin);
  w->pEditFields[ROW_COLOR].bInactive = colorHidden(static_cast<U8>(w->pEditFields[ROW_STYLE].value_string[0]));
}

void T_NAV_GROUP_vEditWendrixStyleChange(void *pEditWin) {
  static_cast<POPUP_EDIT_WINDOW *>(pEditWin)->pEditFields[ROW_COLOR].bInactive = FALSE;
}

BOOLEAN T_NAV_GROUP_bUpdateEditDataTrack(POPUP_EDIT_WINDOW *pWindow) {
  auto *info = static_cast<TRACK_INFO *>(pWindow->pData);
  const EDIT_FIELD *f = pWindow->pEditFields;
  NAV_EDITWIN_vUpdateName(info->trackHeader.sName, sizeof info->trackHeader.sName, f[ROW_NAME].value_string);
  info->u8TrackVisible = static_cast<U8>(f[ROW_VISIBLE].value_string[0]);
  info->u8TrackStyle = static_cast<U8>(f[ROW_STYLE].value_string[0]);
  info->u8TrackColor = static_cast<U8>(f[ROW_COLOR].value_string[0]);
  return TRUE;
}

void T_NAV_GROUP_vSaveTrack(void *pData, U16 nIndex) {
  const auto *info = static_cast<const TRACK_INFO *>(pData);
  const U32 n = trackIndex(nIndex);
  const TRACK_HEADER *h = NAV_GROUP_pOwnTrack(nIndex);
  if (n != 0xFFFF && h != nullptr) {
    if (std::strncmp(h->sName, info->trackHeader.sName, sizeof h->sName) != 0) {
      char acName[21];
      NAV_GROUP_vCopyName(acName, sizeof acName, info->trackHeader.sName, sizeof info->trackHeader.sName);
      T_NAV_vRenameTrack(n, acName);
      NAV_bNoteRecordSave(NAV_FILE_TRACK, static_cast<U16>(n));
    }
    const BOOLEAN bVisible = info->u8TrackVisible ? TRUE : FALSE;
    if (T_NAV_bGetTrackVisibility(n) != bVisible) T_NAV_vSetTrackVisibility(n, bVisible);
    if (T_NAV_nGetTrackStyle(n) != info->u8TrackStyle) T_NAV_bSetTrackStyle(n, info->u8TrackStyle);
    if (T_NAV_nGetTrackColor(n) != info->u8TrackColor) T_NAV_bSetTrackColor(n, info->u8TrackColor);
  } else if (n != 0xFFFF) {
    log_me("track editor: track %04x is gone; nothing stored", nIndex);
  }
  NAV_EDITWIN_vReenterShown(NAV_EDITWIN_u16Highlighted());
}

void T_NAV_GROUP_vSaveAsTrack(U32) {
  SaveAs &e = s_SaveAs;
  const U16 link = NAV_EDITWIN_u16Highlighted();
  std::memset(e.acName, 0, sizeof e.acName);
  {
    NAV_LOCK lock;
    const TRACK_HEADER *h = NAV_GROUP_pOwnTrack(link);
    if (h == nullptr) {
      log_me("track save as: link %04x names no own track; nothing opens", link);
      click(FALSE);
      return;
    }
    NAV_GROUP_vCopyName(e.acName, sizeof e.acName, h->sName, sizeof h->sName);
    e.work = *h;
  }
  e.fields[0] = {&kName, -1, EDIT_TYPE_CHAR, 19, e.acName, kNameMask, 21, FALSE, nullptr, nullptr, 0, FALSE};
  e.fields[1] = {&kSave, -1, EDIT_TYPE_SAVE, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE};
  e.fields[2] = EDIT_FIELD{};
  NAV_EDITWIN_vOpenEditor(&e.win, {&Save_As_Track, rowsHeight(3), e.fields, nullptr, T_NAV_GROUP_bEditWindowHandleKeys,
                                   nullptr, T_NAV_GROUP_bUpdateEditDataSaveAsTrack, T_NAV_GROUP_vDoSaveAsTrack, &e.work,
                                   link, FALSE});
}

BOOLEAN T_NAV_GROUP_bUpdateEditDataSaveAsTrack(POPUP_EDIT_WINDOW *pWindow) {
  auto *work = static_cast<TRACK_HEADER *>(pWindow->pData);
  NAV_EDITWIN_vUpdateName(work->sName, sizeof work->sName, pWindow->pEditFields[0].value_string);
  const TRACK_HEADER *src = NAV_GROUP_pOwnTrack(pWindow->u32Index);
  if (src != nullptr && std::strncmp(src->sName, work->sName, sizeof work->sName) == 0) {
    T_NAV_vSetNavUIError(&Must_specify_new_name);
    return FALSE;
  }
  return TRUE;
}

void T_NAV_GROUP_vDoSaveAsTrack(void *pData, U16 nIndex) {
  const auto *work = static_cast<const TRACK_HEADER *>(pData);
  auto *pBuffer = static_cast<TRACK *>(H_MEMORY_pvMallocNoWait(sizeof(TRACK)));
  if (pBuffer == nullptr) {
    log_me("track save as: no buffer for the copy; nothing stored");
    click(FALSE);
    return;
  }
  {
    NAV_LOCK lock;
    const U32 n = trackIndex(nIndex);
    TRACK *pSource = T_NAV_NVRAM_pLoadTrack(n);
    // The load answers an empty track for one that is gone or damaged: no copy of that.
    if (pSource == nullptr || pSource->sHeader.u16Count == 0 || NAV_GROUP_pOwnTrack(nIndex) == nullptr) {
      T_NAV_NVRAM_vReleaseTrack();
      log_me("track save as: track %04x could not be loaded; nothing stored", nIndex);
    } else {
      std::memcpy(pBuffer, pSource, sizeof(TRACK));
      std::memset(pBuffer->sHeader.sName, 0, sizeof pBuffer->sHeader.sName);
      std::memcpy(pBuffer->sHeader.sName, work->sName, sizeof pBuffer->sHeader.sName);
      char acName[21];
      NAV_GROUP_vCopyName(acName, sizeof acName, work->sName, sizeof work->sName);
      const U16 r = T_NAV_nAddTrack(pBuffer, pSource->sHeader.u32DateTime, acName, FALSE);
      const U16 link = static_cast<U16>(T_NAV_GROUP_DATA_u16Getu7UnitID() | NAV_LINK_TRACK | (r & 0x203F));
      T_NAV_NVRAM_vReleaseTrack();
      if (NAV_GROUP_bIsOwnTrackLink(link)) {
        const U32 m = link & 0x3F;
        T_NAV_vSetTrackVisibility(m, T_NAV_bGetTrackVisibility(n));
        T_NAV_bSetTrackStyle(m, static_cast<U32>(T_NAV_nGetTrackStyle(n)));
        T_NAV_bSetTrackColor(m, static_cast<U32>(T_NAV_nGetTrackColor(n)));
        T_NAV_GROUP_DATA_bAddLink(NAV_GROUP_rState().s_u16CurrentGroupID, link);
        NAV_bNoteRecordSave(NAV_FILE_TRACK, static_cast<U16>(m));
      }
      NAV_EDITWIN_vReenterShown(NAV_EDITWIN_u16Highlighted());
    }
    H_MEMORY_vFree(pBuffer);
  }
}

void T_NAV_GROUP_vEditWendrix(U32) {
  const U16 link = NAV_EDITWIN_u16Highlighted();
  if (!isWendrixLink(link)) return;
  const U32 n = link & 0x3F;
  if (T_NAV_VANTREL_bIsWendrixUnderNavigation(n)) {
    T_NAV_vSetNavUINote(&Edit_Canceled_By_Nav, nullptr, FALSE);
    click(FALSE);
    return;
  }
  click(openWendrix(n, TRUE));
}

void T_NAV_GROUP_vEditSelectedWendrix_Setup(U32 nWendrixIndex, BOOLEAN bFromManager) {
  NAV_GROUP_STATE &s = NAV_GROUP_rState();
  if (!bFromManager) s.s_u16CurrentGroupID = 0xFFFF;
  if (!openWendrix(nWendrixIndex, bFromManager)) {
    if (!bFromManager) click(FALSE);
    return;
  }
  if (!bFromManager) {
    registerOutside();
    s.s_InputState = STATE_ITEM_LIST;
    s.s_GroupMgrMode = MODE_WENDRIX_SETTINGS;
    click(TRUE);
  }
}

BOOLEAN T_NAV_GROUP_bUpdateEditDataWendrix(POPUP_EDIT_WINDOW *pWindow) {
  auto *info = static_cast<WENDRIX_INFO *>(pWindow->pData);
  const EDIT_FIELD *f = pWindow->pEditFields;
  NAV_EDITWIN_vUpdateName(info->WendrixHeader.sName, sizeof info->WendrixHeader.sName, f[ROW_NAME].value_string);
  info->u8WendrixVisible = static_cast<U8>(f[ROW_VISIBLE].value_string[0]);
  info->u8WendrixStyle = static_cast<U8>(f[ROW_STYLE].value_string[0]);
  info->u8WendrixColor = static_cast<U8>(f[ROW_COLOR].value_string[0]);
  return TRUE;
}

void T_NAV_GROUP_vSaveWendrix(void *pData, U16 nIndex) {
  const auto *info = static_cast<const WENDRIX_INFO *>(pData);
  const U32 n = nIndex & 0x3F;
  if (isWendrixLink(nIndex) && NAV_GROUP_pWendrix(nIndex) != nullptr) {
    char acName[13];
    NAV_GROUP_vCopyName(acName, sizeof acName, info->WendrixHeader.sName, sizeof info->WendrixHeader.sName);
    T_NAV_vRenameWendrix(n, acName);
    T_NAV_vSetWendrixVisibility(n, info->u8WendrixVisible ? TRUE : FALSE);
    T_NAV_bSetWendrixStyle(n, info->u8WendrixStyle);
    T_NAV_bSetWendrixColor(n, info->u8WendrixColor);
    T_NAV_NVRAM_vSaveWendrix(T_NAV_pGetWendrix(n), static_cast<U16>(n), FALSE);
    NAV_bNoteRecordSave(NAV_FILE_WENDRIX, static_cast<U16>(n));
    const U32 cursor = T_NAV_nCursorWendrix();
    if (!info->u8WendrixVisible && (cursor == n || cursor == (NAV_LINK_WENDRIX | n))) T_NAV_vUpdateCursorWendrix(0xFFFF);
  } else if (isWendrixLink(nIndex)) {
    // Deleted while the window was open: saving would write a free slot's record.
    log_me("path editor: recorded path %u is gone; nothing stored", n);
  }
  NAV_EDITWIN_vReenterShown(NAV_EDITWIN_u16Highlighted());
}

void T_NAV_GROUP_vWendrixSettingsRender(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  NAV_LOCK lock;
  T_NAV_GROUP_vDrawPopups(pBitmap);
}

void T_NAV_GROUP_vNewWendrix(U32) { U_VANTREL_vRecord(TRUE); }
void T_NAV_GROUP_vStopWendrixRecording(U32) { U_VANTREL_vRecord(FALSE); }
