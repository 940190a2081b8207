// Software update from a card: update files ("*BIN" at the card's root) whose 512-byte trailer names a model and
// a version; the user is asked twice and the file's path is handed to the launcher, which the process exit
// status 20 + slot tells to install it.
#pragma once
#include "corvan/types.h"
#include "ui/menu/dialog.h"
#include "view/view.h"

typedef enum {
  REFLASH_WAIT_FOR_FIRST_ACKNOWLEDGE = 1,
  REFLASH_WAIT_FOR_SECOND_ACKNOWLEDGE = 2,
  REFLASH_ABORT = 3,
  REFLASH_PROCEED = 4,
  REFLASH_STARTING = 5,
  REFLASH_IN_PROGRESS = 6,
  REFLASH_COMPLETING = 7,
  REFLASH_MMC_READ_FAILURE = 8,
} REFLASH_STATUS;

typedef struct {
  U32 u32ModelNumber;  // a value of 'SMDL'
  const char *pName;   // the model name update files use
} LINUX_MODEL_NAMES;

enum : U32 { UPDATE_TRAILER_BYTES = 512, UPDATE_VALUE_CHARS = 64 };

// Looks for update files on the slot's card and runs the questions and the hand-off; returns unless an update
// was handed off (then the process ends).
void T_MMC_vUpdateFlash(int numID);
// The word after "<key>=" of the first trailer string that has it (pcOut holds UPDATE_VALUE_CHARS). The search
// ends at an empty string or at the end of the 512 bytes.
BOOLEAN bGetUpdateString(const char *pBuffer, const char *strnamePtr, char *outPtr);
// Waits for the card task's mailbox and handles its messages while a question is shown.
void T_MMC_vReflashWait(void);
void T_MMC_vDrawConfirmMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// The confirmation box: the wrapped lines under "Confirm:", No at the left and Yes at the right, centred.
void T_MMC_vDrawConfirmBox(BITMAP *pBitmap, const LINEOFTEXT *pLines, int nLines, COLOR colorBackground);
void T_MMC_vDrawReflashProgressScreen(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);

// A version text "D.DDD" in thousandths, read digit by digit (0 for a text that is no version).
U32 T_MMC_u32VersionFromText(const char *pcText);
// The model name of an 'SMDL' value, NULL for a model not in the table.
const char *T_MMC_pcModelName(U32 u32Model);
// The hand-off file: $CORVAN_UPDATE_HANDOFF, or "/tmp/up_fname.txt" when it is not set.
const char *T_MMC_pcHandOffPath(void);

// Tests: the state, the text on screen and the number of table rows.
REFLASH_STATUS T_MMC_eReflashStateForTest(void);
// (The text is a copy, good until the calling thread asks again.)
const char *T_MMC_pcReflashMessageForTest(void);
U32 T_MMC_u32ModelRowsForTest(void);
