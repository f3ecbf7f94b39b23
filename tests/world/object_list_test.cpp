// The object lists' passes: every object visited once in list order, those
// appended during a pass visited after the others, removals in a visit
// (of the visited object, of one ahead, of one behind, with or without its
// deletion), a list emptied in a visit; and after every pass the holes it
// went over closed, the order kept and every object's place right.
#include "game/world/objects/CgameObject.h"
#include "game/world/objects/CobjectList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class Thing : public CgameObject {
public:
    explicit Thing(int n) { id = n; }
    void update() override {}
    void draw() override {}
};

using Things = CobjectList<Thing>;

// The ids in list order, holes left out.
std::vector<int> ids(const Things& list) {
    std::vector<int> out;
    list.forEach([&out](Thing* t) { out.push_back(t->id); });
    return out;
}

// Every object stands where it says, and the count is the objects'.
void expectConsistent(const Things& list, const std::string& what) {
    size_t objects = 0;
    for (size_t i = 0; i < list.slots(); ++i)
        if (Thing* t = list.at(i)) {
            ++objects;
            EXPECT_TRUE(list.contains(t)) << what;
            EXPECT_EQ(t->listIndex, static_cast<int32_t>(i)) << what;
        }
    EXPECT_EQ(list.count(), objects) << what;
}

struct ListFixture {
    Things list;
    std::vector<Thing*> things;
    explicit ListFixture(int n) {
        for (int i = 0; i < n; ++i) {
            things.push_back(new Thing(i));
            list.add(things.back());
        }
    }
    ~ListFixture() { list.deleteAll(); }
};

} // namespace

TEST(ObjectList, APassVisitsEachObjectOnceInOrderAndClosesTheHolesBehindIt) {
    ListFixture f(6);
    f.list.remove(f.things[1]);
    f.list.remove(f.things[4]);
    std::vector<int> visited;
    f.list.pass([&](Thing* t) { visited.push_back(t->id); });
    EXPECT_EQ(visited, (std::vector<int>{0, 2, 3, 5}));
    EXPECT_EQ(f.list.slots(), 4u);
    EXPECT_EQ(ids(f.list), visited);
    expectConsistent(f.list, "after the pass");
    delete f.things[1];
    delete f.things[4];
}

TEST(ObjectList, WhatAVisitDoesToTheListIsSeenByTheRestOfThePass) {
    struct Case {
        const char* name;
        // What the visit of the object with id 2 does (the list holds 0 to 5).
        std::function<void(ListFixture&, Thing*)> act;
        std::vector<int> visited; // in this pass
        std::vector<int> after;   // the list after it
        size_t slots;             // its slots after it
    };
    std::vector<Thing*> gone;
    const std::vector<Case> cases = {
        {"the visited object leaves", [&](ListFixture& f, Thing* t) { f.list.remove(t); gone.push_back(t); },
         {0, 1, 2, 3, 4, 5}, {0, 1, 3, 4, 5}, 5},
        {"the visited object leaves and is deleted", [](ListFixture& f, Thing* t) { f.list.remove(t); delete t; },
         {0, 1, 2, 3, 4, 5}, {0, 1, 3, 4, 5}, 5},
        {"one ahead leaves", [&](ListFixture& f, Thing*) { f.list.remove(f.things[4]); gone.push_back(f.things[4]); },
         {0, 1, 2, 3, 5}, {0, 1, 2, 3, 5}, 5},
        {"one behind leaves", [&](ListFixture& f, Thing*) { f.list.remove(f.things[0]); gone.push_back(f.things[0]); },
         {0, 1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, 6},
        {"two are born", [](ListFixture& f, Thing*) {
             f.list.add(new Thing(6));
             f.list.add(new Thing(7));
         },
         {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}, 8},
        {"the list is emptied", [](ListFixture& f, Thing*) { f.list.deleteAll(); }, {0, 1, 2}, {}, 0},
        {"the list is emptied and one is added", [](ListFixture& f, Thing*) {
             f.list.forget();
             for (Thing* t : f.things)
                 delete t;
             f.things.clear();
             f.list.add(new Thing(9));
         },
         {0, 1, 2}, {9}, 1},
    };
    for (const Case& c : cases) {
        ListFixture f(6);
        std::vector<int> visited;
        f.list.pass([&](Thing* t) {
            visited.push_back(t->id);
            if (t->id == 2)
                c.act(f, t);
        });
        EXPECT_EQ(visited, c.visited) << c.name;
        EXPECT_EQ(ids(f.list), c.after) << c.name;
        EXPECT_EQ(f.list.slots(), c.slots) << c.name;
        expectConsistent(f.list, c.name);
        // The next pass closes what is left open and changes no order.
        f.list.pass([](Thing*) {});
        EXPECT_EQ(ids(f.list), c.after) << c.name << " (the next pass)";
        EXPECT_EQ(f.list.slots(), c.after.size()) << c.name << " (the next pass)";
        expectConsistent(f.list, std::string(c.name) + " (the next pass)");
        for (Thing* t : gone)
            delete t;
        gone.clear();
    }
}

TEST(ObjectList, BirthsPastTheBoundWaitInOrderBehindTheOthers) {
    ListFixture f(2);
    f.list.remove(f.things[0]); // a hole the pass closes
    size_t visits = 0;
    f.list.pass([&](Thing* t) {
        ++visits;
        f.list.add(new Thing(t->id + 1000)); // every visit breeds one
    });
    // The one object there at the start and the bound of its line.
    EXPECT_EQ(visits, 1 + maxBirthsPerPass);
    EXPECT_EQ(f.list.count(), 2 + maxBirthsPerPass);
    EXPECT_EQ(f.list.slots(), f.list.count());
    expectConsistent(f.list, "after the bounded pass");
    // The unvisited birth is the last, and the next pass starts with the
    // objects in their order.
    EXPECT_EQ(f.list.at(f.list.slots() - 1)->id, static_cast<int>(1 + 1000 * (1 + maxBirthsPerPass)));
    delete f.things[0];
}
