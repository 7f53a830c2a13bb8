#include "game/net/netlink.h"

int32_t NET_LinkFailed() {
    return 1;
}
void NET_SetCutOff() {}
void NET_Close() {}
int32_t NET_Send(const void *, int32_t) {
    return 0;
}
int32_t NET_Peek(void *, int32_t) {
    return 0;
}
int32_t NET_Receive(void *, int32_t) {
    return -1;
}
int32_t NET_DropMessage() {
    return 0;
}
