// The edit window's value stepping and its keys, on a small window of every kind of row.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "nav_conf_answer.h"
#include "../manager/manager_fixture.h"
#include "navmgr/edit/nav_edit_window.h"
#include "navmgr/nav_alphabet.h"

namespace {

struct StepCase {
  const char *pcWhat;
  GROUP_MGR_EDIT_TYPE type;
  U16 nList;
  char cOld;
  BOOLEAN bForward;
  U8 u8Expected;
};

TEST(EditWindowStep, OnePositionPerLetter) {
  const StepCase cases[] = {
      {"blank up", EDIT_TYPE_CHAR, 0, ' ', TRUE, '-'},
      {"blank down", EDIT_TYPE_CHAR, 0, ' ', FALSE, '9'},
      {"terminator as blank", EDIT_TYPE_CHAR, 0, '\0', TRUE, '-'},
      {"last letter wraps", EDIT_TYPE_CHAR, 0, '+', TRUE, 'A'},
      {"first letter wraps", EDIT_TYPE_CHAR, 0, 'A', FALSE, '+'},
      {"7 up wraps", EDIT_TYPE_07, 0, '7', TRUE, '0'},
      {"7 down wraps", EDIT_TYPE_07, 0, '0', FALSE, '7'},
      {"non-digit under digit", EDIT_TYPE_09, 0, 'x', TRUE, 'A'},
      {"blank or digit", EDIT_TYPE_00, 0, ' ', TRUE, '0'},
      {"N to S", EDIT_TYPE_NS, 0, 'N', TRUE, 'S'},
      {"S to N", EDIT_TYPE_NS, 0, 'S', TRUE, 'N'},
      {"E to W", EDIT_TYPE_EW, 0, 'E', FALSE, 'W'},
      {"icon list up wraps", EDIT_TYPE_ICON_ARRAY, 9, 8, TRUE, 0},
      {"icon list down wraps", EDIT_TYPE_ICON_ARRAY, 9, 0, FALSE, 8},
      {"string list", EDIT_TYPE_STRING_LIST, 2, 1, TRUE, 0},
      {"icon pointers", EDIT_TYPE_ICON_VAR, 2, 0, FALSE, 1},
      {"yes/no 5", EDIT_TYPE_YESNO, 0, 5, TRUE, 0},
      {"yes/no 0", EDIT_TYPE_YESNO, 0, 0, FALSE, 1},
      {"colour up", EDIT_TYPE_COLOR, 0, 15, TRUE, 0},
      {"colour down", EDIT_TYPE_COLOR, 0, 0, FALSE, 15},
      {"path style", EDIT_TYPE_WENDRIXSTYLE, 0, 1, TRUE, 0},
      {"path colour", EDIT_TYPE_WENDRIXCOLOR, 0, 16, TRUE, 0},
      {"path colour down", EDIT_TYPE_WENDRIXCOLOR, 0, 0, FALSE, 16},
      {"track style", EDIT_TYPE_TRACKSTYLE, 0, 0, FALSE, 4},
      {"icon", EDIT_TYPE_ICON, 0, 71, TRUE, 0},
      {"icon down", EDIT_TYPE_ICON, 0, 0, FALSE, 71},
      {"invalid", EDIT_TYPE_INVALID, 0, 'A', TRUE, 255},
      {"line feed", EDIT_TYPE_SAVE, 0, 'A', TRUE, 255},
      {"blank letter", EDIT_TYPE_STATIC, 0, 'A', TRUE, 255},
      {"mixed", EDIT_TYPE_MIXED_CHAR, 0, 'A', TRUE, 255},
  };
  for (const StepCase &c : cases) {
    EDIT_FIELD f{};
    f.nDisplayList = c.nList;
    EXPECT_EQ(static_cast<U8>(T_NAV_GROUP_cEditWindowStepValue(&f, c.cOld, c.type, c.bForward)), c.u8Expected)
        << c.pcWhat;
  }
}

TEST(EditWindowStep, EnglishAlphabetHas66Characters) {
  EXPECT_EQ(std::strlen(Alphabet[0]), 66u);
}

const ARRAY_OF_STRING_PTRS kLabel = SAME22("Field");

// A window of: name (11), a read-only value, a disabled and a hidden row, a latitude, a 9-icon list, Save.
class EditKeysTest : public ManagerTest {
 protected:
  enum { NAME, STATIC, DISABLED, HIDDEN, LAT, ICONS, SAVE, END };
  void SetUp() override {
    ManagerTest::SetUp();
    std::strcpy(acName, "WP001");
    std::strcpy(acLat, "N 45\xBA" "30.500'");
    acIcon[0] = 0;
    acOther[0] = 1;
    f[NAME] = {&kLabel, -1, EDIT_TYPE_CHAR, 11, acName, "CCCCCCCCCCC", 0, FALSE, nullptr, nullptr, 0, FALSE};
    f[STATIC] = {&kLabel, -1, EDIT_TYPE_STATIC, 1, acOther, " ", 0, FALSE, nullptr, nullptr, 0, FALSE};
    f[DISABLED] = {&kLabel, -1, EDIT_TYPE_YESNO, 1, acOther, "B", 0, FALSE, nullptr, nullptr, 0, TRUE};
    f[HIDDEN] = {&kLabel, -1, EDIT_TYPE_YESNO, 1, acOther, "B", 0, TRUE, nullptr, nullptr, 0, FALSE};
    f[LAT] = {&kLabel, -1, EDIT_TYPE_CHAR, 12, acLat, "S 79 59 999 ", 0, FALSE, nullptr, nullptr, 0, FALSE};
    f[ICONS] = {&kLabel, -1, EDIT_TYPE_ICON_ARRAY, 1, acIcon, "A", 0, FALSE, countHook, kIcons, 9, FALSE};
    f[SAVE] = {&kLabel, -1, EDIT_TYPE_SAVE, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE};
    f[END] = EDIT_FIELD{};
    w = POPUP_EDIT_WINDOW{};
    w.pEditFields = f;
    w.pUpdateDataFunc = updateFn;
    w.pSaveFunc = saveFn;
    w.pCancelFunc = cancelFn;
    w.u32Index = 7;
    NAV_EDITWIN_vResetHighlights(f);
    NAV_EDITWIN_vOpen(&w, &kLabel, 200);
    s_nUpdates = s_nSaves = s_nCancels = s_nHooks = 0;
    s_bAccept = TRUE;
    NAV_EDITWIN_rRollback() = NAV_EDITWIN_ROLLBACK{};
    clicks();
  }
  BOOLEAN press(U32 u32Key, CURSOR_POSITION e = CURSOR_ILLEGAL) {
    MSG_KEY_CHANGE msg{};
    msg.key = u32Key;
    msg.cursor = e;
    return T_NAV_GROUP_bEditWindowHandleKeys(&w.parent, &msg);
  }
  S32 current() const {
    for (S32 i = 0; i < END; ++i) {
      if (f[i].highlight >= 0) return i;
    }
    return -1;
  }
  static BOOLEAN updateFn(POPUP_EDIT_WINDOW *) {
    ++s_nUpdates;
    return s_bAccept;
  }
  static void saveFn(void *, U16 u16Index) { s_nSaves += u16Index == 7 ? 1 : 100; }
  static void cancelFn(U16 u16Index) { s_nCancels += u16Index == 7 ? 1 : 100; }
  static void countHook(void *) { ++s_nHooks; }

