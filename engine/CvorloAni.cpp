/*
 * Loads multi-part animations from INI text into tables of static frames and timed steps, then
 * plays them on the game clock. Loading checks the static frame and next step that every step
 * names, so playback can index the tables without testing again. The tables stay as loaded during
 * play: the shown frame's bits are copied into per-bit working arrays, changed there as time
 * passes and turned into quads from there. Nothing is drawn until a load and then play have
 * succeeded. The current-frame, step and sequence pointers point into the tables, so code that
 * replaces or frees a table must also clear them.
 */
#include "engine/CvorloAni.h"

#include "engine/Ios.h"
#include "engine/VorloDevice.h"
#include "engine/fs.h"
#include "engine/ini.h"
#include "engine/log.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Larger tables than this, or more entries in all, are taken for a damaged
// file (and would take too long to read).
constexpr int32_t kMaxTableSize = 65536;
constexpr int64_t kMaxEntries = 65536;
// Entries are allocated before they are read, so their number must also fit
// the file: an entry may leave out its section and take every default, but
// past the first kFreeEntries each needs kEntryBytes of the file (a section
// name alone is longer).
constexpr int64_t kFreeEntries = 1024;
constexpr int64_t kEntryBytes = 8;

// A file of 8000 bytes gets 1024 + 1000 = 2024 entries. A size of zero or less leaves just the
// free 1024, and from 516096 bytes on the fixed maximum applies.
int64_t entryBudget(const char* file) {
    const int64_t size = iniFileSize(file);
    const int64_t budget = kFreeEntries + (size > 0 ? size / kEntryBytes : 0);
    return budget < kMaxEntries ? budget : kMaxEntries;
}

// Section and key names are formatted into buffers of this size (the
// largest name, three indices below the table limit, takes 28).
constexpr size_t kNameSize = 48;

// The low eight bits of an alpha truncated toward zero: 256 shows as 0 and -1
// as 255. Any float, however large (or not a number), gives a defined value.
uint32_t wrappedAlpha(float alpha) {
    const double t = std::trunc(static_cast<double>(alpha));
    // Has to come before fmod and the integer cast, since neither gives a usable value for an
    // infinity or a NaN.
    if (!std::isfinite(t))
        return 0;
    // fmod keeps the sign of its first argument, so a negative remainder is moved up by one turn:
    // -300 leaves -44, which becomes 212.
    double m = std::fmod(t, 256.0);
    if (m < 0)
        m += 256.0;
    return static_cast<uint32_t>(m) & 0xFFu;
}

// Reads one table's count; false for a missing (-1 by default), negative or
// too large one, or one that takes the file's entries past their budget.
bool readCount(CiniReader& ini, const char* section, const char* key, int32_t defaultValue, int32_t max,
               int32_t& out, int64_t& entries, int64_t budget) {
    out = ini.readInt(section, key, defaultValue);
    if (out < 0 || out > max)
        return false;
    // The total runs on across calls for the whole file. Each addend is already between 0 and max,
    // so the 64-bit sum cannot overflow, and the caller must stop at the first false before
    // allocating for the count.
    entries += out;
    return entries <= budget;
}

} // namespace

// The driver pointers are taken from the device once, here. Either may be null, and the code below
// tests them before each use.
CvorloAni::CvorloAni() {
    VorloDevice* d = VorloDevice::instance();
    gx = d->gx;
    os = d->os;
}

// Without an OS driver the clock stands at 0, so a step with a positive time never comes due.
float CvorloAni::now() const { return os ? os->getTime() : 0.0f; }

// Caches the size that setTexCoords divides by. Bits already loaded keep the texture handle and
// coordinates they were built with, so a texture of the caller's own has to be set before loadIni.
void CvorloAni::setTexture(gxTexture t) {
    texture = t;
    const uint32_t w = gx ? static_cast<uint32_t>(gx->textureWidth(t)) : 0u;
    const uint32_t h = gx ? static_cast<uint32_t>(gx->textureHeight(t)) : 0u;
    textureWidth = static_cast<float>(w);
    textureHeight = static_cast<float>(h);
}

