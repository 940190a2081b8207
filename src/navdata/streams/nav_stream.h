// Record streams of the PC link: the store going out as one byte stream of records (8-byte header, big-endian
// body) cut into 1,024-byte blocks, and an incoming stream reassembled block by block. An incoming stream is
// kept aside and replaces the store only when the transfer ends well.
//
// Outgoing ('e' whole store, 'g' without groups), all from one task:
//   T_NAV_DATA_vFillBufferInit();
//   ok = U_XMODEM_bTransmit(port, buf, 1024, T_NAV_DATA_u32FillBufferSegment, NULL);
//   if (!ok) T_NAV_DATA_vFillBufferEnd();
// Incoming ('E'):
//   T_NAV_DATA_vSaveBufferInit();
//   ok = U_XMODEM_bReceive(port, buf, &size, T_NAV_DATA_vSaveBufferSegment, NULL);
//   T_NAV_DATA_vSaveBufferFree(ok);
#pragma once
#include "navdata/records/nav_records.h"

enum : U32 { NAV_STREAM_BLOCK = 1024, NAV_STREAM_RECORD_MAX = 131080 };

typedef enum { FBS_DONE = 0, FBS_TRACKS = 1, FBS_WAYPOINTS = 2, FBS_ROUTES = 3, FBS_WENDRIXS = 4 } FILL_BUFFER_STATE;

// Starts an outgoing stream: takes RES_NAV_DATA, held until the stream ends.
void T_NAV_DATA_vFillBufferInit(void);
// The next block (up to 1,024 bytes) into pu8Buffer; 0 when the stream is over, and the first 0 ends it.
U32 T_NAV_DATA_u32FillBufferSegment(U8 *pu8Buffer, void *pParam);
// The same without group slots, every waypoint with an ordinary icon and shown.
U32 T_NAV_DATA_u32FillNoGroupBufferSegment(U8 *pu8Buffer, void *pParam);
// The same from a data space (no track bodies: run from the waypoint stage on).
U32 T_NAV_DATA_u32FillSelectedBufferSegment(NAV_DATA_SPACE *pData, U8 *pu8Buffer);
// Moves a started stream to a stage (the card export starts at the waypoints).
void T_NAV_DATA_vFillBufferSetStage(FILL_BUFFER_STATE eStage);
// Ends an outgoing stream before its last block (a failed send): buffer freed, the hold released. Only the
// stream's own task may call it; nothing happens without a stream.
void T_NAV_DATA_vFillBufferEnd(void);

// Starts an incoming stream: takes RES_NAV_DATA (held until the free) and starts keeping records aside.
void T_NAV_DATA_vSaveBufferInit(void);
// One received block of u32Count bytes (at most 1,024 are looked at); every record it completes is kept.
void T_NAV_DATA_vSaveBufferSegment(U32 u32Count, U8 *pu8Buffer, void *pParam);
// Ends the incoming stream. With bReceived the store is wiped and replaced by the records kept (even none);
// without, the store stays as it was. The hold is released either way.
void T_NAV_DATA_vSaveBufferFree(BOOLEAN bReceived);