  static inline int s_nUpdates, s_nSaves, s_nCancels, s_nHooks;
  static inline BOOLEAN s_bAccept;
  static constexpr U16 kIcons[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  char acName[12] = {}, acLat[32] = {}, acIcon[2] = {}, acOther[2] = {};
  EDIT_FIELD f[END + 1];
  POPUP_EDIT_WINDOW w;
};

TEST_F(EditKeysTest, MovingBetweenFieldsSkipsWhatCannotBeSelected) {
  EXPECT_EQ(current(), NAME);
  EXPECT_TRUE(press(KEY_BIT_CURSOR, CURSOR_NORTH));
  EXPECT_EQ(clicks(), "bad");
  EXPECT_EQ(current(), NAME);
  press(KEY_BIT_CURSOR, CURSOR_SOUTH);
  EXPECT_EQ(current(), LAT);
  press(KEY_BIT_CURSOR, CURSOR_SOUTH);
  press(KEY_BIT_CURSOR, CURSOR_SOUTH);
  EXPECT_EQ(current(), SAVE);
  EXPECT_EQ(clicks(), "good");
  press(KEY_BIT_CURSOR, CURSOR_SOUTH);
  EXPECT_EQ(clicks(), "bad");
  EXPECT_EQ(current(), SAVE);
  // Left on a selected field moves up.
  press(KEY_BIT_CURSOR, CURSOR_WEST);
  EXPECT_EQ(current(), ICONS);
  clicks();
  // Diagonals do nothing and give no click; other keys are taken with a bad click.
  EXPECT_TRUE(press(KEY_BIT_CURSOR, CURSOR_NORTH_EAST));
  EXPECT_EQ(clicks(), "");
  EXPECT_TRUE(press(KEY_BIT_ZOOM_IN));
  EXPECT_EQ(clicks(), "bad");
  EXPECT_TRUE(press(KEY_BIT_MARK));
  EXPECT_EQ(clicks(), "");
  EXPECT_FALSE(w.bDirty);
}

TEST_F(EditKeysTest, NameGrowsByABlankAndLeavesThroughTheUpdate) {
  for (int i = 0; i < 6; ++i) press(KEY_BIT_CURSOR, CURSOR_EAST);
  EXPECT_EQ(f[NAME].highlight, 6);
  EXPECT_STREQ(acName, "WP001 ");
  press(KEY_BIT_CURSOR, CURSOR_NORTH);
  EXPECT_STREQ(acName, "WP001-");
  EXPECT_TRUE(w.bDirty);
  for (int i = 0; i < 5; ++i) press(KEY_BIT_CURSOR, CURSOR_EAST);
  EXPECT_EQ(f[NAME].highlight, 11);
  EXPECT_STREQ(acName, "WP001-     ");
  clicks();
  // At the last position the update refuses: the cursor stays.
  s_bAccept = FALSE;
  press(KEY_BIT_CURSOR, CURSOR_EAST);
  EXPECT_EQ(clicks(), "bad");
  EXPECT_EQ(f[NAME].highlight, 11);
  s_bAccept = TRUE;
  press(KEY_BIT_CURSOR, CURSOR_EAST);
  EXPECT_EQ(s_nUpdates, 2);
  EXPECT_EQ(current(), LAT);
  EXPECT_EQ(f[NAME].highlight, -1);
}

TEST_F(EditKeysTest, PositionMaskSkipsFixedCharactersBothWays) {
  press(KEY_BIT_CURSOR, CURSOR_SOUTH);
  const S16 expectedRight[] = {1, 3, 4, 6, 7, 9, 10, 11};
  for (S16 s : expectedRight) {
    press(KEY_BIT_CURSOR, CURSOR_EAST);
    EXPECT_EQ(f[LAT].highlight, s);
  }
  const S16 expectedLeft[] = {10, 9, 7, 6, 4, 3, 1};
  for (S16 s : expectedLeft) {
    press(KEY_BIT_CURSOR, CURSOR_WEST);
    EXPECT_EQ(f[LAT].highlight, s);
  }
  clicks();
  // Left at position 1 runs the update and ends editing.
  press(KEY_BIT_CURSOR, CURSOR_WEST);
  EXPECT_EQ(s_nUpdates, 1);
  EXPECT_EQ(f[LAT].highlight, 0);
  EXPECT_EQ(clicks(), "good");
  // The hemisphere steps N -> S; a degree digit under 7 wraps.
  press(KEY_BIT_CURSOR, CURSOR_EAST);
  press(KEY_BIT_CURSOR, CURSOR_NORTH);
  EXPECT_EQ(acLat[0], 'S');
}

// A key that arrives while the view task draws the window (holding the data lock) changes nothing the drawing
// reads until the drawing ends: a field never shows half-moved or with a half-stepped value.
TEST_F(EditKeysTest, AKeyWaitsForTheDrawingInProgress) {
  struct Case {
    const char *pcWhat;
    int nEastFirst;  // presses that enter the name field first
    CURSOR_POSITION eDir;
  } const cases[] = {
      {"move to the next field", 0, CURSOR_SOUTH},
      {"step a character", 1, CURSOR_NORTH},
      {"cursor to the next character", 1, CURSOR_EAST},
  };
  // The key's thread holds a marker mutex, so its asking for the data lock is counted the moment it asks.
  constexpr MUTEX kMarker = RES_INLINETEST;
  for (const Case &c : cases) {
    std::strcpy(acName, "WP001");
    NAV_EDITWIN_vResetHighlights(f);
    for (int i = 0; i < c.nEastFirst; ++i) press(KEY_BIT_CURSOR, CURSOR_EAST);
    const std::string sName = acName;
    const S16 aBefore[] = {f[NAME].highlight, f[LAT].highlight};
    L_MUTEX_vClearOrderChecks();
    ASSERT_TRUE(L_MUTEX_bForbidOrder(kMarker, RES_NAV_DATA));
    std::atomic<bool> bDone{false};
    ASSERT_EQ(L_MUTEX_LockWait(RES_NAV_DATA), 0);  // the drawing begins
    std::thread key([&] {
      L_MUTEX_LockWait(kMarker);
      press(KEY_BIT_CURSOR, c.eDir);
      L_MUTEX_Unlock(kMarker);
      bDone = true;
    });
    while (!bDone && L_MUTEX_u32OrderViolations(kMarker, RES_NAV_DATA) == 0) std::this_thread::yield();
    EXPECT_FALSE(bDone) << c.pcWhat << ": the key did its work while the window was being drawn";
    EXPECT_EQ(std::string(acName), sName) << c.pcWhat;
    EXPECT_EQ(f[NAME].highlight, aBefore[0]) << c.pcWhat;
    EXPECT_EQ(f[LAT].highlight, aBefore[1]) << c.pcWhat;
    L_MUTEX_Unlock(RES_NAV_DATA);  // the drawing ends
    key.join();
    const bool bChanged = std::string(acName) != sName || f[NAME].highlight != aBefore[0];
    EXPECT_TRUE(bChanged) << c.pcWhat << ": the key did nothing";
    L_MUTEX_vClearOrderChecks();
  }
}

TEST_F(EditKeysTest, ListStepRunsTheHook) {
  press(KEY_BIT_CURSOR, CURSOR_SOUTH);
  press(KEY_BIT_CURSOR, CURSOR_SOUTH);
  press(KEY_BIT_CURSOR, CURSOR_EAST);
  press(KEY_BIT_CURSOR, CURSOR_SOUTH);
  EXPECT_EQ(acIcon[0], 8);
  EXPECT_EQ(s_nHooks, 1);
}

TEST_F(EditKeysTest, SaveRowUpdatesSavesAndCloses) {
  for (int i = 0; i < 3; ++i) press(KEY_BIT_CURSOR, CURSOR_SOUTH);
  s_bAccept = FALSE;
  clicks();
  press(KEY_BIT_CURSOR, CURSOR_EAST);
  EXPECT_EQ(clicks(), "bad");
  EXPECT_EQ(s_nSaves, 0);
  EXPECT_TRUE(w.parent.bActive);
  s_bAccept = TRUE;
  press(KEY_BIT_CURSOR, CURSOR_EAST);
  EXPECT_EQ(s_nSaves, 1);
  EXPECT_FALSE(w.parent.bActive);
  EXPECT_EQ(clicks(), "good");
}

TEST_F(EditKeysTest, ExitUnchangedCancelsAtOnce) {
  press(KEY_BIT_EXIT);
  EXPECT_EQ(s_nCancels, 1);
  EXPECT_FALSE(w.parent.bActive);
  EXPECT_EQ(clicks(), "good");
  EXPECT_TRUE(NAV_CONF_vQueued().empty());
}

TEST_F(EditKeysTest, ExitAfterAStepAsksAndYesWithARefusalKeepsTheWindow) {
  press(KEY_BIT_CURSOR, CURSOR_EAST);
  press(KEY_BIT_CURSOR, CURSOR_NORTH);
  press(KEY_BIT_EXIT);
  ASSERT_EQ(NAV_CONF_vQueued().size(), 1u);
  EXPECT_STREQ(NAV_CONF_vQueued()[0].pcStatement, "Save Changes?");
  EXPECT_TRUE(w.parent.bActive);
  EXPECT_EQ(s_nCancels, 0);
  s_bAccept = FALSE;
  clicks();
  EXPECT_TRUE(NAV_CONF_TEST_bAnswerFront(TRUE));
  EXPECT_TRUE(w.parent.bActive);
  EXPECT_EQ(s_nSaves, 0);
  EXPECT_EQ(clicks(), "bad");
  // Asked again, "yes" with an accepted update saves and closes.
  s_bAccept = TRUE;
  press(KEY_BIT_EXIT);
  EXPECT_TRUE(NAV_CONF_TEST_bAnswerFront(TRUE));
  EXPECT_EQ(s_nSaves, 1);
  EXPECT_FALSE(w.parent.bActive);
}

TEST_F(EditKeysTest, ExitNoCancelsAndCloses) {
  press(KEY_BIT_CURSOR, CURSOR_EAST);
  press(KEY_BIT_CURSOR, CURSOR_NORTH);
  press(KEY_BIT_EXIT);
  EXPECT_TRUE(NAV_CONF_TEST_bAnswerFront(FALSE));
  EXPECT_EQ(s_nCancels, 1);
  EXPECT_EQ(s_nSaves, 0);
  EXPECT_FALSE(w.parent.bActive);
}

TEST_F(EditKeysTest, ExitGivesBackTheDrawnNumbers) {
  H_DATABASE_bUpdateEverythingS32(FCID("SWID"), 9, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  NAV_EDITWIN_rRollback().s_bNewWaypointCreated = TRUE;
  NAV_EDITWIN_rRollback().s_s32OldWaypointCount2Name = 8;
  press(KEY_BIT_CURSOR, CURSOR_EAST);
  press(KEY_BIT_CURSOR, CURSOR_NORTH);
  press(KEY_BIT_EXIT);
  S32 s32 = 0;
  ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("SWID"), &s32, nullptr, nullptr));
  EXPECT_EQ(s32, 8);
  EXPECT_FALSE(NAV_EDITWIN_rRollback().s_bNewWaypointCreated);
  // A group number goes first.
  NAV_EDITWIN_rRollback().s_bNewGroupCreated = TRUE;
  NAV_EDITWIN_rRollback().s_bNewWaypointCreated = TRUE;
  NAV_EDITWIN_rRollback().s_s32OldGroupCount2Name = 3;
  press(KEY_BIT_EXIT);
  ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("SGID"), &s32, nullptr, nullptr));
  EXPECT_EQ(s32, 3);
  EXPECT_TRUE(NAV_EDITWIN_rRollback().s_bNewWaypointCreated);
}

TEST_F(EditKeysTest, MarkSavesOnlyInTheMarkPicker) {
  s_bMarkFlag = TRUE;
  press(KEY_BIT_MARK);
  EXPECT_EQ(s_nSaves, 1);
  EXPECT_FALSE(s_bMarkFlag);
  EXPECT_FALSE(w.parent.bActive);
}

}  // namespace
