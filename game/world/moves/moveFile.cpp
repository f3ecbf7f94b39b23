// The move-file reader: the binary tag through the pack file system, then
// the INI keys of the working directory.
#include "game/world/moves/moveFile.h"

#include "engine/fs.h"
#include "engine/ini.h"
#include "engine/log.h"
#include "game/world/moves/ImoveBehavior.h"

#include <cstdio>
#include <cstring>

int32_t moveFileNodeCount(const char* file) {
    fsFile f;
    if (!file || !fsOpen(&f, file)) {
        logPrint("ERROR::WORLD::cannot open move file %s\n", file ? file : "(none)");
        return 0;
    }
    char tag[8] = {};
    const uint32_t n = fsRead(&f, tag, sizeof tag);
    fsClose(&f);
    if (n == sizeof tag && std::memcmp(tag, "move_bin", sizeof tag) == 0)
        return 0;
    const int32_t nodes = iniReadInt(file, "info", "nodes", -1);
    if (nodes > moveMaxNodes) {
        logPrint("ERROR::WORLD::move file %s has %d nodes, only %d are read\n", file, nodes, moveMaxNodes);
        return moveMaxNodes;
    }
    return nodes < 1 ? 0 : nodes;
}

int32_t moveFileType(const char* file) { return iniReadInt(file ? file : "", "info", "type", moveTypeFixed); }

moveNodeSection::moveNodeSection(int32_t node) { std::snprintf(name, sizeof name, "%d", node); }

int32_t moveFileNext(const char* file, const moveNodeSection& section, int32_t nodeCount) {
    const int32_t next = iniReadInt(file, section.name, "next_node", -1);
    if (next >= 0 && next < nodeCount)
        return next;
    if (next != -1)
        logPrint("ERROR::WORLD::move file %s node %s: next_node %d names no node, the move ends there\n", file,
                 section.name, next);
    return -1;
}
