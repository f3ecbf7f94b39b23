#pragma once
// What the three kinds of move share: the move file's name, its table of at
// most 16 nodes of the kind's own record, the current node and the phase of
// the run. The kind reads its node keys (Self::readNode) and steps its nodes;
// the table is read here, copied from a definition here, and a start of a
// node the move does not have ends the move here.
#include "game/world/moves/ImoveBehavior.h"
#include "game/world/moves/moveFile.h"

#include <string>

template <class Node, class Self>
class CnodeMove : public ImoveBehavior {
public:
    // The definition's file and node table (a move of another kind is
    // ignored); node 0 becomes current.
    void copyFrom(const ImoveBehavior* prototype) override {
        const auto* p = dynamic_cast<const Self*>(prototype);
        if (!p || p == this)
            return;
        fileName_ = p->fileName_;
        for (int32_t i = 0; i < moveMaxNodes; ++i)
            nodes_[i] = p->nodes_[i];
        nodeCount_ = p->nodeCount_;
        current_ = 0;
        phase_ = phase::idle;
    }

    const std::string& getFileName() const { return fileName_; }
    int32_t getNodeCount() const { return nodeCount_; }
    // Entries 0 to moveMaxNodes - 1.
    const Node& getNode(int32_t n) const { return nodes_[n]; }
    int32_t getCurrentNode() const { return current_; }

protected:
    enum class phase : uint8_t { idle, running, ending, done };

    // Loads the file unless its name is empty (an instance, which then
    // copies its definition).
    CnodeMove(const char* file, int32_t id, int32_t type) : ImoveBehavior(id, type), fileName_(file ? file : "") {
        if (fileName_.empty())
            return;
        CiniReader ini = moveFileReader(fileName_.c_str());
        nodeCount_ = moveFileNodeCount(ini);
        for (int32_t i = 0; i < nodeCount_; ++i) {
            const moveNodeSection s(i);
            Self::readNode(ini, s.name, nodes_[i]);
            nodes_[i].next = moveFileNext(ini, s, nodeCount_);
        }
    }

    // Makes the node current; false (and nothing read) without an owner or
    // for a node the move does not have, which ends the move in its next
    // update.
    bool enter(int32_t node) {
        if (!owner_)
            return false;
        if (node < 0 || node >= nodeCount_) {
            current_ = -1;
            phase_ = phase::ending;
            return false;
        }
        current_ = node;
        return true;
    }

    std::string fileName_;
    Node nodes_[moveMaxNodes];
    int32_t nodeCount_ = 0;
    int32_t current_ = 0;
    phase phase_ = phase::idle;
};
