// The CPA limits dialog: the collision alarm's closest-approach distance and time limits, edited digit by digit.
#pragma once
#include "navmgr/nav_edit_internal.h"

typedef enum : U32 {
  AIS_EDIT_NONE = 0,
  AIS_EDIT_CPA = 1,
  AIS_EDIT_CPA_VALUE = 2,
  AIS_EDIT_TCPA = 3,
  AIS_EDIT_TCPA_VALUE = 4,
  AIS_EDIT_SAVE = 5,
} AIS_EDIT_STATE;

typedef struct {
  AIS_EDIT_STATE eState;
  S32 nPosition;  // character being edited
  U32 nLang;
  char sCPA[8];   // "dd.ddNM"
  char sTCPA[6];  // "mm:ss"
  float fCPA;     // nautical miles
  U32 nTCPA;      // seconds
  BOOLEAN bCPADirty;
  BOOLEAN bTCPADirty;
} AIS_EDIT;

void T_NAV_EDIT_vAisLimitsSetUp(void);
// State 12 inside the dispatcher: FALSE for keys other than EXIT and the cursor.
BOOLEAN T_NAV_EDIT_bEditAisCPALimitsHandleKeys(const MSG_KEY_CHANGE *pMsg);
// The digit cursor one digit on; past the text's last digit the next field is selected.
void T_NAV_vAisLimitsRight(AIS_EDIT_STATE eState);
void T_NAV_vAisLimitsSave(void);
void T_NAV_vAisLimitsCancel(void);
// Drawn inside the dialog layer's function.
void NAV_CPA_vRender(BITMAP *pBitmap);
const AIS_EDIT &NAV_CPA_rEdit(void);
