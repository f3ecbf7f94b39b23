// The checks of a BulletML pattern the library built from a screened file
// (bulletPatternText.cpp screens the file): a pass over the library's
// element tree (content of each element, numbers, references, self-calling
// actions), the pruning of what runs no command, the numbers the library's
// reader could not read, and the bounds put around every number. The tree's
// root and the elements' numbers are reached through bulletmlAccess.h.
#include "game/world/bullets/patterns/bulletPatternCheck.h"

#include "game/world/bullets/patterns/bulletmlAccess.h"

// The library's parser header must come before the others.
#include <bulletmlparser.h>
// (keep)
#include <bulletmlerror.h>
#include <bulletmltree.h>
#include <calc.h>

#include <cmath>
#include <exception>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using Name = BulletMLNode::Name;

// ---------------------------------------------------------------- the tree

bool hasNumber(BulletMLNode* node) { return nodeNumber(*node) != nullptr; }

const char* nameOf(Name n) {
    static const char* const names[] = {"bullet",     "action",   "fire",      "changeDirection", "changeSpeed",
                                        "accel",      "wait",     "repeat",    "bulletRef",       "actionRef",
                                        "fireRef",    "vanish",   "horizontal", "vertical",       "term",
                                        "times",      "direction", "speed",    "param",           "bulletml"};
    const int i = static_cast<int>(n);
    return i >= 0 && i < static_cast<int>(BulletMLNode::nameSize) ? names[i] : "?";
}

bool isNumberName(Name n) {
    switch (n) {
    case BulletMLNode::wait:
    case BulletMLNode::horizontal:
    case BulletMLNode::vertical:
    case BulletMLNode::term:
    case BulletMLNode::times:
    case BulletMLNode::direction:
    case BulletMLNode::speed:
    case BulletMLNode::param: return true;
    default: return false;
    }
}

// Whether an element may hold a child of that name.
bool mayHold(Name parent, Name child) {
    switch (parent) {
    case BulletMLNode::bulletml:
        return child == BulletMLNode::bullet || child == BulletMLNode::action || child == BulletMLNode::fire;
    case BulletMLNode::bullet:
        return child == BulletMLNode::direction || child == BulletMLNode::speed || child == BulletMLNode::action ||
               child == BulletMLNode::actionRef;
    case BulletMLNode::action:
        switch (child) {
        case BulletMLNode::changeDirection:
        case BulletMLNode::accel:
        case BulletMLNode::vanish:
        case BulletMLNode::changeSpeed:
        case BulletMLNode::repeat:
        case BulletMLNode::wait:
        case BulletMLNode::fire:
        case BulletMLNode::fireRef:
        case BulletMLNode::action:
        case BulletMLNode::actionRef: return true;
        default: return false;
        }
    case BulletMLNode::fire:
        return child == BulletMLNode::direction || child == BulletMLNode::speed || child == BulletMLNode::bullet ||
               child == BulletMLNode::bulletRef;
    case BulletMLNode::changeDirection: return child == BulletMLNode::direction || child == BulletMLNode::term;
    case BulletMLNode::changeSpeed: return child == BulletMLNode::speed || child == BulletMLNode::term;
    case BulletMLNode::accel:
        return child == BulletMLNode::horizontal || child == BulletMLNode::vertical || child == BulletMLNode::term;
    case BulletMLNode::repeat:
        return child == BulletMLNode::times || child == BulletMLNode::action || child == BulletMLNode::actionRef;
    case BulletMLNode::bulletRef:
    case BulletMLNode::actionRef:
    case BulletMLNode::fireRef: return child == BulletMLNode::param;
    default: return false; // numbers and vanish hold no elements
    }
}

int countOf(BulletMLNode* node, Name n) {
    int c = 0;
    for (auto it = node->childBegin(); it != node->childEnd(); ++it)
        if ((*it)->getName() == n)
            ++c;
    return c;
}

class treeCheck {
public:
    explicit treeCheck(BulletMLParser& parser) : parser_(parser) {}

    bool run(BulletMLNode* root, std::string& problem) {
        if (!root || root->getName() != BulletMLNode::bulletml) {
            problem = "it has no <bulletml> element";
            return false;
        }
        if (!shapes(root, problem))
            return false;
        for (BulletMLNode* a : actions_) {
            if (!acyclic(a, problem))
                return false;
        }
        return true;
    }

