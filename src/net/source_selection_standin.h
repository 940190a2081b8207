// Stand-in of the network source menus and selection, until they are built: the servers named in the
// environment are the ones chosen. CORVAN_GPS_SERVER (an IPv4 address) names the unit whose external GPS is
// taken, CORVAN_NET_SOURCES ("KEY=address,..." with KEY one of SN2D, SNZP, SNT1-SNT4; a temperature key may end in
// "+pw" for that unit's paddle wheel) the units that supply the sonar classes and network temperature slots.
// Once the unit runs, each sonar and GPS selection key is written with that unit's identifier, as a choice in the
// menu would, and the source connections take it from there; a temperature slot is registered with the
// temperature task directly (a unit whose transducer sensor is not found announces no temperature service, yet
// serves its readings), and 'ITMC' counts the slots up to the last one named.
#pragma once

// Writes the named selection keys once the unit runs and the first start's factory reset ('SSRD') is over;
// called on every discovery tick, acts once.
void SOURCE_SELECTION_STANDIN_vChooseNamedSources(void);
