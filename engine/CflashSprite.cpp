/*
 * Carries a movie's picture into a texture that an ordinary sprite shows. An open makes whichever
 * of texture, sprite and player is still lacking, then starts the movie; update polls the player
 * and copies its bitmap only when it was redrawn. The player is made only once there is a texture,
 * so update can use the driver without testing it.
 */
#include "engine/CflashSprite.h"

#include "engine/CflashPlayer.h"
#include "engine/Csprite.h"
#include "engine/VorloDevice.h"
#include "engine/log.h"
#include "platform/program_path.h"

#include <algorithm>
#include <cstring>

CflashSprite::CflashSprite() { gx = VorloDevice::instance()->gx; }

CflashSprite::~CflashSprite() {
    if (player || sprite || texture)
        release();
}

std::string CflashSprite::moviePath(const char* fileName) {
    const std::string name = fileName ? fileName : "";
    if (!name.empty() && name[0] == '/')
        return name;
    return plat::programFolder() + name;
}

void CflashSprite::open(const char* fileName, int32_t w, int32_t h) {
    // After a failed texture the next open tries again; the sprite made meanwhile with an empty
    // rectangle is kept and given the new texture.
    if (!texture) {
        texture = gx ? gx->createTexture(w, h) : 0;
        if (texture) {
            width = w;
            height = h;
            gx->clearTexture(texture);
        } else {
            logPrint("ERROR::Flash::cannot create a %d by %d texture for the movie\n", w, h);
        }
        // The sprite shows the movie's rectangle, or nothing while there is no texture.
        if (!sprite)
            sprite = new Csprite(texture, 0, 0, texture ? w : 0, texture ? h : 0);
        else if (texture) {
            sprite->setTexture(texture);
            sprite->setTextureRect(0, 0, w, h);
        }
    }
    if (!texture)
        return;
    if (!player) {
        player = new CflashPlayer();
        if (!player->control) {
            // A player without a control is not kept, so the other methods see no player and the
            // next open tries again.
            delete player;
            player = nullptr;
            return;
        }
    }
    lockFailed = false;
    // Loads at the stored size, not the arguments, because the bitmap has to fit the texture made
    // earlier.
    player->load(moviePath(fileName), width, height, nullptr);
    player->setQuality(2);
    player->gotoFrame(0);
}

void CflashSprite::update() {
    if (!player)
        return;
    player->poll();
    if (!player->redraw())
        return;
    const int32_t w = player->width(), h = player->height();
    const uint32_t* from = player->bits();
    if (!from || w <= 0 || h <= 0)
        return;
    // Locked rows lie a texture width apart, which may exceed the movie's: a movie 300 wide in a
    // texture 512 wide copies 300 texels a row and steps 512.
    const int32_t pitch = gx->textureWidth(texture);
    uint32_t* to = pitch >= w && gx->textureHeight(texture) >= h ? gx->lockTexture(texture, 0, 0, w, h) : nullptr;
    if (!to) {
        if (!lockFailed)
            logPrint("ERROR::Flash::cannot write the movie's texture\n");
        lockFailed = true;
        return;
    }
    // The bytes go across unchanged: the bitmap's fourth byte is the texel's alpha.
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(to + static_cast<size_t>(y) * static_cast<size_t>(pitch),
                    from + static_cast<size_t>(y) * static_cast<size_t>(w), static_cast<size_t>(w) * 4u);
    gx->unlockTexture(texture);
}

bool CflashSprite::isPlaying() { return player && player->isPlaying(); }

void CflashSprite::setLoop(bool loop) {
    if (player)
        player->setLoop(loop ? 1 : 0);
}

void CflashSprite::release() {
    if (player) {
        delete player;
        player = nullptr;
    }
    // The sprite refers to the texture, so it goes before the texture is freed.
    if (sprite) {
        delete sprite;
        sprite = nullptr;
    }
    if (gx)
        gx->freeTexture(texture);
    texture = 0;
}
