// Draw definitions and instances: the draw-file reader, instancing, and
// drawing with the follow-up clip and the one-frame hit tint.
#include "game/world/objects/Cdraw.h"

#include "engine/CtextureCache.h"
#include "engine/CvorloAni.h"
#include "engine/VorloDevice.h"
#include "engine/ini.h"
#include "engine/log.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

namespace {

// The largest frame side a file may give; a larger one (or one that is not
// a number) is held to a size a sprite can take whole pixels of.
constexpr float kMaxFrameSide = 65536.0f;

// One line for a side outside the range, "nan" and "inf" among them (a text
// that is otherwise no number has the reader's line).
float frameSize(CiniReader& ini, const char* section, const char* key) {
    iniNumberText form = iniNumberText::none;
    bool finite = true;
    const float v = ini.readFiniteFloat(section, key, 0.0f, finite, &form);
    // NaN is tested first because both range comparisons are false for it and would let it
    // through.
    const float held =
        std::isnan(v) ? 0.0f : (v < -kMaxFrameSide ? -kMaxFrameSide : (v > kMaxFrameSide ? kMaxFrameSide : v));
    // The finite flag covers "nan" and "inf"; the second test covers ordinary numbers that were
    // cut, such as 70000 held to 65536.
    if (!finite || (held != v && form == iniNumberText::number))
        ini.warn(section, "%s %g is not %g to %g, read as %g", key, static_cast<double>(v),
                 static_cast<double>(-kMaxFrameSide), static_cast<double>(kMaxFrameSide),
                 static_cast<double>(held));
    return held;
}

// How many rectangles or balls a section adds: a count above the cap is cut,
// a negative one adds none (both logged).
int32_t shapeCount(CiniReader& ini, const char* section, const char* key) {
    iniNumberText form = iniNumberText::none;
    const int32_t n = ini.readInt(section, key, 0, &form);
    // The cap bounds the reading loops in loadClips: a rectNum of 40 gives 32, and the parts
    // numbered 32 to 39 are not read.
    if (n > Cdraw::maxShapePartsPerClip) {
        logPrint("ERROR::WORLD::draw file %s [%s]: %s %d, only %d are read\n", ini.file(), section, key, n,
                 Cdraw::maxShapePartsPerClip);
        return Cdraw::maxShapePartsPerClip;
    }
    if (n < 0) {
        if (form == iniNumberText::number)
            ini.warn(section, "%s %d is below 0, none are read", key, n);
        return 0;
    }
    return n;
}

} // namespace

const CcdShape& Cdraw::emptyShape() {
    // One object shared by every draw without a shape, built on the first call, so getShape can
    // always return a valid pointer without allocating.
    static const CcdShape empty;
    return empty;
}

Cdraw::Cdraw() = default;

// The id is set before load runs, because load compares it with shipDrawIds to build the texture
// name.
Cdraw::Cdraw(const char* file, int32_t id, int32_t shipType) : id_(id) { load(file ? file : "", shipType); }

Cdraw::Cdraw(int32_t id, const Cdraw& definition) {
    instanceFrom(definition);
    // Set after the copy, since instanceFrom overwrites id_ with the definition's.
    id_ = id;
}

Cdraw::~Cdraw() {
    if (animation_)
        animation_->release();
}

