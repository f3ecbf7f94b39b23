#pragma once
// The INI readers: one key of an INI description file in the working
// directory (never from a pack), with a default.
//
// No reader of a data file allocates from a size or count that the file
// declares before checking it against the file's real size (iniFileSize
// here, fsSize for files read through the packs) or against a stated cap; a
// file that declares more than it can hold is refused with a log line.
#include <cstdint>

// The value read like atoi (text that is no number gives 0); a missing or
// empty value gives the default.
int32_t iniReadInt(const char* file, const char* section, const char* key, int32_t defaultValue);
// The value read like atof; a missing or empty value gives the default.
float iniReadFloat(const char* file, const char* section, const char* key, float defaultValue);
// The value, or the default when nothing is read. The text lives in one
// 256-byte buffer shared by all calls: the next call overwrites it.
const char* iniReadString(const char* file, const char* section, const char* key, const char* defaultValue);

// The size in bytes of the INI file the readers above would read; -1 when
// there is none.
int64_t iniFileSize(const char* file);