// Turns a rectangle in texels into the coordinates of the four corners, in the quad's corner
// order. On a texture 256 wide, x1 = 64 gives u = 0.25. Edges given in reverse (x1 greater than
// x2) mirror the picture, because render takes the size from the absolute difference.
void CvorloAni::setTexCoords(gxQuad& q, float x1, float y1, float x2, float y2) const {
    // Without a texture size (no texture, or a failed size query) the
    // coordinates are taken over one texel rather than divided by zero.
    const float w = textureWidth > 0.0f ? textureWidth : 1.0f;
    const float h = textureHeight > 0.0f ? textureHeight : 1.0f;
    q.v[0].u = x1 / w;
    q.v[0].v = y1 / h;
    q.v[1].u = x2 / w;
    q.v[1].v = y1 / h;
    q.v[2].u = x2 / w;
    q.v[2].v = y2 / h;
    q.v[3].u = x1 / w;
    q.v[3].v = y2 / h;
}

// A file that cannot be opened empties the animation, whereas a null name or a binary file leaves
// the loaded one in place.
bool CvorloAni::load(const char* fileName) {
    if (!fileName) {
        logPrint("ERROR::VORLOANI::no anifile name given\n");
        return false;
    }
    fsFile f;
    if (!fsOpen(&f, fileName)) {
        logPrint("ERROR::VORLOANI::cannot open anifile %s\n", fileName);
        release();
        return false;
    }
    char tag[8] = {};
    const uint32_t n = fsRead(&f, tag, sizeof tag);
    fsClose(&f);
    // A file shorter than the tag cannot match and goes on to the INI reader.
    if (n == sizeof tag && std::memcmp(tag, "vorloAni", sizeof tag) == 0)
        return false; // a binary animation: not read here
    return loadIni(fileName);
}

// Always returns false, so that a loader can log, empty the animation and leave in one return
// statement.
bool CvorloAni::fail(const std::string& message) {
    logPrint("ERROR::VORLOANI::%s\n", message.c_str());
    release();
    return false;
}

