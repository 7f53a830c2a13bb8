// UDP/IPv4 datagram sockets for the library's datagram transport, and the network settings.
//
// Settings (read from the environment once, then fixed; tests may set them through the hook):
//   VARNOBY_NET_BROADCAST  the subnet broadcast address games are advertised and looked for on
//                          (dotted quad). Default: the broadcast address of the first network
//                          interface that is up and has one, else the loopback network's
//                          127.255.255.255. 255.255.255.255 is never used.
//   VARNOBY_NET_ADVERTISE  the UDP port of game advertising, the same on every machine (1106).
//   VARNOBY_NET_PORT       the UDP port of a game's own socket (0: any free port, the default).
// Addresses and ports in these calls are in host order.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

struct NetSettings {
    uint32_t broadcast = 0x7FFFFFFF; // 127.255.255.255
    uint16_t advertise = 1106;
    uint16_t gameport = 0;
};
NetSettings netsettings();
// Test hook: replaces the settings (later calls see these).
void setnetsettings(const NetSettings &settings);
// "a.b.c.d" to an address; false for anything else.
bool parseaddress(const char *text, uint32_t &address);
std::string addresstext(uint32_t address);

struct UdpSocket;
// A non-blocking socket bound to port (0: any) on every interface, with broadcasts allowed;
// reuse lets other sockets bind the same port (every advertiser on a machine does). Null on
// failure (error gets the system's code).
UdpSocket *udpopen(uint16_t port, bool reuse, int *error);
void udpclose(UdpSocket *socket);
// The port it is bound to.
uint16_t udpport(UdpSocket *socket);
// Sends one datagram; true when all of it went.
bool udpsend(UdpSocket *socket, uint32_t address, uint16_t port, const void *data, int32_t n);
// Test hook: from now on udpsend loses each datagram (it reports it sent, as a datagram lost on
// the way is) with a chance of perMillion in a million, drawn from a generator seeded with seed;
// 0 loses none, as at the start. The measures of a link under loss set it in their own
// processes (the game's listing names the host's own address, so no lossy relay can sit
// between two machines); the program never does.
void setudploss(uint32_t perMillion, uint64_t seed);
// Takes the next datagram: true, with its sender and its whole length (bytes beyond size are
// lost); false when none waits (or on an error).
bool udpreceive(UdpSocket *socket, uint32_t &address, uint16_t &port, void *buffer, int32_t size,
                int32_t &length);
// True when a datagram waits; waits up to timeoutms for one (0: just look).
bool udpwait(UdpSocket *socket, int32_t timeoutms);

// An unpredictable 32-bit number from the system's random source (for connection ids, which
// a stranger on the network must not guess).
uint32_t netrandom();

} // namespace plat
