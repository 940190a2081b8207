// The service commands of the factory test's line protocol. Each is a TEST_FUNCTION: it gets the command buffer
// (INLINETEST_BUFFER_SIZE bytes) with the data field, leaves its reply there and returns TRUE.
#pragma once
#include "factory/inlinetest_types.h"

// "d": the data becomes the status line (at most 199 characters; empty: "Waiting for Test Command"); the reply
// is the data itself.
BOOLEAN T_INLINETEST_bDisplayMsg(U8 *pu8Buffer);
// "v": the software version.
BOOLEAN T_INLINETEST_bReturnSoftwareVersion(U8 *pu8Buffer);
// "c": clears the owner data and all navigation data.
BOOLEAN T_INLINETEST_bClearUserInfo(U8 *pu8Buffer);
// "e": shuts the tasks down (all but the test, view, display and keyboard tasks) and erases the stored settings,
// the sonar data block, the owner data and the navigation store.
BOOLEAN T_INLINETEST_bHandleScratchNVR(U8 *pu8Buffer);
// "m": checks the built-in chart files; the host reads the outcome in 'SNMV'.
BOOLEAN T_INLINETEST_bChecksumMaps(U8 *pu8Buffer);
// "l": runs the data as a shell command. On the host only with CORVAN_FACTORY_SHELL=1; otherwise it is recorded
// and answered as a failure.
BOOLEAN T_INLINETEST_bLinuxCommand(U8 *pu8Buffer);
// "p": looks for the graphics core in the kernel log.
BOOLEAN T_INLINETEST_bLinuxGPUCheck(U8 *pu8Buffer);