// Builds both tables in local vectors and swaps them in only at the end, so a failure midway never
// leaves half a file behind. The previous animation is gone in either case, since release runs
// first.
bool CvorloAni::loadIni(const char* fileName) {
    release();
    const std::string name = fileName ? fileName : "";
    const char* file = name.c_str();
    // Every key through one reader, which names a number key whose text is
    // no number (the value stays the INI readers').
    CiniReader ini("VORLOANI::anifile", file);
    char section[kNameSize];
    char key[kNameSize];

    {
        // Must come before the static bits, which copy the texture handle and divide by its size.
        // Without a texture key, the one given to setTexture stays in use.
        const std::string tex = ini.readString("global", "texture", "null");
        if (tex != "null" && gx)
            setTexture(gx->loadTexture(tex.c_str()));
    }

    int64_t entries = 0;
    const int64_t budget = entryBudget(file);
    int32_t nSeq = 0, nStatic = 0;
    // The default of -1 makes a missing count fail; an explicit 0 is accepted.
    if (!readCount(ini, "global", "num_aniIndex", -1, kMaxTableSize, nSeq, entries, budget))
        return fail("num_aniIndex of " + name + " is missing or out of range");
    if (!readCount(ini, "global", "num_staticFrame", -1, kMaxTableSize, nStatic, entries, budget))
        return fail("num_staticFrame of " + name + " is missing or out of range");

    // Sized once and not resized afterwards, so the references taken in the loop stay valid.
    std::vector<staticFrame> frames(static_cast<size_t>(nStatic));
    for (int32_t i = 0; i < nStatic; ++i) {
        staticFrame& sf = frames[static_cast<size_t>(i)];
        snprintf(section, sizeof section, "staticFrame%d", i);
        sf.id = ini.readInt(section, "id", -1);
        sf.offsetX = static_cast<float>(ini.readInt(section, "offset_x", 0));
        sf.offsetY = static_cast<float>(ini.readInt(section, "offset_y", 0));
        int32_t nBits = 0, nRects = 0, nBalls = 0;
        // The limit of 16 is what keeps the fixed per-bit working arrays within bounds, as
        // setupFrame and render loop up to this count without checking it.
        if (!readCount(ini, section, "num_staticBit", -1, vorloAniMaxBits, nBits, entries, budget))
            return fail(std::string(section) + " of " + name + ": num_staticBit is missing or not 0 to 16");
        // Both counts may be left out, meaning no shapes. They are read before the loops because
        // those reuse the section buffer for other names.
        if (!readCount(ini, section, "num_cdRect", 0, kMaxTableSize, nRects, entries, budget) ||
            !readCount(ini, section, "num_cdBall", 0, kMaxTableSize, nBalls, entries, budget))
            return fail(std::string(section) + " of " + name + ": bad num_cdRect or num_cdBall");
        sf.bitCount = nBits;
        for (int32_t j = 0; j < nRects; ++j) {
            snprintf(section, sizeof section, "cdRect%d-%d", i, j);
            sf.shape.addRect(ini.readFloat(section, "x1", 0.0f), ini.readFloat(section, "y1", 0.0f),
                             ini.readFloat(section, "x2", 0.0f), ini.readFloat(section, "y2", 0.0f));
        }
        for (int32_t j = 0; j < nBalls; ++j) {
            snprintf(section, sizeof section, "cdBall%d-%d", i, j);
            sf.shape.addBall(ini.readFloat(section, "pos_x", 0.0f), ini.readFloat(section, "pos_y", 0.0f),
                             ini.readInt(section, "radius", 0));
        }
        sf.bits.resize(static_cast<size_t>(nBits));
        for (int32_t j = 0; j < nBits; ++j) {
            staticBit& b = sf.bits[static_cast<size_t>(j)];
            snprintf(section, sizeof section, "staticBit%d-%d", i, j);
            b.id = ini.readInt(section, "id", -1);
            b.hotX = ini.readFloat(section, "hotpoint_x", 0.0f);
            b.hotY = ini.readFloat(section, "hotpoint_y", 0.0f);
            b.offsetX = ini.readFloat(section, "offset_x", 0.0f);
            b.offsetY = ini.readFloat(section, "offset_y", 0.0f);
            b.rot = ini.readFloat(section, "rot", 0.0f);
            b.hScale = ini.readFloat(section, "hScale", 1.0f);
            b.vScale = ini.readFloat(section, "vScale", 1.0f);
            b.rectX1 = ini.readFloat(section, "rect_x1", 0.0f);
            b.rectY1 = ini.readFloat(section, "rect_y1", 0.0f);
            b.rectX2 = ini.readFloat(section, "rect_x2", 0.0f);
            b.rectY2 = ini.readFloat(section, "rect_y2", 0.0f);
            b.quad.texture = texture;
            b.quad.blend = gxBlendAlpha;
            setTexCoords(b.quad, b.rectX1, b.rectY1, b.rectX2, b.rectY2);
            for (int k = 0; k < 4; ++k) {
                snprintf(key, sizeof key, "color%d", k);
                // The text holds the ARGB value as a signed number: -1, the default, is opaque
                // white, and -2130706433 is 0x80FFFFFF, white with alpha 128.
                b.quad.v[k].colour = static_cast<uint32_t>(ini.readInt(section, key, -1));
                snprintf(key, sizeof key, "z%d", k);
                b.quad.v[k].z = ini.readFloat(section, key, 0.0f);
            }
        }
    }

    // Sequences come after the static frames' count is known, so that each step's frame can be
    // checked against it.
    std::vector<aniIndex> seqs(static_cast<size_t>(nSeq));
    for (int32_t i = 0; i < nSeq; ++i) {
        aniIndex& seq = seqs[static_cast<size_t>(i)];
        snprintf(section, sizeof section, "aniIndex%d", i);
        seq.id = ini.readInt(section, "id", -1);
        if (!readCount(ini, section, "num_dynamicFrame", -1, kMaxTableSize, seq.frameCount, entries, budget))
            return fail(std::string(section) + " of " + name + ": num_dynamicFrame is missing or out of range");
        seq.frames.resize(static_cast<size_t>(seq.frameCount));
        for (int32_t j = 0; j < seq.frameCount; ++j) {
            dynamicFrame& step = seq.frames[static_cast<size_t>(j)];
            snprintf(section, sizeof section, "dynamicFrame%d-%d", i, j);
            step.id = ini.readInt(section, "id", -1);
            step.time = ini.readFloat(section, "time", 0.0f);
            step.offsetX = ini.readFloat(section, "offset_x", 0.0f);
            step.offsetY = ini.readFloat(section, "offset_y", 0.0f);
            step.staticFrameId = ini.readInt(section, "staticFrameId", -1);
            step.nextId = ini.readInt(section, "m_nextId", -1);
            // play and update index staticFrames with this number directly and rely on this test.
            if (step.staticFrameId < 0 || step.staticFrameId >= nStatic)
                return fail(std::string(section) + " of " + name + ": staticFrameId " +
                            std::to_string(step.staticFrameId) + " names no static frame");
            // A step may name itself or an earlier one, which makes a loop; -1 alone ends the
            // sequence.
            if (step.nextId != -1 && (step.nextId < 0 || step.nextId >= seq.frameCount))
                return fail(std::string(section) + " of " + name + ": m_nextId " + std::to_string(step.nextId) +
                            " names no step of its sequence");
            if (!readCount(ini, section, "num_dynamicInfo", 0, kMaxTableSize, step.infoCount, entries, budget))
                return fail(std::string(section) + " of " + name + ": bad num_dynamicInfo");
            step.infos.resize(static_cast<size_t>(step.infoCount));
            for (int32_t k = 0; k < step.infoCount; ++k) {
                dynamicInfo& inc = step.infos[static_cast<size_t>(k)];
                snprintf(section, sizeof section, "dynamicInfo%d-%d-%d", i, j, k);
                // Not checked against the bit count: applyIncrements only compares it, so a
                // position the frame does not have simply matches nothing.
                inc.bit = ini.readInt(section, "id", 0);
                inc.offsetX = ini.readFloat(section, "incr_offset_x", 0.0f);
                inc.offsetY = ini.readFloat(section, "incr_offset_y", 0.0f);
                inc.rot = ini.readFloat(section, "incr_rot", 0.0f);
                inc.hScale = ini.readFloat(section, "incr_hscale", 0.0f);
                inc.vScale = ini.readFloat(section, "incr_vscale", 0.0f);
                inc.rectX1 = ini.readFloat(section, "incr_rect_x1", 0.0f);
                inc.rectY1 = ini.readFloat(section, "incr_rect_y1", 0.0f);
                inc.rectX2 = ini.readFloat(section, "incr_rect_x2", 0.0f);
                inc.rectY2 = ini.readFloat(section, "incr_rect_y2", 0.0f);
                for (int c = 0; c < 4; ++c) {
                    snprintf(key, sizeof key, "incr_alpha%d", c);
                    inc.alpha[c] = ini.readFloat(section, key, 0.0f);
                }
                for (int c = 0; c < 4; ++c) {
                    snprintf(key, sizeof key, "incr_z%d", c);
                    inc.z[c] = ini.readFloat(section, key, 0.0f);
                }
            }
        }
    }

    // From here on nothing can fail. The counts are set together with the tables because play
    // tests its index against sequenceCount, not the vector's size.
    staticFrames.swap(frames);
    sequences.swap(seqs);
    staticFrameCount = nStatic;
    sequenceCount = nSeq;
    return true;
}

