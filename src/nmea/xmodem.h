// XMODEM-CRC transfers over a serial channel's kernel queues, in the calling task; one at a time (RES_XMODEM).
#pragma once
#include "kernel/kernel_defs.h"

// Fills the buffer with the next block's data; the byte count, 0 when there is no more.
typedef U32 (*TRANSMIT_BLOCK_FUNCTION)(U8 *pu8Buffer, void *pParam);

// Sends the buffer (or, with pfnBlock, what it produces block by block through the buffer) in 1024-byte blocks
// padded with SUB; TRUE when the receiver acknowledged the end of transmission.
BOOLEAN U_XMODEM_bTransmit(U8 u8Port, char *pcBuffer, S32 s32SizeOfBufferBytes, TRANSMIT_BLOCK_FUNCTION pfnBlock,
                           void *pParam);

// Consumes u32Count received bytes from the buffer; called once more with (0, NULL) when the transfer ends.
typedef void (*RECEIVE_BLOCK_FUNCTION)(U32 u32Count, U8 *pu8Buffer, void *pParam);

// Receives 128- and 1024-byte blocks into the buffer (or, with pfnBlock, hands each to it through the buffer);
// *ps32SizeOfBufferBytes is the buffer's size in and the bytes received out (with pfnBlock, the last block's).
// TRUE when the sender ended the transfer with EOT.
BOOLEAN U_XMODEM_bReceive(U8 u8Port, char *pcBuffer, S32 *ps32SizeOfBufferBytes, RECEIVE_BLOCK_FUNCTION pfnBlock,
                          void *pParam);
