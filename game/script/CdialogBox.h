#pragma once
// The dialogue box of the stage scripts: a queue of lines that the script
// fills while it loads, opened at a scripted tick and advanced by the
// player. While it is open the world stands still.
//
// For now the box keeps its line queue and its NPC pictures but never opens:
// the box itself (portraits, text, transitions) comes with the front end.
#include "engine/Igx.h"

#include <cstdint>
#include <string>
#include <vector>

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

    CdialogBox() = default;
    ~CdialogBox();
    CdialogBox(const CdialogBox&) = delete;
    CdialogBox& operator=(const CdialogBox&) = delete;

    // Opens the box on the next line of the queue.
    void begin();
    void addLine(const dialogLine& line) { lines.push_back(line); }
    // "npcChar%d.png" into NPC slot id (0 to 9).
    void loadNpc(int32_t id);
    void update();
    void render();
    void clearLines();
    void releaseNpcTextures();

    bool active = false; // open: updated and drawn by the world
    int32_t lineIndex = 0;
    std::vector<dialogLine> lines;
    gxTexture npcTextures[npcSlots] = {};
};
