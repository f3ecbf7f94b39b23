#pragma once
// The profile-string INI reader: the stand-in for the Win32 reader that the
// engine's INI readers call.
//
// Behaviour kept from the original: section and key names are compared
// without regard to case; blanks around names and values are trimmed; a
// value in matching quotes loses them; a repeated section adds its keys to
// the first one and the first key of a name wins; lines starting with ';' are
// comments; a missing file, section
// or key gives the default (trailing blanks trimmed); the value is cut to fit
// the buffer with its terminating zero. The result is the length copied.
#include <cstddef>
#include <string>

namespace plat {

size_t getPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                               size_t bufferSize, const std::string& path);

// The value as getPrivateProfileString copies it with an empty default, and
// whether the file has the key at all: a key written with an empty value is
// there, a missing file, section or key is not. *length (if given) is the
// length copied.
bool getPrivateProfileValue(const char* section, const char* key, char* buffer, size_t bufferSize,
                            const std::string& path, size_t* length = nullptr);

// Files are parsed once and kept while their size and modification time stay
// the same; this drops the kept copies.
void profileCacheClear();

} // namespace plat
