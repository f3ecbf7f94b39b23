// The screening of a BulletML file as text, before the library reads it:
// its size, its XML as the library's reader reads it (the declaration,
// comments, CDATA sections, names and attributes, end tags, the parts of an
// element's text, what stands outside the elements), its nesting and its
// reference labels.
#include "game/world/bullets/patterns/bulletPatternText.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr long kMaxFileBytes = 256 * 1024;
constexpr int kMaxDepth = 64;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isBlank(const std::string& t, size_t from, size_t to) {
    for (size_t k = from; k < to; ++k)
        if (!isSpace(t[k]))
            return false;
    return true;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A name of an element as every XML reader reads it alike: an ASCII letter
// or an underscore, then letters, digits and underscores (all that
// BulletML's own names use).
bool isName(const std::string& n) {
    if (n.empty() || !isLetter(n[0]))
        return false;
    for (char c : n)
        if (!isLetter(c) && !isDigit(c))
            return false;
    return true;
}

// A name of an attribute: such a name, hyphens allowed after its first
// character, with at most one namespace prefix in front ("xmlns:xsi",
// "xsi:schemaLocation"). The library's reader reads these alike; a dot it
// does not read.
bool isAttributeName(const std::string& n) {
    auto part = [](const std::string& s) {
        if (s.empty() || !isLetter(s[0]))
            return false;
        for (char c : s)
            if (!isLetter(c) && !isDigit(c) && c != '-')
                return false;
        return true;
    };
    const size_t colon = n.find(':');
    if (colon == std::string::npos)
        return part(n);
    return part(n.substr(0, colon)) && part(n.substr(colon + 1));
}

bool isRefName(const std::string& name) { return name == "bulletRef" || name == "actionRef" || name == "fireRef"; }

// Reads the "=" of an attribute, with white space around it, and its quoted
// value from p; p is then past the closing quote. False when there is no
// "=", no quote or no closing quote, or a "<" in the value.
bool readValue(const std::string& t, size_t& p, std::string& value) {
    while (p < t.size() && isSpace(t[p]))
        ++p;
    if (p >= t.size() || t[p] != '=')
        return false;
    ++p;
    while (p < t.size() && isSpace(t[p]))
        ++p;
    if (p >= t.size() || (t[p] != '"' && t[p] != '\''))
        return false;
    const size_t end = t.find(t[p], p + 1);
    if (end == std::string::npos || t.find('<', p + 1) < end)
        return false;
    value = t.substr(p + 1, end - p - 1);
    p = end + 1;
    return true;
}

// An XML declaration as XML has it, from p just past "<?xml" to past its
// "?>": a version 1.x, then an encoding and a standalone if they are there,
// in that order, each a name, "=" and a value in single or double quotes,
// after white space. The library reads bytes whichever encoding is named;
// what it cannot survive is a quote left open.
bool readDeclaration(const std::string& t, size_t& p) {
    auto pseudo = [&](const char* name, const auto& valid) {
        size_t q = p;
        while (q < t.size() && isSpace(t[q]))
            ++q;
        const size_t len = std::char_traits<char>::length(name);
        if (q == p || t.compare(q, len, name) != 0)
            return 0; // not there
        q += len;
        std::string value;
        if (!readValue(t, q, value) || !valid(value))
            return -1;
        p = q;
        return 1;
    };
    auto version = [](const std::string& v) {
        return v.size() > 2 && v.compare(0, 2, "1.") == 0 &&
               std::all_of(v.begin() + 2, v.end(), [](char c) { return isDigit(c); });
    };
    auto encoding = [](const std::string& v) {
        return !v.empty() && ((v[0] >= 'a' && v[0] <= 'z') || (v[0] >= 'A' && v[0] <= 'Z')) &&
               std::all_of(v.begin(), v.end(),
                           [](char c) { return isLetter(c) || isDigit(c) || c == '.' || c == '-'; });
    };
    auto standalone = [](const std::string& v) { return v == "yes" || v == "no"; };
    if (pseudo("version", version) != 1 || pseudo("encoding", encoding) < 0 || pseudo("standalone", standalone) < 0)
        return false;
    while (p < t.size() && isSpace(t[p]))
        ++p;
    if (t.compare(p, 2, "?>") != 0)
        return false;
    p += 2;
    return true;
}

// Reads the attributes of an element's start tag from p to its end, ">" or
// "/>" (closed tells which). Each is a readable name, "=" and a value in
// single or double quotes without "<". Namespace declarations and prefixed
// attributes are read like any other, and the library passes over them.
// False with the reason for anything else.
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
        if (!isAttributeName(attr)) {
            problem = "<" + tag + "> has an attribute that cannot be read";
            return false;
        }
        std::string value;
        if (!readValue(t, p, value)) {
            problem = "the attribute " + attr + " of <" + tag + "> has no value in quotes";
            return false;
        }
        labelled = labelled || attr == "label";
    }
    problem = "<" + tag + "> is not closed";
    return false;
}

