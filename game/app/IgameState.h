#pragma once
// A top-level game state. Its constructor only makes the object: enter builds
// what the state needs (taking the drivers from the application) and leave
// frees it.
class Igx;
class Ios;
class Iinput;

class IgameState {
public:
    virtual ~IgameState() = default;
    virtual bool enter() = 0;
    virtual bool leave() = 0;
    // One frame of logic; true would end the frame loop.
    virtual bool update() = 0;
    // One frame of drawing; begins and ends the scene itself.
    virtual void render() = 0;

    Igx* gx = nullptr;
    Ios* os = nullptr;
    Iinput* input = nullptr;
};

// Makes a new state object.
using stateFactory = IgameState* (*)();
