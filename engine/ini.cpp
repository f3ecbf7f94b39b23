#include "engine/ini.h"

#include "engine/textNumber.h"
#include "platform/profile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

std::string iniPath(const char* file) {
    char cwd[4096];
    std::string path = getcwd(cwd, sizeof cwd) ? cwd : ".";
    path += '/';
    path += file ? file : "";
    return path;
}

// The value of a key, "" when missing or empty.
std::string readValue(const char* file, const char* section, const char* key) {
    char buffer[256];
    plat::getPrivateProfileString(section, key, "", buffer, sizeof buffer, iniPath(file));
    return buffer;
}

char g_stringBuffer[256];

} // namespace

int32_t iniReadInt(const char* file, const char* section, const char* key, int32_t defaultValue) {
    const std::string v = readValue(file, section, key);
    return v.empty() ? defaultValue : textToInt(v.c_str());
}

float iniReadFloat(const char* file, const char* section, const char* key, float defaultValue) {
    const std::string v = readValue(file, section, key);
    return v.empty() ? defaultValue : static_cast<float>(textToDouble(v.c_str()));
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
