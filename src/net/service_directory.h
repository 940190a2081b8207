// The service directory: a growable list of attribute-list texts, one per service found on the network, with
// filtering by attribute text and set difference. One global instance, the newest complete result of peer
// discovery, is shared by all tasks under mutex RES_GLOBAL_SERVICE_DIRECTORY.
#pragma once
#include "corvan/types.h"

typedef void *ServiceDirectoryType;

// A new empty directory, or NULL when memory is short.
ServiceDirectoryType U_SERVICE_DIRECTORY_pNew(void);
// Appends the text itself (from the program's allocator; the directory owns it from now on). FALSE for a NULL
// directory.
BOOLEAN U_SERVICE_DIRECTORY_bAddElement(ServiceDirectoryType pDirectory, char *pcElement);
// 0 for NULL.
U32 U_SERVICE_DIRECTORY_u32GetNumberOfItems(ServiceDirectoryType pDirectory);
// The item, still owned by the directory; NULL for a NULL directory or an index not below the number of items.
const char *U_SERVICE_DIRECTORY_u32GetItem(ServiceDirectoryType pDirectory, U32 u32Index);
// TRUE when an item equals the text.
BOOLEAN U_SERVICE_DIRECTORY_pcContainsItem(ServiceDirectoryType pDirectory, const char *pcItem);
// Items are only ever dropped with their directory: removes nothing.
BOOLEAN U_SERVICE_DIRECTORY_bRemoveElement(ServiceDirectoryType pDirectory, const char *pcElement);
// Releases the items, the array and the record. FALSE for NULL.
BOOLEAN U_SERVICE_DIRECTORY_vFree(ServiceDirectoryType pDirectory);
// The items to the log.
void U_SERVICE_DIRECTORY_vPrint(ServiceDirectoryType pDirectory);
// New directories the caller owns (NULL when nothing matches or an argument is NULL): copies, in order, of the
// items that hold the text anywhere; of those holding every text of a list ended by NULL; of the items of A that
// equal no item of B (an empty A gives an empty directory).
ServiceDirectoryType U_SERVICE_DIRECTORY_pcFindElementsMatchingAttribute(ServiceDirectoryType pDirectory,
                                                                         const char *pcMatchAttribute);
ServiceDirectoryType U_SERVICE_DIRECTORY_pcFindElementsMatchingAttributes(ServiceDirectoryType pDirectory, ...);
ServiceDirectoryType U_SERVICE_DIRECTORY_pcSetDifference(ServiceDirectoryType pDirectoryA,
                                                         ServiceDirectoryType pDirectoryB);

// The global directory: NULL, with no lock taken, before the first one is set; otherwise it comes locked and the
// reader gives it back with the release before the next set can free it. Set takes ownership (NULL empties it).
ServiceDirectoryType U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory(void);
void U_SERVICE_DIRECTORY_vReleaseGobalServiceDirectory(ServiceDirectoryType pDirectory);
BOOLEAN U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(ServiceDirectoryType pDirectory);