void Cdraw::load(const char* file, int32_t shipType) {
    // The open is only a probe for the log line; loading goes on either way with whatever values
    // the reader gives.
    if (std::FILE* fp = std::fopen(file, "rb"))
        std::fclose(fp);
    else
        logPrint("ERROR::WORLD::cannot open draw file %s\n", file);

    CiniReader ini("WORLD::draw file", file);
    // A missing "ani" reads as -1, which counts as animation mode; sprite mode needs a written 0.
    mode_ = ini.readInt("global", "ani", -1);
    bool textureWritten = false;
    std::string name = ini.readString("global", "texture", "", &textureWritten);
    if (textureWritten && name.empty()) {
        // Nothing to load (not even a shot draw's "<ship type>"): the draw
        // shows no picture.
        ini.warn("global", "texture= is empty, the draw has no picture");
    } else {
        // With ship type 1, "shot.png" becomes "1shot.png". Ids from 12 up use the name as
        // written.
        if (id_ < shipDrawIds)
            name = std::to_string(shipType) + name;
        if (!name.empty())
            texture_ = CtextureCache::instance()->getTexture(name.c_str());
    }
    Igx* gx = VorloDevice::instance()->gx;
    // Passed to loadClips as the wrap width for every clip; it is 0 when there is no graphics
    // interface to ask.
    const float textureWidth = gx ? static_cast<float>(gx->textureWidth(texture_)) : 0.0f;

    if (mode_ != 0) {
        const std::string aniFile = ini.readString("global", "anifile", "");
        animation_ = std::make_unique<CvorloAni>();
        animation_->setTexture(texture_);
        animation_->load(aniFile.c_str());
        look_ = look::animation;
        // Animation mode stops here, so such a draw keeps a clip count of 0, no shape of its own
        // and a default box.
        return;
    }
    // The sprite must exist with its texture before loadClips, which writes the clips and scales
    // into it.
    sprite_ = Csprite(texture_, 0, 0, 0, 0);
    look_ = look::sprite;
    CcdShape shape;
    loadClips(ini, textureWidth, shape);
    // A shape is allocated only if some section added a part. It is const from here on, which lets
    // all instances share it.
    if (!shape.rects.empty() || !shape.balls.empty())
        shape_ = std::make_shared<const CcdShape>(std::move(shape));
    box_ = cdBox::of(*getShape());
}

void Cdraw::loadClips(CiniReader& ini, float wrapWidth, CcdShape& shape) {
    const char* file = ini.file();
    iniNumberText form = iniNumberText::none;
    int32_t count = ini.readInt("global", "stateNum", -1, &form);
    if (count > maxClips) {
        logPrint("ERROR::WORLD::draw file %s: stateNum %d, only %d clips are read\n", file, count, maxClips);
        count = maxClips;
    } else if (count < 0 && form == iniNumberText::number) {
        ini.warn("global", "stateNum %d is below 0, no clips are read", count);
    }
    // Fixed before the loop because the "next" check below uses it: a clip may name a later one
    // that has not been read yet. The cap keeps i inside next_ and the sprite's clips.
    clipCount_ = count < 1 ? 0 : count;

    char section[16];
    char key[32];
    for (int32_t i = 0; i < clipCount_; ++i) {
        std::snprintf(section, sizeof section, "state%d", i);
        const float x = ini.readFloat(section, "x", 0.0f);
        const float y = ini.readFloat(section, "y", 0.0f);
        const float w = frameSize(ini, section, "width");
        const float h = frameSize(ini, section, "height");
        const float hotX = ini.readFloat(section, "hotPointX", 0.0f);
        const float hotY = ini.readFloat(section, "hotPointY", 0.0f);
        const int32_t frames = ini.readInt(section, "frame", 0);
        const int32_t fps = ini.readInt(section, "fps", 0);
        const int32_t loop = ini.readInt(section, "loop", 0);
        sprite_.setClip(i, x, y, w, h, wrapWidth, hotX, hotY, frames, fps, loop != 0);

        const int32_t next = ini.readInt(section, "next", -1);
        // With 3 clips, 0 to 2 are accepted, the clip's own number included, which makes it start
        // over each time it ends.
        if (next >= 0 && next < clipCount_) {
            next_[i] = next;
        } else {
            next_[i] = -1;
            if (next != -1)
                logPrint("ERROR::WORLD::draw file %s [%s]: next %d is no clip of the file\n", file, section, next);
        }

        // These belong to the whole sprite, so each section overwrites the one before. A key
        // missing from the last section gives the default here, not an earlier section's value.
        sprite_.hscale = ini.readFloat(section, "hscale", 2.0f);
        sprite_.vscale = ini.readFloat(section, "vscale", 2.0f);
        sprite_.setZ(ini.readFloat(section, "z", 0.2f));

        const int32_t rects = shapeCount(ini, section, "rectNum");
        const int32_t balls = shapeCount(ini, section, "ballNum");
        // "rect<j>x1", "ball<j>radius", ...
        auto read = [&](const char* kind, int32_t j, const char* field) {
            // Builds "rect3x1" from "rect", 3 and "x1". The key buffer is shared by all calls and
            // holds one name at a time.
            std::snprintf(key, sizeof key, "%s%d%s", kind, j, field);
            return ini.readInt(section, key, 0);
        };
        for (int32_t j = 0; j < rects; ++j) {
            const int32_t x1 = read("rect", j, "x1"), x2 = read("rect", j, "x2");
            const int32_t y1 = read("rect", j, "y1"), y2 = read("rect", j, "y2");
            // Parts of every section go into the same shape, so collision does not depend on which
            // clip is playing.
            shape.addRect(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                          static_cast<float>(y2));
        }
        for (int32_t j = 0; j < balls; ++j) {
            const int32_t bx = read("ball", j, "posx"), by = read("ball", j, "posy");
            const int32_t radius = read("ball", j, "radius");
            shape.addBall(static_cast<float>(bx), static_cast<float>(by), radius);
        }
    }
}

