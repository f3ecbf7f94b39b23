// The move-file reader: the binary tag through the pack file system, then
// the INI keys of the working directory.
#include "game/world/moves/moveFile.h"

#include "engine/fs.h"
#include "engine/log.h"
#include "game/world/moves/ImoveBehavior.h"

#include <cstdio>
#include <cstring>

// Turns move-file text into values a move can index with: a node count from 0 to moveMaxNodes,
// section names, and links that are either a node below that count or -1. The reader made here
// also carries the file name for the log lines. A move needs the count before its links, since
// moveFileNext checks against it; moveFileType works alone with a reader of its own.
CiniReader moveFileReader(const char* file) { return CiniReader("WORLD::move file", file ? file : ""); }

int32_t moveFileNodeCount(CiniReader& ini) {
    const char* file = ini.file();
    fsFile f;
    if (!*file || !fsOpen(&f, file)) {
        logPrint("ERROR::WORLD::cannot open move file %s\n", *file ? file : "(none)");
        return 0;
    }
    char tag[8] = {};
    const uint32_t n = fsRead(&f, tag, sizeof tag);
    fsClose(&f);
    // A file shorter than eight bytes fails the length test and is read as text.
    if (n == sizeof tag && std::memcmp(tag, "move_bin", sizeof tag) == 0)
        return 0;
    iniNumberText form = iniNumberText::none;
    const int32_t nodes = ini.readInt("info", "nodes", -1, &form);
    if (nodes > moveMaxNodes) {
        logPrint("ERROR::WORLD::move file %s has %d nodes, only %d are read\n", file, nodes, moveMaxNodes);
        return moveMaxNodes;
    }
    // A missing key also reads as -1, so form is what separates it from a written -1; only the
    // written number is warned about.
    if (nodes < 0 && form == iniNumberText::number)
        ini.warn("info", "nodes %d is below 0, no nodes are read", nodes);
    return nodes < 1 ? 0 : nodes;
}

int32_t moveFileType(const char* file) {
    CiniReader ini = moveFileReader(file);
    iniNumberText form = iniNumberText::none;
    const int32_t type = ini.readInt("info", "type", moveTypeFixed, &form);
    if (form == iniNumberText::number && (type < moveTypeFixed || type > moveTypeWait))
        ini.warn("info", "type %d is not 1 (fixed), 2 (curve) or 3 (wait): no move is made of the file", type);
    // An unknown type is returned as it was read, so the caller has to handle numbers outside 1 to
    // 3.
    return type;
}

moveNodeSection::moveNodeSection(int32_t node) { std::snprintf(name, sizeof name, "%d", node); }

int32_t moveFileNext(CiniReader& ini, const moveNodeSection& section, int32_t nodeCount) {
    const int32_t next = ini.readInt(section.name, "next_node", -1);
    // With 3 nodes, 0 to 2 are kept, while 3 or -2 is logged and becomes -1. A link back to the
    // same or an earlier node is accepted, so a move can loop.
    if (next >= 0 && next < nodeCount)
        return next;
    if (next != -1)
        logPrint("ERROR::WORLD::move file %s node %s: next_node %d names no node, the move ends there\n", ini.file(),
                 section.name, next);
    return -1;
}
