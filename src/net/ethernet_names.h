// Names kept in settings (this unit's and those of the units that supply its sonar, temperature and GPS), the
// default unit name, two-line splitting of texts for the network tables, and the display names of models.
#pragma once
#include "corvan/types.h"

typedef enum : U32 {
  SONAR_SOURCE_NAME_2D = 0,
  SONAR_SOURCE_NAME_ZP = 1,
  SONAR_SOURCE_NAME_ZF = 2,
  SONAR_SOURCE_NAME_360 = 3,
  TEMP1_SOURCE_NAME = 4,
  TEMP2_SOURCE_NAME = 5,
  TEMP3_SOURCE_NAME = 6,
  TEMP4_SOURCE_NAME = 7,
  GPS_SOURCE_NAME = 8,
  THIS_UNIT_NAME = 9,
  ETH_SAVED_NAME_COUNT = 10,
} ETH_SAVED_NAME_PREFIX;

constexpr U32 ETH_NAME_LENGTH = 12;

// Reads a name into a buffer of ETH_NAME_LENGTH + 1 bytes; keys never written read as empty.
void T_ETHERNET_vGetUnitName(char *unitName, ETH_SAVED_NAME_PREFIX which);
// Writes up to twelve characters of a name, four to a key, first character in the most significant byte.
void T_ETHERNET_vSaveUnitName(const char *pcName, U32 u32Priority, ETH_SAVED_NAME_PREFIX which);
// The default name "%06d%02d%04d" of 'SEDU', 'SEIU' and 'SENU': this unit's name unless the user saved one
// ('SSET'), and always its default value.
void T_ETHERNET_vSetDefaultUnitName(void);
// Gives the keys of this module that no other task defines their start values where they are missing.
void T_ETHERNET_vDefineKeys(void);

// Splits a text at a space near its middle: line 1 before it, line 2 after it; a text without a fitting space
// goes whole into line 1 with line 2 empty. Each line buffer must hold the whole text.
void T_ETHERNET_vBreakASCIIStringInTwo(const char *inString, char *line1, char *line2);

constexpr U32 NET_NAME_ENUM_UNKNOWN = 71;
// The display name of a model number 0-70; any other gives "Unknown".
const char *T_ETHERNET_vGetModelFromEnum(U32 eId);
