// The screening of BulletML files and patterns: a text pass over the file
// (size, nesting, reference labels), a pass over the library's element tree
// (content of each element, numbers, references, self-calling actions,
// repeats without commands), and the bounds put around every number.
#include "game/world/bullets/bulletPatternCheck.h"

#include <sys/stat.h>

// The library's parser header must come before the others.
#include <bulletmlparser.h>
// (keep)
#include <bulletmlerror.h>
#include <bulletmltree.h>
#include <calc.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr long kMaxFileBytes = 256 * 1024;
constexpr int kMaxDepth = 64;

using Name = BulletMLNode::Name;

// ---------------------------------------------------------------- the text

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A name of an element or an attribute as every XML reader reads it alike:
// an ASCII letter or an underscore, then letters, digits and underscores
// (all that BulletML's own names use).
bool isName(const std::string& n) {
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (n.empty() || !letter(n[0]))
        return false;
    for (char c : n)
        if (!letter(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

bool isRefName(const std::string& name) { return name == "bulletRef" || name == "actionRef" || name == "fireRef"; }

// The inside of an XML declaration in its plain form: version 1.0, and an
// encoding and standalone of the usual values, in that order (the library's
// reader of declarations misreads anything else, and can crash on it).
bool plainDeclaration(const std::string& d) {
    static const char* const versions[] = {" version=\"1.0\"", " version='1.0'"};
    static const char* const encodings[] = {"UTF-8", "utf-8", "ISO-8859-1", "iso-8859-1", "Shift_JIS", "US-ASCII"};
    size_t p = 0;
    auto take = [&](const std::string& part) {
        if (d.compare(p, part.size(), part) != 0)
            return false;
        p += part.size();
        return true;
    };
    if (!take(versions[0]) && !take(versions[1]))
        return false;
    for (const char* e : encodings)
        if (take(std::string(" encoding=\"") + e + "\""))
            break;
    if (!take(" standalone=\"yes\""))
        take(" standalone=\"no\"");
    while (p < d.size() && isSpace(d[p]))
        ++p;
    return p == d.size();
}

// Reads the attributes of an element's start tag from p to its end, ">" or
// "/>" (closed tells which). Each is name="value" or name='value' with a
// readable name and no "<" in the value. False with the reason for anything
// else.
bool readAttributes(const std::string& t, size_t& p, const std::string& tag, bool& labelled, bool& closed,
                    std::string& problem) {
    labelled = false;
    closed = false;
    for (;;) {
        while (p < t.size() && isSpace(t[p]))
            ++p;
        if (p >= t.size())
            break;
        if (t[p] == '>') {
            ++p;
            return true;
        }
        if (t.compare(p, 2, "/>") == 0) {
            closed = true;
            p += 2;
            return true;
        }
        const size_t nameStart = p;
        while (p < t.size() && !isSpace(t[p]) && t[p] != '=' && t[p] != '/' && t[p] != '>')
            ++p;
        const std::string attr = t.substr(nameStart, p - nameStart);
        if (!isName(attr) || p + 1 >= t.size() || t[p] != '=' || (t[p + 1] != '"' && t[p + 1] != '\'')) {
            problem = "<" + tag + "> has an attribute that cannot be read";
            return false;
        }
        const size_t end = t.find(t[p + 1], p + 2);
        if (end == std::string::npos || t.find('<', p + 2) < end) {
            problem = "an attribute of <" + tag + "> is not closed";
            return false;
        }
        labelled = labelled || attr == "label";
        p = end + 1;
    }
    problem = "<" + tag + "> is not closed";
    return false;
}

// Walks the markup of the text as the library's XML reader will read it,
// refusing what that reader cannot survive: comments (as XML has them) are
// passed over; before
// and after the elements a plain XML declaration and a DOCTYPE without an
// internal subset may stand, nothing else; every element has a name the
// reader reads, readable attributes, and is closed by its own end tag (the
// reader reads past the end of its text looking for one that is not
// there); one <bulletml> holds all the others; elements are counted for
// their nesting and reference elements must carry a label.
bool screenText(const std::string& t, std::string& problem) {
    std::vector<std::string> open;
    int roots = 0;
    size_t i = 0;
    while ((i = t.find('<', i)) != std::string::npos) {
        if (t.compare(i, 4, "<!--") == 0) {
            // Read as XML has it: no "--" inside, and not closed by its own
            // dashes ("<!-->"), which the reader takes another way.
            const size_t end = t.find("-->", i + 4);
            if (end == std::string::npos || t.find("-->", i + 2) != end || t.find("--", i + 4) != end) {
                problem = "a comment cannot be read";
                return false;
            }
            i = end + 3;
        } else if (t.compare(i, 5, "<?xml") == 0 && open.empty()) {
            const size_t end = t.find("?>", i);
            if (end == std::string::npos || !plainDeclaration(t.substr(i + 5, end - i - 5))) {
                problem = "the XML declaration cannot be read";
                return false;
            }
            i = end + 2;
        } else if (t.compare(i, 9, "<!DOCTYPE") == 0 && open.empty()) {
            const size_t end = t.find('>', i);
            if (end == std::string::npos || t.find_first_of("[<", i + 1) < end) {
                problem = "the DOCTYPE cannot be read";
                return false;
            }
            i = end + 1;
        } else if (t.compare(i, 2, "<?") == 0 || t.compare(i, 2, "<!") == 0) {
            problem = "markup that is neither an element nor a comment";
            return false;
        } else if (t.compare(i, 2, "</") == 0) {
            const size_t end = t.find('>', i + 2);
            if (end == std::string::npos) {
                problem = "an end tag is not closed";
                return false;
            }
            const std::string name = t.substr(i + 2, end - i - 2);
            if (open.empty() || name != open.back()) {
                problem = "</" + name + "> closes " + (open.empty() ? std::string("nothing") : "<" + open.back() + ">");
                return false;
            }
            open.pop_back();
            i = end + 1;
        } else {
            size_t p = i + 1;
            while (p < t.size() && !isSpace(t[p]) && t[p] != '/' && t[p] != '>')
                ++p;
            const std::string name = t.substr(i + 1, p - i - 1);
            if (!isName(name)) {
                problem = "an element's name \"" + name + "\" cannot be read";
                return false;
            }
            // One root, <bulletml>, and no other <bulletml> inside it.
            if (open.empty() ? (roots++ > 0 || name != "bulletml") : name == "bulletml") {
                problem = "<bulletml> must be the one element holding all others";
                return false;
            }
            bool labelled, closed;
            if (!readAttributes(t, p, name, labelled, closed, problem))
                return false;
            if (isRefName(name) && !labelled) {
                problem = "a <" + name + "> has no label";
                return false;
            }
            if (!closed) {
                open.push_back(name);
                if (static_cast<int>(open.size()) > kMaxDepth) {
                    problem = "elements are nested more than " + std::to_string(kMaxDepth) + " deep";
                    return false;
                }
            }
            i = p;
        }
    }
    if (!open.empty()) {
        problem = "<" + open.back() + "> is not closed";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- the tree

struct parserAccess : BulletMLParser {
    static auto root() { return &parserAccess::bulletml_; }
};

struct nodeAccess : BulletMLNode {
    static auto value() { return &nodeAccess::val_; }
};

bool hasNumber(BulletMLNode* node) { return (node->*nodeAccess::value()).get() != nullptr; }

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
        for (BulletMLNode* r : repeats_) {
            if (!hasCommand(body(r))) {
                problem = "a <repeat> repeats no command";
                return false;
            }
        }
        return true;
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
            repeats_.push_back(node);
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

    // Whether running the action runs at least one command that calls the
    // runner back (so a repeat of it is counted by the turn's budget).
    bool hasCommand(BulletMLNode* action) {
        if (!action)
            return false;
        auto known = commands_.find(action);
        if (known != commands_.end())
            return known->second;
        bool found = false;
        for (auto it = action->childBegin(); it != action->childEnd() && !found; ++it) {
            switch ((*it)->getName()) {
            case BulletMLNode::action: found = hasCommand(*it); break;
            case BulletMLNode::actionRef: found = hasCommand(target(*it)); break;
            default: found = true; break; // every other child of an action is a command
            }
        }
        commands_[action] = found;
        return found;
    }

    BulletMLParser& parser_;
    std::vector<BulletMLNode*> actions_;
    std::vector<BulletMLNode*> repeats_;
    std::unordered_map<BulletMLNode*, int> marks_;
    std::unordered_map<BulletMLNode*, bool> commands_;
};

// ---------------------------------------------------------------- numbers

// A number of the pattern whose value is kept finite and within bounds: a
// formula of the library's own kind around the formula read, which it owns
// and deletes.
class boundedFormula final : public Formula<double> {
public:
    explicit boundedFormula(Formula<double>* formula) : Formula<double>(formula), formula_(formula) {}

    double value() const override {
        const double v = formula_->value();
        if (std::isnan(v))
            return 0.0;
        return v > maxPatternNumber ? maxPatternNumber : (v < -maxPatternNumber ? -maxPatternNumber : v);
    }

private:
    const Formula<double>* formula_;
};

// The number the library's reader hands out for one it cannot read.
Formula<double>* g_unreadNumber = nullptr;

void takeBack(BulletMLNode* node, std::unordered_set<const void*>& seen, bool& intact) {
    auto& number = node->*nodeAccess::value();
    if (const Formula<double>* f = number.get()) {
        if (f == g_unreadNumber || !seen.insert(f).second) {
            number.release(); // owned elsewhere
            intact = false;
        }
    }
    for (auto it = node->childBegin(); it != node->childEnd(); ++it)
        takeBack(*it, seen, intact);
}

void bound(BulletMLNode* node) {
    auto& number = node->*nodeAccess::value();
    if (number.get() && isNumberName(node->getName())) {
        Formula<double>* formula = number.release();
        number.reset(new boundedFormula(formula));
    }
    for (auto it = node->childBegin(); it != node->childEnd(); ++it)
        bound(*it);
}

} // namespace

bool screenBulletMLFile(const char* file, std::string& problem) {
    struct stat st {};
    if (!file || stat(file, &st) != 0) {
        problem = "it cannot be opened";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        problem = "it is not a file";
        return false;
    }
    std::FILE* f = std::fopen(file, "rb");
    if (!f) {
        problem = "it cannot be opened";
        return false;
    }
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() <= static_cast<size_t>(kMaxFileBytes))
        text.append(buf, n);
    std::fclose(f);
    if (text.empty()) {
        problem = "it is empty";
        return false;
    }
    if (text.size() > static_cast<size_t>(kMaxFileBytes)) {
        problem = "it is larger than " + std::to_string(kMaxFileBytes / 1024) + " KB";
        return false;
    }
    if (text.find('\0') != std::string::npos) {
        // The library's reader would stop at it and read another text.
        problem = "it holds a NUL byte";
        return false;
    }
    return screenText(text, problem);
}

void prepareBulletMLNumbers() {
    // The reader now remembers this number; the one it remembered before
    // (the previous call's) is no pattern's and can go.
    Formula<double>* fresh = calc("0").release();
    delete g_unreadNumber;
    g_unreadNumber = fresh;
}

bool takeBackUnreadNumbers(BulletMLParser& parser) {
    bool intact = true;
    std::unordered_set<const void*> seen;
    if (BulletMLNode* root = parser.*parserAccess::root())
        takeBack(root, seen, intact);
    return intact;
}

bool checkBulletMLPattern(BulletMLParser& parser, std::string& problem) {
    return treeCheck(parser).run(parser.*parserAccess::root(), problem);
}

void boundBulletMLNumbers(BulletMLParser& parser) {
    if (BulletMLNode* root = parser.*parserAccess::root())
        bound(root);
}