// The tables are duplicated but the texture handle is shared, so both animations depend on the
// same texture staying alive. The pointers into the source's tables are cleared rather than
// copied, as they would dangle once the source released them.
void CvorloAni::copyFrom(const CvorloAni& source) {
    if (&source == this)
        return;
    texture = source.texture;
    textureWidth = source.textureWidth;
    textureHeight = source.textureHeight;
    gx = source.gx;
    os = source.os;
    playing = source.playing;
    stepStartTime = source.stepStartTime;
    staticFrameCount = source.staticFrameCount;
    sequenceCount = source.sequenceCount;
    staticFrames = source.staticFrames;
    sequences = source.sequences;
    for (int32_t i = 0; i < vorloAniMaxBits; ++i) {
        bitHotX[i] = source.bitHotX[i];
        bitHotY[i] = source.bitHotY[i];
        bitOffsetX[i] = source.bitOffsetX[i];
        bitOffsetY[i] = source.bitOffsetY[i];
        bitRot[i] = source.bitRot[i];
        bitHScale[i] = source.bitHScale[i];
        bitVScale[i] = source.bitVScale[i];
        bitQuad[i] = source.bitQuad[i];
        for (int k = 0; k < 4; ++k) {
            bitRect[i][k] = source.bitRect[i][k];
            bitAlpha[i][k] = source.bitAlpha[i][k];
        }
    }
    lastIncrementTime = source.lastIncrementTime;
    tickScale = source.tickScale;
    // The copy plays nothing until it is told to.
    currentFrame = nullptr;
    workBit = nullptr;
    currentStep = nullptr;
    workInfo = nullptr;
    currentSequence = nullptr;
}

