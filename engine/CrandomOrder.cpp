/*
 * Builds a repeatable scrambled walk over 0 to n-1. init draws a stride and picks a prime at or
 * above n, and next adds the stride modulo that prime, passing over residues that are not indices.
 * Until init has run, n is 0 and next returns -1.
 */
#include "engine/CrandomOrder.h"

#include "engine/random.h"

#include <iterator>

namespace {

const int32_t kPrimes[] = {
    2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71, 73, 79, 83, 89, 97, 101, 103,
    107, 109, 113, 127, 131, 137, 139, 149, 151, 157, 163, 167, 173, 179, 181, 191, 193, 197, 199, 211, 223, 227,
    229, 233, 239, 241, 5003, 5101, 5209, 5303, 5407, 5501, 5623, 5701, 5801, 5903, 6007, 6101, 6211, 6301, 6421,
    6521, 6607, 6701, 6803, 6907, 7001, 7103, 7207, 7307, 7411, 7507, 7603, 7703, 7817, 7901, 8009, 8101, 8209,
    8311, 8419, 8501, 8609, 8707, 8803, 8923, 9001, 9103, 9203, 9311, 9403, 9511, 9601, 9719, 9803, 9901, 10007,
    10501, 11003, 11503, 12007, 12503, 13001, 13513, 14009, 14503, 15013, 15511, 16033, 16519, 17011, 17509,
    18013, 18503, 19001, 19501, 20011, 20507, 21001, 21503, 22003, 22501, 23003, 23509, 24001, 24509};
static_assert(std::size(kPrimes) == 133, "the prime table has 133 entries");

uint32_t fold(uint32_t s) { return ((s >> 15) ^ s) % 2531012u; }

bool isPrime(int64_t v) {
    if (v < 2)
        return false;
    for (int64_t d = 2; d * d <= v; ++d)
        if (v % d == 0)
            return false;
    return true;
}

} // namespace

void CrandomOrder::init(int32_t count_) {
    const uint32_t a = fold(randomStep()) % 13u;
    const uint32_t b = fold(randomStep()) % 7u;
    const uint32_t c = fold(randomStep()) % 5u;
    n = count_ > 0 ? count_ : 0;
    current = 0;
    count = 0;
    // Unsigned arithmetic: the product wraps instead of overflowing.
    const uint32_t un = static_cast<uint32_t>(n);
    // With n = 10, a = 2, b = 3, c = 2 the stride is 343, which is 2 modulo 11: the walk gives 2,
    // 4, 6, 8, skips 10, then 1, 3, 5, 7, 9, 0. The mask keeps the value non-negative as an
    // int32_t.
    step = static_cast<int32_t>((((un * (a + 1u)) + (b + 1u)) * un + c + 1u) & 0x3FFFFFFFu);
    prime = 0;
    for (int32_t p : kPrimes) {
        if (p >= n) {
            prime = p;
            break;
        }
    }
    if (prime == 0) {
        // Beyond the table: the next prime above n serves the same walk.
        int64_t p = n;
        while (!isPrime(p))
            ++p;
        prime = static_cast<int32_t>(p);
    }
    // A stride divisible by the prime would never leave 0.
    if (step % prime == 0)
        step += 1;
}

int32_t CrandomOrder::next(bool restart) {
    if (restart) {
        current = 0;
        count = 0;
    }
    if (n <= 0 || count >= prime)
        return -1;
    // Skipped residues count too, so count reaches prime exactly when the walk is back at 0, which
    // is below n and ends the loop.
    do {
        current = static_cast<int32_t>((static_cast<int64_t>(current) + step) % prime);
        count += 1;
    } while (current >= n);
    return current;
}
