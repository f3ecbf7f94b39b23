/*
 * Looks up values in text files made of [section] headings and key=value lines, ignoring ASCII
 * case in both names. A lookup goes through findValue to load, which parses the file or reuses the
 * parsed form kept for that path, and copyOut then puts the value in the caller's buffer. The
 * parsed files sit in one map shared by all calls, and each lookup checks the file's status first,
 * so an edited file is read again without being asked for.
 */
#include "platform/profile.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace plat {
namespace {

struct Section {
    std::string name; // lower case
    std::vector<std::pair<std::string, std::string>> keys; // lower-case key, value
};

// One file's contents with the stamp they were read under. The device, inode, size and
// modification time must all match for the contents to be reused, so a file replaced by renaming
// another over it is noticed by its inode.
struct Parsed {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    std::vector<Section> sections;
};

// Changes only A to Z, whatever the locale, so the bytes of UTF-8 text pass through and names with
// other letters must match exactly.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n'))
        --e;
    return s.substr(b, e - b);
}

// Takes off one matching pair only: "" becomes empty, while a lone quote or a pair of different
// quotes stays as it is.
std::string unquote(const std::string& v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

void parse(const std::string& text, Parsed& out) {
    size_t pos = 0;
    // Skips a UTF-8 byte order mark, which would otherwise stick to the first line and hide its
    // bracket.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        pos = 3;
    Section* cur = nullptr;
    // pos equal to the size is still allowed: it yields one empty line, which is skipped. The last
    // line needs no newline, because pos then ends at size + 1 and stops the loop.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos)
            nl = text.size();
        std::string line = trim(text.substr(pos, nl - pos));
        pos = nl + 1;
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            // The text starts at index 1, hence close - 1 as its length: in "[Video]" close is 6
            // and five characters are taken. Without a closing bracket the rest of the line is the
            // name.
            std::string name = lower(trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
            cur = nullptr;
            for (auto& s : out.sections)
                if (s.name == name)
                    cur = &s; // a repeated section adds to the first one
            if (!cur) {
                out.sections.push_back(Section{name, {}});
                // push_back may move the sections, so cur is taken afresh from the vector after
                // it.
                cur = &out.sections.back();
            }
            continue;
        }
        // Keys ahead of the first heading belong to no section and are dropped.
        if (!cur)
            continue;
        // Only the first equals sign splits, so "a=b=c" gives key a and value b=c.
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = lower(trim(line.substr(0, eq)));
        // Trimming comes before unquoting, so blanks inside the quotes survive.
        std::string value = unquote(trim(line.substr(eq + 1)));
        bool seen = false;
        for (auto& kv : cur->keys)
            if (kv.first == key)
                seen = true;
        // The first value of a repeated key wins, also when the repeat stands in a later section
        // of the same name.
        if (!seen)
            cur->keys.emplace_back(std::move(key), std::move(value));
    }
}

std::unordered_map<std::string, Parsed>& cache() {
    static std::unordered_map<std::string, Parsed> c;
    return c;
}

// The result points into the cache. It holds until this path is loaded again after a change or its
// entry is erased; adding other paths does not move it.
const Parsed* load(const std::string& path) {
    struct stat sb {};
    if (stat(path.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)) {
        cache().erase(path);
        return nullptr;
    }
    auto it = cache().find(path);
    if (it != cache().end()) {
        const Parsed& p = it->second;
        if (p.dev == sb.st_dev && p.ino == sb.st_ino && p.size == sb.st_size && p.mtime.tv_sec == sb.st_mtim.tv_sec &&
            p.mtime.tv_nsec == sb.st_mtim.tv_nsec)
            return &p;
    }
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return nullptr;
    std::string text;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
        text.append(chunk, n);
    fclose(f);
    Parsed p;
    // The stamp comes from the stat made before the read, so a later write that alters size or
    // time shows as a mismatch on the next call.
    p.dev = sb.st_dev;
    p.ino = sb.st_ino;
    p.size = sb.st_size;
    p.mtime = sb.st_mtim;
    parse(text, p);
    Parsed& slot = cache()[path];
    slot = std::move(p);
    return &slot;
}

// Cuts the value to fit and always terminates it when there is room for a byte. The result
// excludes the terminator: "hello" into 4 bytes stores "hel" and gives 3.
size_t copyOut(const std::string& value, char* buffer, size_t size) {
    if (!buffer || size == 0)
        return 0;
    size_t n = value.size() < size - 1 ? value.size() : size - 1;
    memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return n;
}

// The value of the key, or none.
const std::string* findValue(const char* section, const char* key, const std::string& path) {
    if (!section || !key)
        return nullptr;
    const Parsed* p = load(path);
    if (!p)
        return nullptr;
    // The names get the same trimming and lowering as in parse, or they would not compare equal.
    const std::string sec = lower(trim(section));
    const std::string k = lower(trim(key));
    for (const auto& s : p->sections) {
        if (s.name != sec)
            continue;
        for (const auto& kv : s.keys)
            if (kv.first == k)
                return &kv.second;
        // parse merges sections of the same name, so there is no second one to search.
        break;
    }
    return nullptr;
}

} // namespace

// The default serves only when the key is not found; a key with an empty value gives an empty
// string. Trailing blanks of the default are dropped.
size_t getPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                               size_t bufferSize, const std::string& path) {
    if (const std::string* value = findValue(section, key, path))
        return copyOut(*value, buffer, bufferSize);
    std::string def = defaultValue ? defaultValue : "";
    while (!def.empty() && (def.back() == ' ' || def.back() == '\t'))
        def.pop_back();
    return copyOut(def, buffer, bufferSize);
}

// Tells an absent key from an empty one: both leave an empty string and length 0, but only the
// empty one gives true. length counts what was copied, after any cut.
bool getPrivateProfileValue(const char* section, const char* key, char* buffer, size_t bufferSize,
                            const std::string& path, size_t* length) {
    const std::string* value = findValue(section, key, path);
    const size_t n = copyOut(value ? *value : std::string(), buffer, bufferSize);
    if (length)
        *length = n;
    return value != nullptr;
}

void profileCacheClear() { cache().clear(); }

} // namespace plat
