#pragma once
// A Flash movie shown as an ordinary sprite: owns a movie player, a texture
// of the movie's size and a sprite over that texture, and copies the
// player's bitmap into the texture on every frame in which the player has
// redrawn it. The user positions, fades and draws the sprite (the sprite
// field) like any other; it is made at the first open, so it is there even
// when the movie cannot be shown (it then shows nothing).
//
// A name that starts with '/' is used as it stands; any other is read from
// the program's own folder (the folder of the running executable), not from
// the working directory.
#include "engine/Igx.h"

#include <cstdint>
#include <string>

class CflashPlayer;
class Csprite;

class CflashSprite {
public:
    // Takes the graphics driver from the device; no sprite, texture or player yet.
    CflashSprite();
    // Frees what release has not.
    ~CflashSprite();
    CflashSprite(const CflashSprite&) = delete;
    CflashSprite& operator=(const CflashSprite&) = delete;

    // Makes the texture (cleared to transparent black), the sprite and the
    // player once, then loads the movie at the first open's size, in high
    // quality, from its first frame. A later open keeps all of them and the
    // first size and loads the new movie into them.
    void open(const char* fileName, int32_t width, int32_t height);
    // Lets the player notice the end of the movie and copies a redrawn
    // picture into the texture; once per drawn frame, before the sprite is
    // drawn.
    void update();
    // False without a player.
    bool isPlaying();
    // Nothing without a player.
    void setLoop(bool loop);
    // Frees player, sprite and texture; the texture field becomes 0, so the
    // object can be opened again.
    void release();

    // The path a movie name is read from.
    static std::string moviePath(const char* fileName);

    Igx* gx = nullptr;
    Csprite* sprite = nullptr;
    gxTexture texture = 0;
    CflashPlayer* player = nullptr;
    int32_t width = 0;
    int32_t height = 0;

private:
    bool lockFailed = false; // logged once per open
};
