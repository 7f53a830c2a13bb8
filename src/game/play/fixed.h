// The play code's one 16.16 product.
//
// Every product of a position, a velocity, a factor or a sine in the play code goes through
// FX_Mul: the 64-bit product, 0x8000 added, then an arithmetic shift right by 16. Two machines
// of a network game must compute every flight to the same bit, so no product is made any other
// way. The operands must keep the product within 63 bits (32-bit values, or a 33-bit difference
// against a factor of at most 30 bits); the result is the low 32 bits.
#pragma once

#include <cstdint>

constexpr int32_t FX_ONE = 0x10000;

constexpr int32_t FX_Mul(int64_t a, int64_t b) {
    return int32_t((a * b + 0x8000) >> 16);
}
