#pragma once
// What a long run checks as it goes: the pooled objects the world can reach,
// and the process's resident memory.
#include <cstdint>

class CgameWorld;

namespace tbxtest {

// The pooled objects the world can reach: its lists, the bullets of its
// enemies, and what waits in the queue for deletion (with the bullets of a
// killed enemy that waits there). Every pooled object in use is one of them.
int32_t reachablePooled(const CgameWorld& world);

// Resident memory of this process (from /proc/self/statm), in KiB.
long residentKb();

} // namespace tbxtest
