// A client of a settings database on another unit: fetch an item, register and unregister for its change
// notices and write a new value, each a typed request from the client's mailbox to the database's; the
// answers (GMSG_ID_DATABASE_NEW_DATA) reach the client's message map. An item's value travels serialised
// with its own descriptor inside the body's buffer.
#pragma once
#include "corvan/types.h"
#include "kernel/mbox.h"
#include "net/datatype.h"
#include "net/gmsg.h"

typedef struct {
  GMSG_ADDRESS DatabaseAddress;
  MBOX Mailbox;  // registered with the message layer; the requests are sent from it
} DATABASE_CLIENT;

// Bodies; the item is named by its data identifier.
typedef struct {
  char *pDataId;
} GMSG_DATABASE_FETCH;
typedef struct {
  char *pDataId;
  U32 u32ConditionFlags;  // DATABASE_NOTIFY_*
} GMSG_DATABASE_REGISTER;
typedef struct {
  char *pDataId;
} GMSG_DATABASE_UNREGISTER;
typedef struct {
  char *pDataId;
  G_BUFFER Buffer;  // the value, serialised with the item's descriptor
} GMSG_DATABASE_UPDATE;
typedef struct {
  char *pDataId;
  U32 bValid;
  G_BUFFER Buffer;
} GMSG_DATABASE_NEW_DATA;

enum : U32 { DATABASE_NOTIFY_CHANGE = 1u << 0, DATABASE_NOTIFY_INVALIDATE = 1u << 1, DATABASE_NOTIFY_UPDATE = 1u << 2 };

extern const G_DATA_TYPE D_GMSG_DATABASE_FETCH;
extern const G_DATA_TYPE D_GMSG_DATABASE_REGISTER;
extern const G_DATA_TYPE D_GMSG_DATABASE_UNREGISTER;
extern const G_DATA_TYPE D_GMSG_DATABASE_UPDATE;
extern const G_DATA_TYPE D_GMSG_DATABASE_NEW_DATA;

// Each request returns TRUE when the routing task took it; the token comes back with the answer.
BOOLEAN DATABASE_bClientInitDatabase(DATABASE_CLIENT *pClient, const GMSG_ADDRESS *pDatabaseAddress, MBOX Mailbox);
BOOLEAN DATABASE_bClientFetchData(const DATABASE_CLIENT *pClient, const char *pcDataId, U64 u64Token);
BOOLEAN DATABASE_bClientRegisterData(const DATABASE_CLIENT *pClient, const char *pcDataId, BOOLEAN bOnChange,
                                     BOOLEAN bOnInvalidate, BOOLEAN bOnUpdate, U64 u64Token);
BOOLEAN DATABASE_bClientUnregisterData(const DATABASE_CLIENT *pClient, const char *pcDataId, U64 u64Token);
BOOLEAN DATABASE_bClientUpdateData(const DATABASE_CLIENT *pClient, const char *pcDataId, const G_DATA_TYPE *pDataType,
                                   const void *pvData, U64 u64Token);

// The value of a new-data body rebuilt into a new datum (*ppvData; NULL when FALSE); FALSE when the body has
// no buffer or its bytes do not hold the descriptor's datum.
BOOLEAN DATABASE_bGetNewData(const GMSG_DATABASE_NEW_DATA *pNewData, void **ppvData, const G_DATA_TYPE *pDataType);
// Releases a datum from DATABASE_bGetNewData, with its block.
BOOLEAN DATABASE_bFreeNewData(const GMSG_DATABASE_NEW_DATA *pNewData, void *pvData, const G_DATA_TYPE *pDataType);
