#pragma once
// The move-file reader shared by the three kinds of move. A move file is INI
// text: section "info" with "type" (1 fixed, 2 curve, 3 wait) and "nodes",
// then one section per node named by its number ("0", "1", ...), whose keys
// depend on the kind. A file whose first 8 bytes are "move_bin" is a binary
// move, which is not read: it gives a move without nodes.
//
// The keys are read through one CiniReader a file (moveFileReader), which
// names every number key whose text is no number; the values stay the INI
// readers' own.
#include "engine/ini.h"

#include <cstdint>

// The reader of a move file, logging in the world's scope.
CiniReader moveFileReader(const char* file);

// The number of node sections to read: 0 for a file that cannot be opened
// (logged), a binary one, or one with "nodes" missing or below 1; a count
// above moveMaxNodes is cut to it, one below 0 read as none (both logged).
int32_t moveFileNodeCount(CiniReader& ini);

// The kind the file names: "type" of "info", 1 when missing. The world picks
// the factory by it; a type that names no kind is logged.
int32_t moveFileType(const char* file);

// The section name of node n.
struct moveNodeSection {
    explicit moveNodeSection(int32_t node);
    char name[16];
};

// A node's "next_node" as the move keeps it: the node number when the file
// has that node, else -1 (the end of the move). A number other than -1 that
// names no node is logged.
int32_t moveFileNext(CiniReader& ini, const moveNodeSection& section, int32_t nodeCount);
