#pragma once
// The dialogue box of the stage scripts: a text box at the bottom of the
// screen with up to five rows, a portrait on each side (ship portraits or
// the stage's NPC portraits), a speaker tag over the box, a blinking cursor
// and a dark layer over the screen. The script queues every line while it
// loads and opens the box at chosen ticks; holding the confirm key advances
// line by line. Each change of line is a 30-frame transition in which the
// portraits slide and fade; opening and closing slide the box in and out.
// While the box is open the world stands still and the music is ducked.
#include "engine/Igx.h"

#include <cstdint>
#include <string>
#include <vector>

class Csprite;
class Ift;

// One queued line: an end marker closes a dialogue; left and right name
// portraits, speaker the side that speaks; '^' breaks the text into rows.
struct dialogLine {
    bool end = false;
    int32_t left = -1;
    int32_t right = -1;
    int32_t speaker = -1;
    std::string text;
};

class CdialogBox {
public:
    static constexpr int32_t npcSlots = 10;
    static constexpr int32_t maxRows = 5;
    static constexpr int32_t rowBytes = 64; // 63 bytes and the terminator
    // Portrait ids: -1 keeps a side as it is, -2 is the chosen ship's.
    static constexpr int32_t keepPortrait = -1;
    static constexpr int32_t shipPortrait = -2;

    // Through the application's graphics and font drivers; the ship's
    // portrait is the one of the ship type (0 to 2; any other has none).
    explicit CdialogBox(int32_t shipType = 0);
    ~CdialogBox();
    CdialogBox(const CdialogBox&) = delete;
    CdialogBox& operator=(const CdialogBox&) = delete;

    // Opens the box on the line at lineIndex; nothing while the box is open
    // or when no line is left.
    void begin();
    // Appends a copy; an end marker is kept with no portraits, speaker or text.
    void addLine(const dialogLine& line);
    // "npcChar%d.png" into NPC slot id (0 to 9; other ids do nothing),
    // freeing the picture the slot held.
    void loadNpc(int32_t id);
    void update();
    void render();
    void clearLines();
    void releaseNpcTextures();

    int32_t shipType = 0;
    bool active = false; // open: updated and drawn by the world
    bool animating = false;
    int32_t frame = 0;
    bool leftChanging = false;
    bool rightChanging = false;
    bool closing = false;
    int32_t lineIndex = 0;
    int32_t boxX = 200;
    int32_t boxY = 460;
    float boxAlpha = 0.0f;
    float fade = 0.0f;
    int32_t leftCurX = 0;
    int32_t leftInX = 0;
    int32_t rightCurX = 0;
    int32_t rightInX = 0;
    int32_t portraitY = 120;
    bool leftCurHl = false;
    bool leftInHl = false;
    bool rightCurHl = false;
    bool rightInHl = false;
    std::vector<dialogLine> lines;
    Csprite* leftCur = nullptr; // owned, like the three below
    Csprite* leftIn = nullptr;
    Csprite* rightCur = nullptr;
    Csprite* rightIn = nullptr;
    Csprite* boxSprite = nullptr;
    Csprite* textSprite = nullptr;
    Csprite* cursorSprite = nullptr;
    Csprite* dimSprite = nullptr;
    int32_t tagMode = 0; // 0 none, 1 left, 2 right, 3 both
    Csprite* leftTag = nullptr;
    Csprite* rightTag = nullptr;
    gxTexture dialogTexture = 0;
    gxTexture textTexture = 0;
    gxTexture npcTextures[npcSlots] = {};
    char rows[maxRows][rowBytes] = {};

    // A new portrait sprite for an id (-2 to 9), alpha 0; none for any other.
    Csprite* makePortrait(int32_t id, bool mirrored) const;

private:
    void setupPortraits();
    void renderText();
    void animate();
    void finishAnimation();
    void startClosing();
    void setBoxAlpha(float alpha);

    Igx* gx = nullptr;
    Ift* ft = nullptr;
};
