#pragma once
// What the game reaches inside libbulletml beyond its public interface, all
// in this one pair: members the library keeps protected, reached through
// subclasses that only name them. Each is needed for a reason the public
// interface has no answer to:
//
//  - BulletMLParser::bulletml_, the root of the element tree the parser
//    built: the parser hands out only labelled elements and the top-level
//    actions, and the checks of a pattern walk every element;
//  - BulletMLNode::val_, the number an element holds: the node has only
//    getValue(), which evaluates it (and dereferences none when the reader
//    could not read it), so whether there is one cannot be asked, a number
//    owned twice cannot be taken back, and no bound can be put around it;
//  - BulletMLRunnerImpl::repeatStack_, the records of the repeats a runner's
//    actions are inside: the library allocates them and never frees those
//    left when the runner goes;
//  - BulletMLRunnerImpl::end_, whether the actions have ended: the library
//    sets it itself only, and a runaway turn must stop its runner in the
//    middle of a repeat, by no exception (the library holds some records by
//    plain pointers while it calls back).
//
// Only the files of game/world/bullets/ include this header.
class BulletMLNode;
class BulletMLParser;
class BulletMLRunnerImpl;
template <typename Val_>
class Formula;

// The <bulletml> element of the parser's tree, or none before a read.
BulletMLNode* patternRoot(BulletMLParser& parser);

// The number the element holds (the element owns it), or none.
const Formula<double>* nodeNumber(const BulletMLNode& node);
// Takes the number out of the element (the caller owns it); none if none.
Formula<double>* takeNodeNumber(BulletMLNode& node);
// Gives the element a number it owns from now on (it has none).
void putNodeNumber(BulletMLNode& node, Formula<double>* number);

// Frees the records of the repeats the runner's actions are inside.
void freeRepeatRecords(BulletMLRunnerImpl& impl);
// Ends the runner's actions: it stops at its next command, whatever loop it
// is in, and never runs again.
void endRunnerActions(BulletMLRunnerImpl& impl);