// Swapping with an empty vector gives the storage back, which clear would not promise. The texture
// and its size are kept, and a null currentFrame is what stops render from drawing.
void CvorloAni::release() {
    std::vector<staticFrame>().swap(staticFrames);
    std::vector<aniIndex>().swap(sequences);
    staticFrameCount = 0;
    sequenceCount = 0;
    currentFrame = nullptr;
    workBit = nullptr;
    currentStep = nullptr;
    workInfo = nullptr;
    currentSequence = nullptr;
    playing = false;
}

// ------------------------------------------------------------------ player
void CvorloAni::play(int32_t index) {
    // A refused index leaves the sequence now playing untouched.
    if (index < 0 || index >= sequenceCount) {
        logPrint("ERROR::VORLOANI::cannot find the index %d in anifile\n", index);
        return;
    }
    currentSequence = &sequences[static_cast<size_t>(index)];
    if (currentSequence->frames.empty()) {
        currentStep = nullptr;
        currentFrame = nullptr;
        playing = false;
        return;
    }
    // Step and frame must both be set before setupFrame, which reads them. Playing the same index
    // again restarts it from its first step with fresh values.
    currentStep = &currentSequence->frames[0];
    currentFrame = &staticFrames[static_cast<size_t>(currentStep->staticFrameId)];
    setupFrame();
    playing = true;
    // Both clocks start at the same moment, so the first increments cover only time spent in this
    // step.
    stepStartTime = lastIncrementTime = now();
}

// Resets the working values to the static frame's own. Changes made by increments therefore never
// carry over into the next step, even if it shows the same frame again.
void CvorloAni::setupFrame() {
    if (!currentFrame || !currentStep)
        return;
    for (int32_t i = 0; i < currentFrame->bitCount; ++i) {
        const staticBit& b = currentFrame->bits[static_cast<size_t>(i)];
        workBit = &b;
        bitHotX[i] = b.hotX;
        bitHotY[i] = b.hotY;
        bitRot[i] = b.rot;
        bitHScale[i] = b.hScale;
        bitVScale[i] = b.vScale;
        bitRect[i][0] = b.rectX1;
        bitRect[i][1] = b.rectY1;
        bitRect[i][2] = b.rectX2;
        bitRect[i][3] = b.rectY2;
        // Three offsets add up: a frame at 10, a bit at 4 and a step at 1.5 place the bit 15.5
        // from the anchor.
        bitOffsetX[i] = (currentFrame->offsetX + b.offsetX) + currentStep->offsetX;
        bitOffsetY[i] = (currentFrame->offsetY + b.offsetY) + currentStep->offsetY;
        bitQuad[i] = b.quad;
        // Alpha is kept as a float beside the packed colour, so that increments smaller than 1 can
        // add up.
        for (int k = 0; k < 4; ++k)
            bitAlpha[i][k] = static_cast<float>(b.quad.v[k].colour >> 24);
    }
}

// Moves on by at most one step per call, however late the call is.
void CvorloAni::update() {
    if (!playing || !currentStep || !currentSequence)
        return;
    const float due = stepStartTime + currentStep->time;
    const float t = now();
    if (t < due)
        return;
    // Only the flag is cleared. The frame and step pointers stay, so render goes on drawing the
    // last frame and applying that step's increments.
    if (currentStep->nextId == -1) {
        playing = false;
        return;
    }
    currentStep = &currentSequence->frames[static_cast<size_t>(currentStep->nextId)];
    currentFrame = &staticFrames[static_cast<size_t>(currentStep->staticFrameId)];
    setupFrame();
    // The new step is timed from now, not from when it was due: if a step due at 2.00 is noticed
    // at 2.03, a following step of 0.50 ends at 2.53.
    stepStartTime = lastIncrementTime = t;
}

