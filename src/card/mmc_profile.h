// The owner profile "profile.txt" at a card's root: the unit's version, serial
// numbers and model, and the owner's four personal lines. A card of this unit
// (or a blank profile card) hands its personal lines to the unit; a writable
// card gets the unit's current profile when its own is missing, broken or out
// of date.
#pragma once
#include "corvan/types.h"
#include "settings/version.h"

enum : U32 {
  MMC_PROFILE_IDS = 12,
  MMC_PROFILE_LINES = 4,
  MMC_PROFILE_LINE_CHARS = 20,
  MMC_PROFILE_MAX_BYTES = 512,
};

typedef struct {
  int numVerNumX1000; // format version x 1000
  VERSION_INFO sVersionInfo;
  U32 u32IdVals[MMC_PROFILE_IDS]; // in the key order of the file
  char PersonalizationData[MMC_PROFILE_LINES][MMC_PROFILE_LINE_CHARS + 1];
} MMC_PROFILE_DATA;

typedef enum {
  SERIAL_NUMBER_MATCH = 1,
  SERIAL_NUMBER_1 = 2, // the card's unit numbers are 0, 0, 1
  SERIAL_NUMBER_0 = 3, // the card's unit numbers are 0, 0, 0
  SERIAL_NUMBER_MISMATCH = 4,
} SERIAL_NUMBER_COMPARE;

// Reads the slot's profile and applies it (personal lines in, current profile
// out); TRUE when the card held a valid profile.
BOOLEAN T_MMC_bReadProfileFile(int numDeviceID);
BOOLEAN T_MMC_bFillProfileStruct(MMC_PROFILE_DATA *psProfileData);
// Writes the profile last compared or filled; TRUE when the whole text was
// written.
BOOLEAN T_MMC_bWriteProfileFile(int numDeviceID);
BOOLEAN T_MMC_bComparePersonalizationData(
    char cPData[MMC_PROFILE_LINES][MMC_PROFILE_LINE_CHARS + 1]);
void T_MMC_vUpdatePersonalizationData(
    char cPData[MMC_PROFILE_LINES][MMC_PROFILE_LINE_CHARS + 1]);

// The parser alone: TRUE and the record filled when the text is a complete
// profile.
BOOLEAN T_MMC_bParseProfileText(const char *pcText, size_t szLength,
                                MMC_PROFILE_DATA *psProfile);
// The file's text of a record; its length (at most MMC_PROFILE_MAX_BYTES).
size_t T_MMC_szComposeProfileText(const MMC_PROFILE_DATA *psProfile,
                                  char (&acText)[MMC_PROFILE_MAX_BYTES + 1]);
