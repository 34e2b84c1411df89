#pragma once

#include <cstdint>

// All game randomness comes from the C library generator, seeded once at
// start-up (tests seed it with srand).

// The generator behind every draw below: the C library's by default. Tests
// script the draws through it; null restores the C library's.
using ZVRandomSource = int (*)();
void ZVSetRandomSource(ZVRandomSource source);

// Inclusive random integer between a and b (bounds swapped when b < a).
int GetRandom(int a, int b);
// a + (b - a) * k / 32767 for the low 15 bits k of one generator result.
float zvRandomFloat(float a, float b);
// Sum of two generator results; an item's random seed.
uint32_t GetBigRand();
// n characters of [0-9a-z]; no NUL is written.
void GetRandomStrCode(char* dst, int n);
