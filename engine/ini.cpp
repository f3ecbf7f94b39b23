// The INI readers over the profile-string reader: the key's text read into a
// 256-byte buffer and turned into a number (textNumber), or copied into the
// shared string buffer; how a number key's text reads; CiniReader, which
// reads the same values and logs the keys whose text is no number.
#include "engine/ini.h"

#include "engine/log.h"
#include "engine/textNumber.h"
#include "platform/profile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kValueSize = 256;

std::string iniPath(const char* file) {
    char cwd[4096];
    std::string path = getcwd(cwd, sizeof cwd) ? cwd : ".";
    path += '/';
    path += file ? file : "";
    return path;
}

// The value of a key, "" when missing or empty; true when the file has it.
bool readValue(const std::string& path, const char* section, const char* key, char (&buffer)[kValueSize],
               size_t* length = nullptr) {
    return plat::getPrivateProfileValue(section, key, buffer, sizeof buffer, path, length);
}

// The numbers the readers make of a key's text: the default for no text.
int32_t intOf(const char* text, int32_t defaultValue) { return *text ? textToInt(text) : defaultValue; }
float floatOf(const char* text, float defaultValue) {
    return *text ? static_cast<float>(textToDouble(text)) : defaultValue;
}

bool isBlank(unsigned char c) { return std::isspace(c) != 0; }

// What follows a number: blanks, then the end or a comment.
iniNumberText rest(const char* p) {
    while (isBlank(static_cast<unsigned char>(*p)))
        ++p;
    return *p == '\0' || *p == ';' ? iniNumberText::number : iniNumberText::moreThanANumber;
}

// A number whose digits run past what textToInt holds.
bool beyondInt32(const char* text) {
    errno = 0;
    const long long v = std::strtoll(text, nullptr, 10);
    return errno == ERANGE || v < INT32_MIN || v > INT32_MAX;
}

char g_stringBuffer[kValueSize];

} // namespace

int32_t iniReadInt(const char* file, const char* section, const char* key, int32_t defaultValue) {
    char v[kValueSize];
    readValue(iniPath(file), section, key, v);
    return intOf(v, defaultValue);
}

float iniReadFloat(const char* file, const char* section, const char* key, float defaultValue) {
    char v[kValueSize];
    readValue(iniPath(file), section, key, v);
    return floatOf(v, defaultValue);
}

const char* iniReadString(const char* file, const char* section, const char* key, const char* defaultValue) {
    const char* def = defaultValue ? defaultValue : "";
    const size_t n = plat::getPrivateProfileString(section, key, def, g_stringBuffer, sizeof g_stringBuffer,
                                                   iniPath(file));
    if (n == 0) {
        strncpy(g_stringBuffer, def, sizeof g_stringBuffer - 1);
        g_stringBuffer[sizeof g_stringBuffer - 1] = '\0';
    }
    return g_stringBuffer;
}

int64_t iniFileSize(const char* file) {
    struct stat sb {};
    if (!file || stat(iniPath(file).c_str(), &sb) != 0 || !S_ISREG(sb.st_mode))
        return -1;
    return static_cast<int64_t>(sb.st_size);
}

iniNumberText iniIntText(const char* text) {
    if (!text || !*text)
        return iniNumberText::none;
    const char* p = text;
    while (isBlank(static_cast<unsigned char>(*p)))
        ++p;
    if (*p == '+' || *p == '-')
        ++p;
    if (*p < '0' || *p > '9')
        return iniNumberText::notANumber;
    while (*p >= '0' && *p <= '9')
        ++p;
    return rest(p);
}

iniNumberText iniFloatText(const char* text) {
    if (!text || !*text)
        return iniNumberText::none;
    char* end = nullptr;
    std::strtod(text, &end);
    bool digit = false;
    for (const char* p = text; p < end && !digit; ++p)
        digit = *p >= '0' && *p <= '9';
    if (!digit)
        return iniNumberText::notANumber;
    return rest(end);
}

CiniReader::CiniReader(const char* scope, const char* file)
    : scope_(scope ? scope : ""), file_(file ? file : ""), path_(iniPath(file_.c_str())) {}

bool CiniReader::text(const char* section, const char* key, char (&buffer)[kValueSize], size_t* length) const {
    return readValue(path_, section, key, buffer, length);
}

int32_t CiniReader::readInt(const char* section, const char* key, int32_t defaultValue, iniNumberText* formOut) {
    char v[kValueSize];
    text(section, key, v);
    const int32_t value = intOf(v, defaultValue);
    const iniNumberText form = iniIntText(v);
    if (formOut)
        *formOut = form;
    if (form == iniNumberText::notANumber)
        warn(section, "%s=%s is not a number, read as %d", key, v, value);
    else if (form == iniNumberText::moreThanANumber)
        warn(section, "%s=%s is not a whole number, read as %d", key, v, value);
    else if (form == iniNumberText::number && beyondInt32(v))
        warn(section, "%s=%s is beyond %d to %d, read as %d", key, v, INT32_MIN, INT32_MAX, value);
    return value;
}

float CiniReader::readFloat(const char* section, const char* key, float defaultValue, iniNumberText* formOut) {
    char v[kValueSize];
    text(section, key, v);
    const float value = floatOf(v, defaultValue);
    const iniNumberText form = iniFloatText(v);
    if (formOut)
        *formOut = form;
    if (form == iniNumberText::notANumber || form == iniNumberText::moreThanANumber)
        warnFloat(section, key, v, value);
    return value;
}

float CiniReader::readFiniteFloat(const char* section, const char* key, float defaultValue, bool& finite,
                                  iniNumberText* formOut) {
    char v[kValueSize];
    text(section, key, v);
    const float value = floatOf(v, defaultValue);
    const iniNumberText form = iniFloatText(v);
    if (formOut)
        *formOut = form;
    finite = std::isfinite(value);
    if (finite && (form == iniNumberText::notANumber || form == iniNumberText::moreThanANumber))
        warnFloat(section, key, v, value);
    return value;
}

void CiniReader::warnFloat(const char* section, const char* key, const char* text, float value) {
    warn(section, "%s=%s is not a number, read as %g", key, text, static_cast<double>(value));
}

std::string CiniReader::readString(const char* section, const char* key, const char* defaultValue,
                                   bool* written) {
    char v[kValueSize];
    size_t length = 0;
    const bool there = text(section, key, v, &length);
    if (written)
        *written = there;
    if (length > 0)
        return v; // as a C string, like iniReadString's (a zero byte ends it)
    // As iniReadString: for a missing key the default loses its trailing
    // blanks, unless nothing would be left of it; either way it is cut to
    // the buffer.
    std::string result = defaultValue ? defaultValue : "";
    if (!there) {
        std::string trimmed = result;
        while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t'))
            trimmed.pop_back();
        if (!trimmed.empty())
            result = trimmed;
    }
    if (result.size() > kValueSize - 1)
        result.resize(kValueSize - 1);
    return result;
}

void CiniReader::warn(const char* section, const char* format, ...) {
    char message[kValueSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    logPrint("ERROR::%s %s [%s]: %s\n", scope_.c_str(), file_.c_str(), section ? section : "", message);
    ++warnings_;
}
