// The pattern record: its parser's deletion and the log of a failure in play.
#include "game/world/bullets/patterns/bulletPattern.h"

#include "engine/log.h"

#include <bulletmlparser.h>

#include <utility>

// Keeps one failure flag per record, so a pattern shared by many bullets logs once, while failures
// without a record go straight to the log.
bulletPattern::bulletPattern(int32_t i, std::string f) : id(i), file(std::move(f)) {}

// A record never given a parser holds null, which delete ignores.
bulletPattern::~bulletPattern() { delete parser; }

void bulletPattern::reportFailure(const char* what) {
    if (!failureLogged_)
        logPrint("ERROR::WORLD::BulletML pattern %d (%s) failed in play: %s; its bullets vanish\n", id, file.c_str(),
                 what ? what : "");
    failureLogged_ = true;
}

// A null reason is printed as empty text on either path, because %s must not receive a null
// pointer.
void reportPatternFailure(bulletPattern* pattern, const char* what) {
    if (pattern)
        pattern->reportFailure(what);
    else
        logPrint("ERROR::WORLD::a BulletML pattern failed in play: %s; its bullets vanish\n", what ? what : "");
}
