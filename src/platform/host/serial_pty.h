// Serial channels of the simulator.
#pragma once
#include "corvan/types.h"

// The device table's open: $CORVAN_SERIAL<port> when set, else the channel's own pseudo-terminal.
int HOST_SERIAL_nOpen(U8 u8Port, const char *pcDevice, bool bReadOnly);
// Before any task starts: the channel's own pseudo-terminal and its link, replacing one an earlier run left
// (nothing when $CORVAN_SERIAL<port> names a terminal). The link goes again when the unit stops cleanly.
void HOST_SERIAL_vPrepare(U8 u8Port, const char *pcDevice);
// Never waits: what the terminal's buffer has no room for (no tool reads it) is dropped, as on a wire nobody
// listens to, and counted in the log at most once a minute; the count asked for is returned all the same.
ssize_t HOST_SERIAL_nWrite(int nFd, const void *pvData, size_t size);
// The path of the link to the slave of the channel's own pseudo-terminal ("" when none was made).
const char *HOST_SERIAL_pcLink(U8 u8Port);
