#pragma once
// The look of a play-field object: either a sprite with up to eight clips
// (each a strip of frames in one texture), a table of the clip that follows
// each one and a collision shape, or a multi-part animation from an anifile.
// One class is both the definition, loaded from a draw file under an id the
// stage script chooses, and the instance that every object draws with, a
// copy of a definition with its own sprite or animation state.
//
// Instances are made for every bullet, shot, item and effect, so making one
// is cheap: the sprite is held inline (a sprite-mode instance allocates
// nothing), and the collision shape, fixed once the definition is loaded, is
// shared by the definition and all its instances (an instance that outlives
// its definition keeps the shape alive). An animation-mode instance owns a
// deep copy of the definition's animation.
//
// Draw file (INI text), section "global": "ani" (0 selects sprite mode, any
// other value or none an animation), "texture" (through the texture cache;
// draw ids below 12, the ship's shot draws, put the ship type's digit in
// front of the name), "anifile" (animation mode) and "stateNum" (sprite mode:
// the number of clips, at most 8). Sections "state0" to "state7": "x", "y",
// "width", "height", "hotPointX", "hotPointY", "frame", "fps", "loop", "next"
// (the clip that follows when this one has ended, -1 none), "hscale",
// "vscale", "z" (the last section read sets the sprite's scales and depth),
// "rectNum" and "ballNum" (at most 32 each per section) with
// "rect<n>x1/x2/y1/y2" and "ball<n>posx/posy/radius": rectangles and balls in
// the draw's own coordinates, all added to the one shape of the draw.
// A number key whose text is no number, a count below 0, a frame size beyond
// 65536 and an empty "texture=" are each named in one log line; the value
// used is the one the INI readers give (0 for "three", 12 for "12abc").
#include "engine/CcdShape.h"
#include "engine/cdBox.h"
#include "engine/Csprite.h"
#include "engine/Igx.h"

#include <cstdint>
#include <memory>

class CiniReader;
class CvorloAni;

class Cdraw {
public:
    static constexpr int32_t maxClips = Csprite::clipCount;
    static constexpr int32_t maxTintLevel = 10;
    // Rectangles, and balls, that one clip section may add to the shape.
    static constexpr int32_t maxShapePartsPerClip = 32;
    // Draw ids below this take the ship type in front of their texture name.
    static constexpr int32_t shipDrawIds = 12;

    // An empty draw: no sprite, no animation, an empty shape; it draws
    // nothing until it is made an instance of a definition.
    Cdraw();
    // A definition loaded from a draw file. shipType is the world's current
    // ship type (0 to 2), put in front of the texture name of ids below 12.
    Cdraw(const char* file, int32_t id, int32_t shipType);
    // An instance of a definition (or of another instance), carrying id.
    Cdraw(int32_t id, const Cdraw& definition);
    ~Cdraw();
    Cdraw(const Cdraw&) = delete;
    Cdraw& operator=(const Cdraw&) = delete;

    // Makes this draw, whatever it was, an instance of definition (its id,
    // look, next table and shape), untinted, on clip or sequence 0. In place:
    // a sprite-mode draw made again allocates nothing.
    void instanceFrom(const Cdraw& definition);
    // Makes this draw empty again (as built by the default constructor),
    // letting go of its share of a definition's shape and its animation.
    void reset();
    // No sprite and no animation: nothing is drawn.
    bool isEmpty() const { return look_ == look::none; }

    // Sprite mode: plays that clip from its first frame; a clip the file did
    // not describe changes nothing. Animation mode: starts that sequence (the
    // animation logs one it does not have).
    void setSeq(int32_t seq);
    // Draws the sprite or the animation at the object's position; a sprite
    // clip that has ended is followed by its next clip, and a tint shows for
    // this one call.
    void draw(float x, float y);

    int32_t getId() const { return id_; }
    // 0 sprite mode, anything else animation mode (the file's "ani").
    int32_t getMode() const { return mode_; }
    // The sprite in sprite mode, else none.
    Csprite* getSprite() { return look_ == look::sprite ? &sprite_ : nullptr; }
    const Csprite* getSprite() const { return look_ == look::sprite ? &sprite_ : nullptr; }
    // The animation in animation mode, else none.
    CvorloAni* getAnimation() { return animation_.get(); }
    const CvorloAni* getAnimation() const { return animation_.get(); }
    // A definition's texture (the texture cache owns it); 0 on instances.
    gxTexture getTexture() const { return texture_; }
    // The clips the file described (sprite mode), 0 to 8.
    int32_t getClipCount() const { return clipCount_; }
    // The clip that follows clip when it has ended; -1 for none, and for any
    // number that is no clip.
    int32_t getNext(int32_t clip) const { return clip >= 0 && clip < maxClips ? next_[clip] : -1; }
    // The collision shape in the draw's own coordinates; never none (an
    // empty shape meets nothing). Valid while the draw lives, and unchanged
    // by making the draw again.
    const CcdShape* getShape() const { return shape_ ? shape_.get() : &emptyShape(); }
    // The reach of the shape, worked out once with the definition.
    const cdBox& getBox() const { return box_; }

    // The hit tint, 0 (none) to 10 (almost white): the sprite is drawn with
    // green and blue at 25 times the level, in the next draw only. Levels
    // outside 0 to 10 are taken as the nearer end.
    void setTintLevel(int32_t level);
    int32_t getTintLevel() const { return tintLevel_; }
    uint32_t getTintColour() const { return tintColour_; }

private:
    enum class look : uint8_t { none, sprite, animation };

    static const CcdShape& emptyShape();
    void load(const char* file, int32_t shipType);
    void loadClips(CiniReader& ini, float wrapWidth, CcdShape& shape);

    int32_t id_ = -1;
    int32_t mode_ = 0;
    look look_ = look::none;
    int32_t clipCount_ = 0;
    int32_t tintLevel_ = 0;
    uint32_t tintColour_ = 0xFFFFFFFFu;
    gxTexture texture_ = 0;
    int32_t next_[maxClips] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::shared_ptr<const CcdShape> shape_;
    cdBox box_;
    std::unique_ptr<CvorloAni> animation_;
    Csprite sprite_;
};
