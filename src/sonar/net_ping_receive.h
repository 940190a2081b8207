// The network sonar receiver: registration of a sonar class with another unit's sonar server, the switch of a
// class between this unit's transducer and a server, and the receiver task (task 67, mailbox 69) that turns the
// server's stream datagrams into ping descriptors for processing.
#pragma once
#include "corvan/types.h"
#include "net/net_messages.h"
#include "net/source_connections.h"

// The ping task's command 122: registers with (or unregisters from) the server named by the message, whose user
// word is the class's source key ('SN2D', 'SNZP', 'SNZF', 'S360'). FALSE when nothing was sent.
BOOLEAN T_NET_PING_RECEIVE_bHandleServerConnection(const NETWORK_REGISTER_4DATA_MESSAGE *pMsg);
// TRUE when the unregister request went out.
BOOLEAN T_NET_PING_RECEIVE_vUnregisterForNetworkData(U32 u32ServerIP, U32 u32ServerPort, U32 u32UserData);
// The class's selected source changed (the low 24 bits of a unit's MAC; 0xFFFFFF or 0xFFFFFFFF none).
void T_NET_PING_RECEIVE_vUpdateSonarSource(U32 u32SonarSource, U16 u16SourceType);
// Free-running ms of the class's last datagram; 0 for an index of 4 or more.
U32 T_NET_PING_RECEIVE_u32LastUpdateTick(U8 u8Source);
// 'ISEN' from the classes' states, playback and this unit's transducer.
void T_NET_PING_RECEIVE_vSetSonarViewEnable(void);

// Task entry (task 67).
void T_NET_PING_RECEIVE_vMain(void);
// One message of mailbox 69: a stream datagram is used and its body freed; the message itself stays the
// caller's. The task runs this; tests call it directly.
void T_NET_PING_RECEIVE_vHandleMessage(void *pvMsg);
// Tests: counters and times back to the start.
void T_NET_PING_RECEIVE_vResetForTest(void);