    // Takes out of every action of a checked pattern the actions, actionRefs
    // and repeats that would run no command: the library walks them without
    // calling the runner back, so the turn's budget never counts them, and a
    // repeat of a repeat of nothing (or actionRefs fifty to an action, eight
    // actions deep, to an empty one) would hold the turn for good. Each
    // leaves an empty action in its place, which the library passes over as
    // nothing; what was taken out is kept under the root, which the runner
    // never walks, because an action labelled inside it may still be named
    // by a reference, and the library frees it with the pattern.
    void prune(BulletMLNode* root) {
        actions_.clear();
        collectActions(root);
        for (BulletMLNode* a : actions_) {
            for (auto it = a->childBegin(); it != a->childEnd(); ++it) {
                BulletMLNode* idle = *it;
                if (runsCommand(idle) || (idle->getName() == BulletMLNode::action && idle->childSize() == 0))
                    continue; // a command, or a no-op as it stands
                BulletMLNode* blank = new BulletMLNode("action");
                blank->setParent(a);
                *it = blank;
                root->addChild(idle);
            }
        }
    }

private:
    // Every element's content, numbers and references, top down.
    bool shapes(BulletMLNode* node, std::string& problem) {
        const Name name = node->getName();
        const char* const what = nameOf(name);
        for (auto it = node->childBegin(); it != node->childEnd(); ++it) {
            if (!mayHold(name, (*it)->getName())) {
                problem = std::string("a <") + what + "> holds a <" + nameOf((*it)->getName()) + ">";
                return false;
            }
        }
        if (isNumberName(name) && !hasNumber(node)) {
            problem = std::string("the number of a <") + what + "> cannot be read";
            return false;
        }
        auto need = [&](Name part, int least, int most) {
            const int n = countOf(node, part);
            if (n >= least && n <= most)
                return true;
            problem = std::string("a <") + what + "> must have " + (least == most ? "one" : "at most one") + " <" +
                      nameOf(part) + ">";
            return false;
        };
        switch (name) {
        case BulletMLNode::fire: {
            if (!need(BulletMLNode::direction, 0, 1) || !need(BulletMLNode::speed, 0, 1))
                return false;
            const int shots = countOf(node, BulletMLNode::bullet) + countOf(node, BulletMLNode::bulletRef);
            BulletMLNode* last = node->childSize() ? *(--node->childEnd()) : nullptr;
            if (shots != 1 || !last ||
                (last->getName() != BulletMLNode::bullet && last->getName() != BulletMLNode::bulletRef)) {
                problem = "a <fire> must end with its one <bullet> or <bulletRef>";
                return false;
            }
            break;
        }
        case BulletMLNode::bullet:
            if (!need(BulletMLNode::direction, 0, 1) || !need(BulletMLNode::speed, 0, 1))
                return false;
            break;
        case BulletMLNode::changeDirection:
            if (!need(BulletMLNode::direction, 1, 1) || !need(BulletMLNode::term, 1, 1))
                return false;
            break;
        case BulletMLNode::changeSpeed:
            if (!need(BulletMLNode::speed, 1, 1) || !need(BulletMLNode::term, 1, 1))
                return false;
            break;
        case BulletMLNode::accel:
            if (!need(BulletMLNode::horizontal, 0, 1) || !need(BulletMLNode::vertical, 0, 1) ||
                !need(BulletMLNode::term, 1, 1))
                return false;
            break;
        case BulletMLNode::repeat:
            if (!need(BulletMLNode::times, 1, 1))
                return false;
            if (countOf(node, BulletMLNode::action) + countOf(node, BulletMLNode::actionRef) != 1) {
                problem = "a <repeat> must have one <action> or <actionRef>";
                return false;
            }
            break;
        case BulletMLNode::action: actions_.push_back(node); break;
        case BulletMLNode::bulletRef:
        case BulletMLNode::actionRef:
        case BulletMLNode::fireRef:
            if (!target(node)) {
                problem = std::string("a <") + what + "> names no " + nameOf(refKind(name));
                return false;
            }
            break;
        default: break;
        }
        for (auto it = node->childBegin(); it != node->childEnd(); ++it)
            if (!shapes(*it, problem))
                return false;
        return true;
    }

    static Name refKind(Name ref) {
        return ref == BulletMLNode::bulletRef ? BulletMLNode::bullet
                                              : (ref == BulletMLNode::actionRef ? BulletMLNode::action
                                                                                : BulletMLNode::fire);
    }

    // The labelled element a reference names, or none.
    BulletMLNode* target(BulletMLNode* ref) {
        try {
            switch (ref->getName()) {
            case BulletMLNode::bulletRef: return parser_.getBulletRef(ref->getRefID());
            case BulletMLNode::actionRef: return parser_.getActionRef(ref->getRefID());
            case BulletMLNode::fireRef: return parser_.getFireRef(ref->getRefID());
            default: return nullptr;
            }
        } catch (...) {
            return nullptr;
        }
    }

    // The action a repeat runs.
    BulletMLNode* body(BulletMLNode* repeat) {
        if (BulletMLNode* a = repeat->getChild(BulletMLNode::action))
            return a;
        return target(repeat->getChild(BulletMLNode::actionRef));
    }

    // The actions one action runs within the same runner: those inside it
    // (directly or as a repeat's body) and those its actionRefs name.
    void callees(BulletMLNode* action, std::vector<BulletMLNode*>& out) {
        for (auto it = action->childBegin(); it != action->childEnd(); ++it) {
            BulletMLNode* c = *it;
            switch (c->getName()) {
            case BulletMLNode::action: out.push_back(c); break;
            case BulletMLNode::actionRef: out.push_back(target(c)); break;
            case BulletMLNode::repeat: out.push_back(body(c)); break;
            default: break;
            }
        }
    }

