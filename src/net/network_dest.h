// Destination lists: the client units a serving task sends each new datum to, 20 address slots each with an
// owner-defined user word. A list has no lock of its own: only its owner task uses it.
#pragma once
#include "corvan/types.h"
#include "net/gmsg.h"

constexpr U32 NETWORKDEST_SLOTS = 20;
// As the user word of a removal: any user word.
constexpr U32 NETWORKDEST_ANY_USER_DATA = 0xFFFFFFFF;

// A list with every slot free.
void *U_NETWORKDEST_pvNew(void);
// A null list is allowed.
void U_NETWORKDEST_pvFree(void *pvList);
// Adds (bRegister TRUE) the pair of address and user word: TRUE when it is in the list afterwards, FALSE when
// the list is full. Removes (FALSE) the first slot of the address with that user word (any with 0xFFFFFFFF),
// one slot per call: TRUE when one was freed. A null list or address gives FALSE.
BOOLEAN U_NETWORKDEST_bRegisterNetworkDestination(void *pvList, const GMSG_ADDRESS *pMsgAddress, BOOLEAN bRegister,
                                                  U32 u32UserData);
// The first occupied slot at or after *pu32Index (start at 0) and its user word; *pu32Index moves past it.
// NULL when none is left.
GMSG_ADDRESS *U_NETWORKDEST_gapNext(void *pvList, U32 *pu32Index, U32 *pu32UserData);
// The user word of the first occupied slot with this IPv4 address (port not compared); unchanged when none.
void U_NETWORKDEST_vFindUserData(void *pvList, U32 u32Address, U32 *pu32UserData);
