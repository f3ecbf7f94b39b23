#pragma once
// Multi-part animations described in INI text ("anifiles"): static frames made
// of up to 16 textured parts ("bits"), and sequences of timed steps that each
// show one static frame and change its bits a little every hundredth of a
// second. The animation loads, copies and frees its tables, plays a sequence
// on the OS driver's game clock and draws one quad per bit.
//
// File layout (sections and keys):
//   [global]              texture, num_aniIndex, num_staticFrame
//   [staticFrame<i>]      id, offset_x, offset_y (whole pixels), num_staticBit (0 to 16),
//                         num_cdRect, num_cdBall
//   [cdRect<i>-<j>]       x1, y1, x2, y2
//   [cdBall<i>-<j>]       pos_x, pos_y, radius
//   [staticBit<i>-<j>]    id, hotpoint_x, hotpoint_y, offset_x, offset_y, rot, hScale, vScale,
//                         rect_x1, rect_y1, rect_x2, rect_y2, color0..3 (signed ARGB), z0..3
//   [aniIndex<i>]         id, num_dynamicFrame
//   [dynamicFrame<i>-<j>] id, time, offset_x, offset_y, staticFrameId, m_nextId (-1 ends),
//                         num_dynamicInfo
//   [dynamicInfo<i>-<j>-<k>] id (bit position), incr_offset_x, incr_offset_y, incr_rot,
//                         incr_hscale, incr_vscale, incr_rect_x1..y2, incr_alpha0..3, incr_z0..3
// Increments are amounts per hundredth of a second. Frames, steps and bits are
// named by their position in their table; the "id" keys are kept but never
// looked up.
//
// A file that cannot be opened, a count that is missing, negative or too large
// (more than 16 bits in a frame, more than 65536 entries in the whole file, or
// more than the file can hold: 1024 entries and one more for every 8 bytes of
// the file), or a position that names no static frame or
// no step of its sequence is reported with an "ERROR::VORLOANI::" line and
// leaves the animation empty: it then draws nothing. A number key whose text
// is no number is named in a line of its own and read as the INI readers
// read it.
#include "engine/CcdShape.h"
#include "engine/Igx.h"

#include <cstdint>
#include <string>
#include <vector>

class Ios;

constexpr int32_t vorloAniMaxBits = 16;

struct staticBit {
    int32_t id = -1;
    float hotX = 0.0f, hotY = 0.0f;
    float offsetX = 0.0f, offsetY = 0.0f;
    float rot = 0.0f;
    float hScale = 1.0f, vScale = 1.0f;
    float rectX1 = 0.0f, rectY1 = 0.0f, rectX2 = 0.0f, rectY2 = 0.0f;
    gxQuad quad; // corner depths, colours and texture coordinates
};

struct staticFrame {
    int32_t id = -1;
    float offsetX = 0.0f, offsetY = 0.0f;
    int32_t bitCount = 0;
    std::vector<staticBit> bits;
    CcdShape shape;
};

struct dynamicInfo {
    int32_t bit = 0;
    float offsetX = 0.0f, offsetY = 0.0f;
    float rot = 0.0f;
    float hScale = 0.0f, vScale = 0.0f;
    float rectX1 = 0.0f, rectY1 = 0.0f, rectX2 = 0.0f, rectY2 = 0.0f;
    float alpha[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float z[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

struct dynamicFrame {
    int32_t id = -1;
    float time = 0.0f;
    float offsetX = 0.0f, offsetY = 0.0f;
    int32_t staticFrameId = -1;
    int32_t nextId = -1;
    int32_t infoCount = 0;
    std::vector<dynamicInfo> infos;
};

struct aniIndex {
    int32_t id = -1;
    int32_t frameCount = 0;
    std::vector<dynamicFrame> frames;
};

class CvorloAni {
public:
    CvorloAni();
    CvorloAni(const CvorloAni&) = delete;
    CvorloAni& operator=(const CvorloAni&) = delete;

    // The texture every bit is cut from (the caller's; not freed here).
    void setTexture(gxTexture t);
    // The tag test, then loadIni. A file that starts with the 8 bytes
    // "vorloAni" is a binary animation, which is not read: nothing changes.
    bool load(const char* fileName);
    // Builds the tables from the INI text in the working directory.
    bool loadIni(const char* fileName);
    // Makes this (fresh) animation a deep copy of source, not playing.
    void copyFrom(const CvorloAni& source);
    // Frees every table; the animation then draws nothing.
    void release();

    // Starts the sequence at that position from its first step. A position
    // outside the table is logged and changes nothing; a sequence without
    // steps shows nothing.
    void play(int32_t index);
    // Advances the animation and draws the current static frame with its
    // anchor at (x, y).
    void render(float x, float y);

    void update();
    void setupFrame();
    void applyIncrements(int32_t bit);

    gxTexture texture = 0;
    float textureWidth = 0.0f;
    float textureHeight = 0.0f;
    Igx* gx = nullptr;
    Ios* os = nullptr;

    const staticFrame* currentFrame = nullptr;
    const staticBit* workBit = nullptr;
    const dynamicFrame* currentStep = nullptr;
    const dynamicInfo* workInfo = nullptr;
    const aniIndex* currentSequence = nullptr;
    bool playing = false;
    float stepStartTime = 0.0f;

    int32_t staticFrameCount = 0;
    int32_t sequenceCount = 0;
    std::vector<staticFrame> staticFrames;
    std::vector<aniIndex> sequences;

    // The shown frame's bits as changed so far.
    float bitHotX[vorloAniMaxBits] = {};
    float bitHotY[vorloAniMaxBits] = {};
    float bitOffsetX[vorloAniMaxBits] = {};
    float bitOffsetY[vorloAniMaxBits] = {};
    float bitRot[vorloAniMaxBits] = {};
    float bitHScale[vorloAniMaxBits] = {};
    float bitVScale[vorloAniMaxBits] = {};
    float bitRect[vorloAniMaxBits][4] = {};
    gxQuad bitQuad[vorloAniMaxBits];
    float bitAlpha[vorloAniMaxBits][4] = {};

    float lastIncrementTime = 0.0f;
    float tickScale = 0.0f;

private:
    float now() const;
    void setTexCoords(gxQuad& q, float x1, float y1, float x2, float y2) const;
    bool fail(const std::string& message);
};