// Walks the markup of the text as the library's XML reader will read it,
// refusing what that reader cannot survive or reads otherwise than XML has
// it: before and after the elements a declaration, a DOCTYPE without an
// internal subset, comments and white space may stand, nothing else (not a
// byte-order mark); comments (as XML has them) are passed over; inside the
// elements, CDATA sections are text; every element has a name the reader
// reads, readable attributes, and is closed by its own end tag, with no
// white space before the end tag's ">" (the reader reads past the end of
// its text looking for one that is not there); one <bulletml> holds all the
// others; an element's text is one run of text or one CDATA section (the
// reader keeps only the first part of text that a comment, a CDATA section
// or an element splits); elements are counted for their nesting and
// reference elements must carry a label.
bool screenText(const std::string& t, std::string& problem) {
    if (t.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        problem = "it starts with a UTF-8 byte-order mark, which the library cannot read";
        return false;
    }
    std::vector<std::string> open;
    std::vector<int> parts; // the parts of text of each open element
    auto onePart = [&](std::string& why) {
        if (++parts.back() == 1)
            return true;
        why = "the text of a <" + open.back() +
              "> is split by a comment, a CDATA section or an element, and the library would read only its first part";
        return false;
    };
    int roots = 0;
    size_t i = 0;
    for (;;) {
        const size_t lt = t.find('<', i);
        if (!isBlank(t, i, lt == std::string::npos ? t.size() : lt)) {
            if (open.empty()) {
                problem = "text stands outside the <bulletml> element";
                return false;
            }
            if (!onePart(problem))
                return false;
        }
        if (lt == std::string::npos)
            break;
        i = lt;
        if (t.compare(i, 4, "<!--") == 0) {
            // Read as XML has it: no "--" inside, and not closed by its own
            // dashes ("<!-->"), which the reader takes another way. Any
            // bytes may stand in it.
            const size_t end = t.find("-->", i + 4);
            if (end == std::string::npos || t.find("-->", i + 2) != end || t.find("--", i + 4) != end) {
                problem = "a comment cannot be read";
                return false;
            }
            i = end + 3;
        } else if (t.compare(i, 9, "<![CDATA[") == 0) {
            if (open.empty()) {
                problem = "a CDATA section stands outside the elements";
                return false;
            }
            const size_t end = t.find("]]>", i + 9);
            if (end == std::string::npos) {
                problem = "a CDATA section is not closed";
                return false;
            }
            if (!onePart(problem))
                return false;
            i = end + 3;
        } else if (t.compare(i, 5, "<?xml") == 0 && i + 5 < t.size() && isSpace(t[i + 5]) && open.empty()) {
            size_t p = i + 5;
            if (!readDeclaration(t, p)) {
                problem = "the XML declaration cannot be read";
                return false;
            }
            i = p;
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
            std::string name = t.substr(i + 2, end - i - 2);
            if (!name.empty() && isSpace(name.back())) {
                while (!name.empty() && isSpace(name.back()))
                    name.pop_back();
                problem = "the end tag </" + name + "> has white space before its \">\", which the library cannot read";
                return false;
            }
            if (open.empty() || name != open.back()) {
                problem = "</" + name + "> closes " + (open.empty() ? std::string("nothing") : "<" + open.back() + ">");
                return false;
            }
            open.pop_back();
            parts.pop_back();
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
                parts.push_back(0);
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