void Cdraw::instanceFrom(const Cdraw& definition) {
    // Without this, an animation draw copied onto itself would release its animation before
    // reading from it.
    if (&definition == this)
        return;
    id_ = definition.id_;
    mode_ = definition.mode_;
    tintLevel_ = 0;
    tintColour_ = 0xFFFFFFFFu;
    // The handle stays with the definition; an instance draws through its copied sprite or
    // animation instead.
    texture_ = 0;
    clipCount_ = definition.clipCount_;
    for (int32_t i = 0; i < maxClips; ++i)
        next_[i] = definition.next_[i];
    // Copies the shared pointer, not the rectangles and balls, so the shape lives until its last
    // holder lets go.
    shape_ = definition.shape_;
    box_ = definition.box_;

    if (definition.look_ == look::animation) {
        // A CvorloAni that is already there is emptied and filled again, which saves allocating
        // the object on reuse.
        if (animation_)
            animation_->release();
        else
            animation_ = std::make_unique<CvorloAni>();
        animation_->copyFrom(*definition.animation_);
        look_ = look::animation;
        animation_->play(0);
        return;
    }
    // getAnimation returns this pointer without looking at look_, so it must be null once the draw
    // is no longer an animation.
    if (animation_) {
        animation_->release();
        animation_.reset();
    }
    look_ = definition.look_;
    // For an empty definition the old sprite stays in place unseen: both getSprite and draw test
    // look_ first.
    if (look_ == look::sprite) {
        sprite_ = definition.sprite_;
        sprite_.playClip(0);
    }
}

void Cdraw::reset() {
    id_ = -1;
    mode_ = 0;
    // This alone retires the sprite, which is not cleared; instanceFrom replaces it when the draw
    // becomes a sprite again.
    look_ = look::none;
    clipCount_ = 0;
    tintLevel_ = 0;
    tintColour_ = 0xFFFFFFFFu;
    texture_ = 0;
    for (int32_t& n : next_)
        n = -1;
    shape_.reset();
    box_ = cdBox{};
    if (animation_) {
        animation_->release();
        animation_.reset();
    }
}

void Cdraw::setSeq(int32_t seq) {
    if (look_ == look::animation)
        animation_->play(seq);
    else if (look_ == look::sprite && seq >= 0 && seq < clipCount_)
        sprite_.playClip(seq);
}

void Cdraw::setTintLevel(int32_t level) {
    // The upper limit keeps 25 times the level within one colour byte: 10 gives 250, while 11
    // would give 275 and spill into the next channel.
    tintLevel_ = level < 0 ? 0 : (level > maxTintLevel ? maxTintLevel : level);
}

void Cdraw::draw(float x, float y) {
    if (look_ == look::animation) {
        animation_->render(x, y);
        return;
    }
    if (look_ != look::sprite)
        return;
    const int32_t level = tintLevel_;
    if (level != 0) {
        const uint32_t greenBlue = static_cast<uint32_t>(25 * level);
        // Keeps the upper 16 bits (alpha and red) and replaces green and blue. Level 4 gives 100,
        // or 0x64, so the colour becomes 0xFFFF6464; low levels look the reddest.
        tintColour_ = (tintColour_ & 0xFFFF0000u) | greenBlue << 8 | greenBlue;
        sprite_.setColour(tintColour_, -1);
    }
    sprite_.render(x, y);
    // Tested after the render, so the clip that follows first shows in the next draw. With no next
    // clip the sprite stays stopped on the ended one.
    if (!sprite_.playing) {
        const int32_t next = getNext(sprite_.clip);
        if (next != -1)
            sprite_.playClip(next);
    }
    if (level != 0) {
        // The colour stays in the sprite between calls, so white is put back by hand. Clearing the
        // level ends the tint, and a longer one needs setTintLevel before each draw.
        sprite_.setColour(0xFFFFFFFFu, -1);
        tintLevel_ = 0;
    }
}
