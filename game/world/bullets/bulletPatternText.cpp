// The screening of a BulletML file as text, before the library reads it:
// its size, its markup as the library's reader reads it (the declaration,
// comments, names and attributes, end tags), its nesting and its reference
// labels.
#include "game/world/bullets/bulletPatternText.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr long kMaxFileBytes = 256 * 1024;
constexpr int kMaxDepth = 64;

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
