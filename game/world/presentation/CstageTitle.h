#pragma once
// The banner that announces a stage inside the play field: a band of 28 by
// 10 square tiles grows in along diagonals from the top-left corner while
// three pieces of the stage's title picture fade in over it; it stays for 90
// frames, tells the heads-up display to show the stage name, then all tiles
// shrink away together while the pictures fade out. Made at every stage
// load, started by the stage script's showStageTitle, updated and drawn by
// the world while the stage-clear sequence does not run. Coordinates are
// play-field pixels.
#include <cstdint>

class Csprite;
class IstgUI;

enum titleState : int32_t {
    titleIdle = 0,
    titleAppearing = 1,
    titleDisappearing = 2,
    titleShown = 3,
};

struct titleTile {
    Csprite* sprite = nullptr;
    uint8_t growing = 0;
    uint8_t shrinking = 0;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    uint8_t visible = 0;
};

class CstageTitle {
public:
    static constexpr int32_t columns = 28;
    static constexpr int32_t rowsPerColumn = 10;
    static constexpr int32_t tileCount = columns * rowsPerColumn;

    // The stage number is not used: the pictures come from the stage's
    // title picture in the UI texture table. The display (none for none) is
    // told when to show the stage name.
    CstageTitle(int32_t stage, IstgUI* display);
    ~CstageTitle();
    CstageTitle(const CstageTitle&) = delete;
    CstageTitle& operator=(const CstageTitle&) = delete;

    // Starts the banner when it is idle; otherwise nothing. The argument is
    // not used.
    void start(int32_t unused = 0);
    void update();
    // Into the play field's render target; nothing while idle.
    void draw();
    void beginHide();

    // Tile (c, r) at c * 10 + r.
    titleTile& tile(int32_t c, int32_t r) { return tiles[c * rowsPerColumn + r]; }

    int32_t stage = 0;
    IstgUI* display = nullptr;
    int32_t state = titleIdle;
    int32_t frame = 0;
    int32_t finished = 0;
    titleTile tiles[tileCount];
    int32_t wave = 0;
    Csprite* pictures[3] = {};

private:
    void updateAppear();
    void updateHide();
};