    bool acyclic(BulletMLNode* action, std::string& problem) {
        int& mark = marks_[action];
        if (mark == 2)
            return true;
        if (mark == 1) {
            problem = "an <action> reaches itself through <actionRef>";
            return false;
        }
        mark = 1;
        std::vector<BulletMLNode*> next;
        callees(action, next);
        for (BulletMLNode* n : next)
            if (n && !acyclic(n, problem))
                return false;
        marks_[action] = 2;
        return true;
    }

    void collectActions(BulletMLNode* node) {
        if (node->getName() == BulletMLNode::action)
            actions_.push_back(node);
        for (auto it = node->childBegin(); it != node->childEnd(); ++it)
            collectActions(*it);
    }

    // Whether running the action runs at least one command, each of which
    // calls the runner back (if only to read the rank for its number), so
    // that a repeat of it is counted by the turn's budget. Known acyclic.
    bool hasCommand(BulletMLNode* action) {
        if (!action)
            return false;
        auto known = commands_.find(action);
        if (known != commands_.end())
            return known->second;
        bool found = false;
        for (auto it = action->childBegin(); it != action->childEnd() && !found; ++it)
            found = runsCommand(*it);
        commands_[action] = found;
        return found;
    }

    // Whether a child of an action runs a command.
    bool runsCommand(BulletMLNode* child) {
        switch (child->getName()) {
        case BulletMLNode::action: return hasCommand(child);
        case BulletMLNode::actionRef: return hasCommand(target(child));
        case BulletMLNode::repeat: return hasCommand(body(child));
        default: return true; // every other child of an action is a command
        }
    }

    BulletMLParser& parser_;
    std::vector<BulletMLNode*> actions_;
    std::unordered_map<BulletMLNode*, int> marks_;
    std::unordered_map<BulletMLNode*, bool> commands_;
};

// ---------------------------------------------------------------- numbers

// A number of the pattern whose value is kept finite and within bounds: a
// formula of the library's own kind around the formula read, which it owns
// and deletes. An angle is reduced to less than a turn either way (the
// library takes a direction of any size modulo 360, but walks it there a
// turn at a time); any other number is held within the largest magnitude.
class boundedFormula final : public Formula<double> {
public:
    boundedFormula(Formula<double>* formula, bool angle)
        : Formula<double>(formula), formula_(formula), angle_(angle) {}

    double value() const override {
        const double v = formula_->value();
        if (angle_)
            return std::isfinite(v) ? std::fmod(v, 360.0) : 0.0;
        if (std::isnan(v))
            return 0.0;
        return v > maxPatternNumber ? maxPatternNumber : (v < -maxPatternNumber ? -maxPatternNumber : v);
    }

private:
    const Formula<double>* formula_;
    bool angle_;
};

// Takes out of the tree every number that is the unread one or that another
// element holds already.
void takeBackUnread(BulletMLNode* node, const Formula<double>* unread, std::unordered_set<const void*>& seen,
              bool& intact) {
    if (const Formula<double>* f = nodeNumber(*node)) {
        if (f == unread || !seen.insert(f).second) {
            takeNodeNumber(*node); // owned elsewhere
            intact = false;
        }
    }
    for (auto it = node->childBegin(); it != node->childEnd(); ++it)
        takeBackUnread(*it, unread, seen, intact);
}

// A parameter is left as it is: it reaches the runner only through the
// numbers that read it ($1, $2, ...), each bounded for its own use, so that
// an angle handed down through a parameter is reduced like one written out.
void bound(BulletMLNode* node) {
    const Name name = node->getName();
    if (nodeNumber(*node) && isNumberName(name) && name != BulletMLNode::param) {
        Formula<double>* formula = takeNodeNumber(*node);
        putNodeNumber(*node, new boundedFormula(formula, name == BulletMLNode::direction));
    }
    for (auto it = node->childBegin(); it != node->childEnd(); ++it)
        bound(*it);
}

} // namespace

// The reader now remembers this number, read last.
unreadNumbers::unreadNumbers() : unread_(calc("0").release()) {}

unreadNumbers::~unreadNumbers() { delete unread_; }

bool unreadNumbers::takeBack(BulletMLParser& parser) {
    bool intact = true;
    std::unordered_set<const void*> seen;
    if (BulletMLNode* root = patternRoot(parser))
        takeBackUnread(root, unread_, seen, intact);
    return intact;
}

bool checkBulletMLPattern(BulletMLParser& parser, std::string& problem) {
    return treeCheck(parser).run(patternRoot(parser), problem);
}

void pruneBulletMLPattern(BulletMLParser& parser) {
    if (BulletMLNode* root = patternRoot(parser))
        treeCheck(parser).prune(root);
}

void boundBulletMLNumbers(BulletMLParser& parser) {
    if (BulletMLNode* root = patternRoot(parser))
        bound(root);
}
