#pragma once
// A BulletML pattern the stage script loaded, under the script's id: what
// the world keeps in its pattern table and hands to the bullets it makes on
// the pattern (children carry their parent's). The world sees only this
// record; the library's parser inside it is the bullets' business. A record
// comes from loadBulletPattern (bulletPatternLoader.h) and is deleted with
// its parser when the stage's definitions go, after every bullet.
#include <cstdint>
#include <string>

class BulletMLParser;

class bulletPattern {
public:
    // The parser is given later, to the record whose file it reads.
    bulletPattern(int32_t id, std::string file);
    ~bulletPattern();
    bulletPattern(const bulletPattern&) = delete;
    bulletPattern& operator=(const bulletPattern&) = delete;

    // The pattern failed in play (its bullets vanish): logged the first time
    // only.
    void reportFailure(const char* what);

    const int32_t id;
    const std::string file; // the parser reads the name it was given, so it lives here
    BulletMLParser* parser = nullptr; // owned, checked, pruned and bounded

private:
    bool failureLogged_ = false;
};

// A failure in play of a runner's pattern: the record's line once, or, for
// a runner on no record, a line every time.
void reportPatternFailure(bulletPattern* pattern, const char* what);
