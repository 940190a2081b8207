// The accessory inventory: the list of sensors and accessories the "SYSTEM STATUS" page shows with CONNECTED or
// UNCONNECTED, sorted by name in the current language. Owned by the accessory task, drawn by the view task.
#pragma once
#include <string>
#include <vector>

#include "accessory/acc_task.h"
#include "settings/language.h"
#include "view/view.h"

typedef struct {
  const char *const *pAccessoryName;  // 22 languages
  BOOLEAN bConnected;
  FOURCHARID FourCharId;  // the key that tells whether it is there
  U8 unitID;              // bus address, 0 for a source that is not on the bus
  BOOLEAN bShowVer;
} SUPPORTED_ACCESSORY;

// The first 30 characters, the first letter upper-cased.
int T_ACC_nNameCompare(const char *pcA, const char *pcB);

// Registers the inventory view and its readout layer.
void ACC_INVENTORY_vRegisterView(void);
// The fixed rows, and with bWithKeys the "X" keys too.
void ACC_INVENTORY_vBuild(bool bWithKeys);
// Adds every key beginning with "X" that has a name table.
void ACC_INVENTORY_vAddAllSupported(void);
// Sorts again in the current language.
void ACC_INVENTORY_vSort(void);
// Works out every row's connection as a draw does.
void ACC_INVENTORY_vUpdateConnections(void);
void T_ACC_vDrawInventoryView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER pWindow);

// Tests: the rows as "name=CONNECTED" (or UNCONNECTED), in order, after working out the connections.
std::vector<std::string> ACC_INVENTORY_vRowsForTest(void);
