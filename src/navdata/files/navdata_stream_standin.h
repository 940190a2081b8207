// The record streams of the PC link until the store's own streams exist. An outgoing stream serves the bytes of
// the last complete incoming one (or what a test gave it); an incoming one stores no records. Both hold
// RES_NAV_DATA from their start to their end, as the store's streams do.
#pragma once
#include <string>

#include "corvan/types.h"

// Outgoing: start, then one fill per 1024-byte block until it returns 0 (which ends the stream); with or without
// groups. An outgoing stream abandoned before that is ended by T_NAV_DATA_vFillBufferEnd.
void T_NAV_DATA_vFillBufferInit(void);
U32 T_NAV_DATA_u32FillBufferSegment(U8 *pu8Buffer, void *pParam);
U32 T_NAV_DATA_u32FillNoGroupBufferSegment(U8 *pu8Buffer, void *pParam);
void T_NAV_DATA_vFillBufferEnd(void);

// Incoming: start, one call per received block (u32Count bytes; 0 is ignored), then the end with the transfer's
// result: the store is replaced only when it is TRUE.
void T_NAV_DATA_vSaveBufferInit(void);
void T_NAV_DATA_vSaveBufferSegment(U32 u32Count, U8 *pu8Buffer, void *pParam);
void T_NAV_DATA_vSaveBufferFree(BOOLEAN bSuccess);

// Tests: what the next outgoing stream serves; the last incoming stream's bytes, its block sizes and its end.
void NAVDATA_STANDIN_vSetOutgoing(const std::string &sBytes);
std::string NAVDATA_STANDIN_sIncoming(void);
std::string NAVDATA_STANDIN_sIncomingBlocks(void);  // "1024,1024,128"
int NAVDATA_STANDIN_nIncomingResult(void);            // -1 still open or never started, else the result
