#pragma once
// Hands out the indices 0 to n-1, each exactly once a cycle, in a scrambled
// order: a walk with a fixed stride over the residues of a prime p >= n that
// steps over the residues from n to p-1. Index 0 always comes last.
#include <cstdint>

class CrandomOrder {
public:
    // A new order over 0 to n-1 (three draws of the engine's generator).
    void init(int32_t n);
    // The next index, or -1 once all n have been handed out; restart begins
    // the same order again.
    int32_t next(bool restart);

    int32_t step = 1;
    int32_t current = 0;
    int32_t n = 0;
    int32_t prime = 0; // p: the smallest prime of the table that is at least n
    int32_t count = 0;
};
