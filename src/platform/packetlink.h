// Packet links between two processes of one machine: the two ends of a Unix-domain socket pair
// of sequenced packets (reliable, in order, each packet delivered whole or not at all). The
// game's stand-in network link runs on one until the link over a cable, a modem or a network is
// built. Every call returns at once; one thread waits on an end with packetlinkwait.
//
// Setting: VARNOBY_LINK, the descriptor number of an end the process was started with (a parent
// made the pair and shared one end with each of two processes it started).
#pragma once

#include <cstdint>

namespace plat {

struct PacketLink;

// Makes a connected pair of ends, neither shared with processes started later. False when the
// system refuses.
bool packetlinkpair(PacketLink **first, PacketLink **second);
// The end named by the setting, once (later calls answer null); null when there is none or the
// descriptor is no packet socket.
PacketLink *packetlinkinherited();
// Shares the end with the processes this one starts from now on (or stops sharing it): the
// descriptor number they find it under, for their setting; -1 on failure.
int packetlinkshare(PacketLink *link, bool share);
void packetlinkclose(PacketLink *link);

// Sends one packet of n bytes (1..65,536): 1 when it went, 0 when the link's buffer is full, -1
// when the other end is gone.
int32_t packetlinksend(PacketLink *link, const void *data, int32_t n);
// Takes the next packet: its length (bytes beyond size are lost), 0 when none waits, -1 when
// the other end is gone and nothing waits.
int32_t packetlinkreceive(PacketLink *link, void *buffer, int32_t size);
// Waits up to timeoutms (0: just look) for a packet or the other end going; true when a
// receive would answer at once.
bool packetlinkwait(PacketLink *link, int32_t timeoutms);

} // namespace plat
