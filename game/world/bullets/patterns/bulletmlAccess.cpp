// The reach into libbulletml's protected members (see bulletmlAccess.h for
// which and why): each through a subclass that only names the member, never
// made.
#include "game/world/bullets/patterns/bulletmlAccess.h"

// The library's parser header must come before the others.
#include <bulletmlparser.h>
// (keep)
#include <bulletmlrunnerimpl.h>
#include <bulletmltree.h>

namespace {

struct parserAccess : BulletMLParser {
    static auto root() { return &parserAccess::bulletml_; }
};

struct nodeAccess : BulletMLNode {
    static auto value() { return &nodeAccess::val_; }
};

struct implAccess : BulletMLRunnerImpl {
    static auto repeats() { return &implAccess::repeatStack_; }
    static auto ended() { return &implAccess::end_; }
};

} // namespace

BulletMLNode* patternRoot(BulletMLParser& parser) { return parser.*parserAccess::root(); }

const Formula<double>* nodeNumber(const BulletMLNode& node) { return (node.*nodeAccess::value()).get(); }

Formula<double>* takeNodeNumber(BulletMLNode& node) { return (node.*nodeAccess::value()).release(); }

void putNodeNumber(BulletMLNode& node, Formula<double>* number) { (node.*nodeAccess::value()).reset(number); }

void freeRepeatRecords(BulletMLRunnerImpl& impl) {
    auto& repeats = impl.*implAccess::repeats();
    while (!repeats.empty()) {
        delete repeats.top();
        repeats.pop();
    }
}

void endRunnerActions(BulletMLRunnerImpl& impl) { impl.*implAccess::ended() = true; }
