#pragma once
// The banner that announces a stage inside the play field. Made at every
// stage load, started by the stage script's showStageTitle, updated and
// drawn by the world while the stage-clear sequence does not run.
//
// For now the banner stays idle and draws nothing: its tiles and pictures
// come with the front end.
#include <cstdint>

class CstageTitle {
public:
    explicit CstageTitle(int32_t n) : stage(n) {}
    CstageTitle(const CstageTitle&) = delete;
    CstageTitle& operator=(const CstageTitle&) = delete;

    void start() {}
    void update() {}
    void draw() {}

    int32_t stage = 0;
    int32_t state = 0; // idle
};
