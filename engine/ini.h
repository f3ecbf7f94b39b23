#pragma once
// The INI readers: one key of an INI description file in the working
// directory (never from a pack), with a default; and CiniReader, the same
// readers over one file that also tell the file's author, in one log line a
// key, of a number key whose text is no number.
//
// No reader of a data file allocates from a size or count that the file
// declares before checking it against the file's real size (iniFileSize
// here, fsSize for files read through the packs) or against a stated cap; a
// file that declares more than it can hold is refused with a log line.
#include <cstddef>
#include <cstdint>
#include <string>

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

// How the text of a number key reads.
enum class iniNumberText : uint8_t {
    none,            // empty (a key that is missing or has no value): the readers give the default
    number,          // a number, then nothing but blanks or a ';' comment
    notANumber,      // no digit after the blanks and the sign: the readers give 0
    moreThanANumber, // a number with other text after it ("12abc", or "3.5" for an integer)
};
// The text as iniReadInt reads it: blanks, a sign, decimal digits.
iniNumberText iniIntText(const char* text);
// The text as iniReadFloat reads it (strtod's numbers; "inf" and "nan",
// which hold no digit, count as no number).
iniNumberText iniFloatText(const char* text);

// One description file read key by key. Every value is exactly what the
// readers above give for the same key; on top of that, a number key whose
// text is not a number (iniNumberText notANumber or moreThanANumber) is
// logged once, naming the file, the section and the key:
//   ERROR::<scope> <file> [<section>]: <key>=<text> is not a number, read as <value>
// ("is not a whole number" for an integer key whose text starts with one;
// an integer beyond the 32-bit range, which the readers hold at its end, is
// logged too).
// scope is the reader's log scope and the kind of file, e.g. "WORLD::draw
// file". Texts are read into the reader's own buffer: iniReadString's shared
// one is left alone. Made at load time, not in play: it keeps the file's
// path.
class CiniReader {
public:
    CiniReader(const char* scope, const char* file);

    const char* file() const { return file_.c_str(); }

    // *form, if given: how the key's text read (none: missing or empty, the
    // default given), for the reader's own checks of the value.
    int32_t readInt(const char* section, const char* key, int32_t defaultValue, iniNumberText* form = nullptr);
    float readFloat(const char* section, const char* key, float defaultValue, iniNumberText* form = nullptr);
    // As readFloat, for a key whose reader takes only a finite value and
    // refuses any other with its own line: finite tells which, and a value
    // that is not finite ("nan", "inf", "1e999") is left unlogged for that
    // line; any other text that is no number is logged as readFloat logs it.
    float readFiniteFloat(const char* section, const char* key, float defaultValue, bool& finite,
                          iniNumberText* form = nullptr);
    // The value, or the default when the key is missing or empty (as
    // iniReadString gives it). *written, if given: whether the file has the
    // key at all (an empty value counts).
    std::string readString(const char* section, const char* key, const char* defaultValue,
                           bool* written = nullptr);

    // One line in the reader's form, for what the file's reader finds
    // itself (a value outside its range, an empty name):
    //   ERROR::<scope> <file> [<section>]: <text>
    void warn(const char* section, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // The lines this reader has logged.
    int32_t warnings() const { return warnings_; }

private:
    // The key's text (cut as the readers cut it); false when missing.
    bool text(const char* section, const char* key, char (&buffer)[256], size_t* length = nullptr) const;
    void warnFloat(const char* section, const char* key, const char* text, float value);

    std::string scope_;
    std::string file_;
    std::string path_;
    int32_t warnings_ = 0;
};