// Uses the tickScale that render has just set. Several entries for the same bit all apply, one
// after another.
void CvorloAni::applyIncrements(int32_t bit) {
    if (!currentStep || bit < 0 || bit >= vorloAniMaxBits)
        return;
    const float s = tickScale;
    gxQuad& q = bitQuad[bit];
    for (const dynamicInfo& inc : currentStep->infos) {
        if (inc.bit != bit)
            continue;
        workInfo = &inc;
        bitOffsetX[bit] += inc.offsetX * s;
        bitOffsetY[bit] += inc.offsetY * s;
        bitRot[bit] += inc.rot * s;
        bitHScale[bit] += inc.hScale * s;
        bitVScale[bit] += inc.vScale * s;
        bitRect[bit][0] += inc.rectX1 * s;
        bitRect[bit][2] += inc.rectX2 * s;
        bitRect[bit][1] += inc.rectY1 * s;
        bitRect[bit][3] += inc.rectY2 * s;
        // Recomputed from the moved rectangle, which is how a bit scrolls or grows over its
        // texture.
        setTexCoords(q, bitRect[bit][0], bitRect[bit][1], bitRect[bit][2], bitRect[bit][3]);
        for (int k = 0; k < 4; ++k) {
            bitAlpha[bit][k] += inc.alpha[k] * s;
            q.v[k].z += inc.z[k] * s;
            // Only the colour's top byte is replaced. The float sum itself is not wrapped: 250
            // plus 10 is kept as 260 and shows as 4.
            q.v[k].colour = (q.v[k].colour & 0x00FFFFFFu) | (wrappedAlpha(bitAlpha[bit][k]) << 24);
        }
    }
}

void CvorloAni::render(float x, float y) {
    if (!currentFrame)
        return;
    // Comes before the clock test because it may switch the frame and restart lastIncrementTime,
    // so that time spent in the old step is not charged to the new one.
    update();
    const float t = now();
    const float next = lastIncrementTime + 0.01f;
    const bool tick = t > next;
    if (tick) {
        // Increments are per hundredth of a second and the elapsed time is scaled in full,
        // fractions included: 0.025 seconds give 2.5. The speed so does not depend on how often
        // render is called.
        tickScale = (t - lastIncrementTime) * 100.0f;
        lastIncrementTime = t;
    }
    for (int32_t i = 0; i < currentFrame->bitCount; ++i) {
        if (tick)
            applyIncrements(i);
        const float hs = bitHScale[i], vs = bitVScale[i];
        // Corners are measured from the hot point, which lands on the bit's position. With a width
        // of 32, a hot point at 8 and a scale of 2, left is -16 and right is 48.
        const float left = -bitHotX[i] * hs;
        const float top = -bitHotY[i] * vs;
        const float right = (std::fabs(bitRect[i][2] - bitRect[i][0]) - bitHotX[i]) * hs;
        const float bottom = (std::fabs(bitRect[i][3] - bitRect[i][1]) - bitHotY[i]) * vs;
        const float px = x + bitOffsetX[i];
        const float py = y + bitOffsetY[i];
        const float lx[4] = {left, right, right, left};
        const float ly[4] = {top, top, bottom, bottom};
        gxQuad& q = bitQuad[i];
        if (bitRot[i] == 0.0f) {
            for (int k = 0; k < 4; ++k) {
                q.v[k].x = px + lx[k];
                q.v[k].y = py + ly[k];
            }
        } else {
            // The angle is in radians and turns about the hot point, after scaling. As y points
            // down, a positive angle turns clockwise on screen.
            const float c = std::cos(bitRot[i]);
            const float s = std::sin(bitRot[i]);
            for (int k = 0; k < 4; ++k) {
                q.v[k].x = c * lx[k] - s * ly[k] + px;
                q.v[k].y = s * lx[k] + c * ly[k] + py;
            }
        }
        // Without a graphics driver the animation still advances; just the drawing is left out.
        if (gx)
            gx->renderQuad(&q);
    }
}
