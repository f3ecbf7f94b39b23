#pragma once
// What a BulletML file must be before the game runs it. libbulletml trusts
// its input: an empty file hangs its reader, broken XML can crash it, and a
// pattern it has read can crash or hang its runner (a number it could not
// read, a <repeat> without <times>, an element where the runner expects a
// command, a reference without a label, an action that calls itself, a
// repeat of nothing, a direction so large that the runner never brings it
// back into 0 to 360). So a file is screened as text before the library
// reads it, the pattern the library built is checked element by element,
// what would run no command is taken out, and every number in it is
// bounded (loadBulletPattern, bulletPatternLoader.h, takes a file through
// these steps in order):
//
//  - the file: screened as text (bulletPatternText.h), as the library's XML
//    reader reads it, before the library may read it;
//  - the pattern: each element holds only what BulletML allows it (a fire
//    ends with its one bullet or bulletRef; changeDirection, changeSpeed,
//    accel and repeat have their required parts), every number can be read,
//    every reference names something of its kind, and no action reaches
//    itself through actionRefs;
//  - what runs no command: an action, actionRef or repeat inside an action
//    that would run no command at all is a no-op, and is taken out, so that
//    nothing the runner walks goes uncounted by the turn's budget;
//  - the numbers: an angle (every <direction>) is reduced modulo 360, every
//    other number evaluates to a finite value within +-1,000,000 (any other
//    result counts as 0 or as the nearer bound); a parameter is bounded
//    where it is used.
#include "game/world/bullets/patterns/bulletPatternText.h"

#include <string>

class BulletMLParser;
template <typename Val_>
class Formula;

// The largest magnitude a pattern's number evaluates to.
constexpr double maxPatternNumber = 1000000.0;

// The numbers of one read that the library's reader could not read. That
// reader gives such a number the last number it read before (still owned
// where it was put), so the number would be owned twice. Made right before
// the library reads a file, this makes that number one of its own; after the
// read (even one that threw), takeBack takes every such number back out of
// the pattern and is false when there was any. The library still names the
// number when this is gone, and hands it out only for a number it cannot
// read: so the library reads a file only with one of these made first
// (loadBulletPattern makes one for each read).
class unreadNumbers {
public:
    unreadNumbers();
    ~unreadNumbers();
    unreadNumbers(const unreadNumbers&) = delete;
    unreadNumbers& operator=(const unreadNumbers&) = delete;

    bool takeBack(BulletMLParser& parser);

private:
    Formula<double>* unread_ = nullptr; // owned
};

// The pattern the library built from a screened file; false with the reason
// when it must not run.
bool checkBulletMLPattern(BulletMLParser& parser, std::string& problem);
// Takes out of a checked pattern every action, actionRef and repeat that
// would run no command (each is left an empty action in its place).
void pruneBulletMLPattern(BulletMLParser& parser);
// Bounds every number of a checked pattern.
void boundBulletMLNumbers(BulletMLParser& parser);
