// The weather data task (task 46, mailbox 48 under "TWDA"): the link to the satellite weather receiver at bus
// address 5. It learns from the accessory task that the receiver came or went, downloads the firmware the program
// carries when the receiver's version is not one it accepts, polls the receiver every second, raises its alarms
// and chains every bus request reply by reply through its mailbox.
#pragma once
#include "accessory/u_accessory.h"
#include "corvan/types.h"
#include "view/view.h"

enum {
  SATWEATHER_CODE_BYTES = 88464,  // the firmware image the program carries
  SATWEATHER_CODE_SKIPPED = 4,    // its first bytes are not sent
};

// Message 108 from the diagnostics screen.
typedef struct {
  GENERIC_MESSAGE header;  // CMD_ID_SATWEATHER_DIAGNOSTIC_DEBUG
  BOOLEAN bDebugMode;
} MSG_SATWEATHER_DEBUG;

void T_SATWEATHER_DATA_vMain(void);

// The reply handling of every receiver request: TRUE when the reply was good or a retry went out, FALSE when the
// request was given up. Releases the reply.
BOOLEAN T_SATWEATHER_DATA_bHandleResponse(MSG_SEND_2_ACCESSORY *pMsg, TX_FUNCTION pfnRetry, U32 u32RetryParameter,
                                          U32 *pu32RetryCount, TX_FUNCTION pfnFollowOn, U32 u32FollowOnParameter,
                                          TX_FUNCTION pfnError, U32 u32ErrorParameter);

// The module software version checked after run-system.
U16 T_SATWEATHER_u16FetchSoftwareVersionx1000(void);
ACCESSORY_STATUS T_SATWEATHER_DATA_eLinkState(void);

// Draw functions of layer 272 (the reprogramming message) and of layers 309 and 310 (the data age).
void T_SATWEATHER_DATA_vDrawMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);
void T_SATWEATHER_DATA_vDrawDataAge(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);

// The link to the receiver starts over: link state not found, the accessory task told to find address 5 again.
void T_SATWEATHER_DATA_vRestartAfterReset(U32 u32Unused);

// The firmware image (SATWEATHER_CODE_BYTES).
const U8 *T_SATWEATHER_DATA_pu8Code(void);
// The chart scale ('IWPM') and the alert radius in metres, as this task last took them.
S32 T_SATWEATHER_DATA_s32ChartScale(void);
float T_SATWEATHER_DATA_fAlertRadius(void);

// Tests.
BOOLEAN T_SATWEATHER_DATA_bRunningForTest(void);
BOOLEAN T_SATWEATHER_DATA_bPollTimerRunningForTest(void);
BOOLEAN T_SATWEATHER_DATA_bDataAgeLayersForTest(void);
int T_SATWEATHER_DATA_nDataAgeTicksForTest(void);
float T_SATWEATHER_DATA_fAlertRadiusForTest(void);
S32 T_SATWEATHER_DATA_s32PixelsPerMMForTest(void);
