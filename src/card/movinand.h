// The internal chart store: which chart set it holds (its signature file), and
// the service procedure a card's "movinand.inf" asks for: copy a card image or
// folder into the store, compare the store with one, or write the store out to
// an image file on the card.
#pragma once
#include "corvan/types.h"
#include "view/view.h"

typedef enum {
  MOVINAND_STATE_ANY = 0,
  MOVINAND_STATE_BLANK = 1,
  MOVINAND_STATE_INCOMPLETE = 2,
  MOVINAND_STATE_KARTIVO = 3,
  MOVINAND_STATE_BIC = 4,
  MOVINAND_STATE_ISOBRIX = 5,
} MOVINAND_STATE;

typedef enum {
  MOVINAND_METHOD_UNDEFINED = 0,
  MOVINAND_METHOD_COPY = 1,
  MOVINAND_METHOD_COMPARE = 2,
  MOVINAND_METHOD_IMAGE = 3,
} MOVINAND_METHOD;

typedef struct {
  char *pFileName;  // heap, owned by the caller
  char *pSignature; // heap, owned by the caller
  MOVINAND_METHOD eMethod;
} MOVINAND_INF_DATA;

// Read once per run (unit 0's signature file).
MOVINAND_STATE U_MOVINAND_eGetMovinandState(U32 u32DeviceId);
const char *U_MOVINAND_pcGetMovinandStateText(MOVINAND_STATE eState);
// FALSE when the card asks for nothing; once it takes the unit over it restarts
// (copy) or stays idle for good.
BOOLEAN U_MOVINAND_bUpdateMoviNAND(int numID);
// A card was taken out: a failed copy may run again at the next insertion.
void U_MOVINAND_vCardRemoved(void);
BOOLEAN U_MOVINAND_bParseMovinandInf(const char *pMovinandInf,
                                     MOVINAND_INF_DATA *pInfData);
char *U_MOVINAND_psParseMovinandInfLine(const char *pLine, const char *pKey);
// Appends "/" to both names in place: callers leave room for it.
BOOLEAN U_MOVINAND_bCompareDirectory(char *pDirName1, char *pDirName2,
                                     BOOLEAN bRecursive);
void U_MOVINAND_vDrawProgressScreen(BITMAP *pBitmap,
                                    WINDOW_SPECIFICATION_POINTER psWindowSpec);

// The methods alone (no take-over): TRUE on success; the outcome text in
// U_MOVINAND_pcOutcome.
BOOLEAN U_MOVINAND_bRunMethod(MOVINAND_METHOD eMethod, const char *pcPath,
                              const char *pcSignature);
const char *U_MOVINAND_pcOutcome(void);
const char *U_MOVINAND_pcMessage(void);
// Tests: the state is read again at the next question; the procedure's
// take-over steps are skipped and it returns TRUE once the result is shown
// instead of restarting or halting.
void U_MOVINAND_vResetForTest(BOOLEAN bNoTakeOver);
// The progress texts shown since the reset, one a line (kept only without the
// take-over).
const char *U_MOVINAND_pcShownForTest(void);
