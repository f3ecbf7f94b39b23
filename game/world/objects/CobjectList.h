#pragma once
// An ordered list of play-field objects held by plain pointers. An object is
// in at most one list at a time and knows its place there, so taking it out
// is constant time: its slot becomes a hole, which the next pass (or a
// compaction) closes, keeping the order of the others. A pass (see pass)
// walks the slots by index while the list may grow (objects appended during
// the pass are visited in it, up to maxBirthsPerPass of them) and while
// objects leave it (a hole is skipped, so the object after a removed one is
// still visited); it closes the holes behind it as it goes, so the objects
// it has not reached yet stay where they are.
//
// The list owns nothing: whoever takes an object out decides whether it is
// deleted at once or later.
#include "game/world/objects/CgameObject.h"
#include "game/world/objects/objectPools.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The most objects appended to a list during one pass that the pass still
// visits: as many as the bullet pool holds. A pattern whose bullets fire
// copies of themselves on their first turn breeds without end within one
// pass once culled bullets free pool slots for the next copies; past this
// bound the copies born in the pass are visited from the next pass on.
constexpr size_t maxBirthsPerPass = static_cast<size_t>(objectPoolCapacity);

template <class T>
class CobjectList {
public:
    CobjectList() = default;
    CobjectList(const CobjectList&) = delete;
    CobjectList& operator=(const CobjectList&) = delete;
    ~CobjectList() { forget(); }

    void reserve(size_t n) { slots_.reserve(n); }

    // Appends an object that is in no list; false (and nothing changes) for
    // none or an object that is in a list already.
    bool add(T* object) {
        if (!object || object->listOwner)
            return false;
        object->listOwner = this;
        object->listIndex = static_cast<int32_t>(slots_.size());
        slots_.push_back(object);
        return true;
    }

    // Takes the object out at once; false when it is not in this list.
    bool remove(T* object) {
        if (!contains(object))
            return false;
        slots_[static_cast<size_t>(object->listIndex)] = nullptr;
        object->listOwner = nullptr;
        object->listIndex = -1;
        ++holes_;
        return true;
    }

    // An object names the list it is in, and every operation here keeps its
    // place there up to date, so its owner alone tells.
    bool contains(const T* object) const { return object && object->listOwner == this; }

    // Slots, holes included; at(i) is none for a hole.
    size_t slots() const { return slots_.size(); }
    T* at(size_t i) const { return slots_[i]; }
    // Objects in the list.
    size_t count() const { return slots_.size() - holes_; }
    bool empty() const { return count() == 0; }

    // Closes the holes, keeping the order. Never call it during a pass.
    void compact() {
        if (holes_ == 0)
            return;
        size_t out = 0;
        for (size_t i = 0; i < slots_.size(); ++i) {
            T* o = slots_[i];
            if (!o)
                continue;
            o->listIndex = static_cast<int32_t>(out);
            slots_[out++] = o;
        }
        slots_.resize(out);
        holes_ = 0;
    }

    // One pass: calls visit on every object in list order, each once, with
    // the objects appended meanwhile up to maxBirthsPerPass of them (the rest
    // are met by the next pass). An object that leaves the list in its visit
    // leaves a hole; the pass goes on with the one after it. The pass closes
    // the holes as it goes, keeping the order: each object is moved down to
    // the end of the ones already visited before its visit (it reads no
    // other memory than the visit does), so a pass ends with no more slots
    // than the objects still in the list and the births it did not visit.
    template <class F>
    void pass(F visit) {
        const size_t bound = slots_.size() + maxBirthsPerPass;
        const uint32_t emptied = emptied_;
        size_t out = 0; // where the next object still in the list goes
        size_t i = 0;
        for (; i < slots_.size() && i < bound; ++i) {
            T* o = slots_[i];
            if (!o)
                continue;
            moveDown(o, i, out);
            visit(o);
            if (emptied_ != emptied)
                return; // the list was emptied in the visit: nothing is left to close
            // (The visit may have deleted the object: only its slot is read.)
            if (slots_[out] == o)
                ++out; // else it left, and its slot is a hole for the next
        }
        // The births past the bound wait behind the others.
        for (; i < slots_.size(); ++i)
            if (T* o = slots_[i])
                moveDown(o, i, out++);
        holes_ -= slots_.size() - out;
        slots_.resize(out);
    }

    // The first object in list order for which pred is true, or none.
    template <class Pred>
    T* find(Pred pred) const {
        for (T* o : slots_)
            if (o && pred(o))
                return o;
        return nullptr;
    }

    // Calls f on every object in list order, holes skipped (objects added
    // meanwhile are visited too).
    template <class F>
    void forEach(F f) const {
        for (size_t i = 0; i < slots_.size(); ++i)
            if (T* o = slots_[i])
                f(o);
    }

    // Takes every object out without deleting it; the storage stays.
    void forget() {
        ++emptied_;
        for (T* o : slots_)
            if (o) {
                o->listOwner = nullptr;
                o->listIndex = -1;
            }
        slots_.clear();
        holes_ = 0;
    }

    // Deletes every object and empties the list (the storage stays).
    void deleteAll() {
        ++emptied_;
        // Taken out first: a destructor that asks for its own removal finds
        // nothing to remove.
        std::vector<T*> doomed;
        doomed.swap(slots_);
        for (T* o : doomed)
            if (o) {
                o->listOwner = nullptr;
                o->listIndex = -1;
            }
        holes_ = 0;
        for (T* o : doomed)
            delete o;
        doomed.clear();
        if (slots_.empty())
            doomed.swap(slots_); // keeps the storage for the next stage
    }

    // Releases the storage as well.
    void shrink() {
        forget();
        std::vector<T*>().swap(slots_);
    }

private:
    // Moves the object at slot from down to slot to (a hole, or from itself).
    void moveDown(T* o, size_t from, size_t to) {
        if (from == to)
            return;
        slots_[to] = o;
        slots_[from] = nullptr;
        o->listIndex = static_cast<int32_t>(to);
    }

    std::vector<T*> slots_;
    size_t holes_ = 0;
    uint32_t emptied_ = 0; // counts forget and deleteAll, which a pass must see
};
