/*
 * Plays by trying nine moves each frame and keeping the one with the highest score. The frame step
 * lets go of the last frame's keys, refreshes the target, scores each move by how near bullets
 * would come, and presses the winner's keys, with shot and bomb on top. Both danger measures rest
 * on one projection that carries bullet and ship along straight lines. Random choices come from
 * the bot's own state, so the same seed and the same worlds give the same keys.
 */
#include "tests/support/bot_player.h"

#include "game/world/CgameWorld.h"
#include "game/world/bullets/CbulletObject.h"
#include "game/world/enemies/CenemyObject.h"
#include "game/world/ship/CvanshipObject.h"
#include "platform/input_keys.h"
#include "platform/scripted_input.h"

#include <algorithm>
#include <cmath>

namespace tbxtest {

namespace {

constexpr int kLookahead = 8;  // frames looked ahead
constexpr float kReach = 140.0f; // bullets farther than this are not looked at

struct Move {
    int dx, dy;
};
constexpr Move kMoves[] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

// Steps bullet and ship together and keeps the smallest distance between their positions.
// Direction 0 points up the screen, since y grows downwards: speed 3 gives vx 0 and vy -3. The
// present distance is not measured, only those after 1 to 8 frames.
float nearest(const CbulletObject* b, float sx, float sy, float mx, float my) {
    const float vx = static_cast<float>(std::sin(b->direction) * b->speed);
    const float vy = static_cast<float>(-std::cos(b->direction) * b->speed);
    float best = 1e9f;
    float bx = static_cast<float>(b->x), by = static_cast<float>(b->y);
    float px = sx, py = sy;
    for (int t = 1; t <= kLookahead; ++t) {
        bx += vx;
        by += vy;
        px += mx;
        py += my;
        best = std::min(best, std::hypot(bx - px, by - py));
    }
    return best;
}

} // namespace

// A linear congruential generator whose product wraps modulo 2^32, as unsigned arithmetic defines.
// unit() drops the low 8 bits, the least random ones, and so stays below 1.
uint32_t BotPlayer::next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_;
}

float BotPlayer::danger(const CgameWorld& world, float mx, float my) const {
    const CvanshipObject* ship = world.ship;
    const float sx = static_cast<float>(ship->x), sy = static_cast<float>(ship->y);
    float best = 1e9f;
    auto look = [&](const CbulletObject* b) {
        if (std::fabs(static_cast<float>(b->x) - sx) > kReach || std::fabs(static_cast<float>(b->y) - sy) > kReach)
            return;
        best = std::min(best, nearest(b, sx, sy, mx, my));
    };
    world.enemyBullets.forEach(look);
    world.enemies.forEach([&](const CenemyObject* e) { e->bullets.forEach(look); });
    // The edges of the field count as danger too.
    const float ex = std::min(sx + mx * kLookahead, 448.0f - (sx + mx * kLookahead));
    const float ey = std::min(sy + my * kLookahead - 300.0f, 600.0f - (sy + my * kLookahead));
    // An edge never counts as nearer than 12, so a bullet coming closer than that outweighs it. At
    // x 20 with mx -4 the ship would end at -12, which is clamped to 0 and gives 12.
    best = std::min(best, std::max(0.0f, ex) + 12.0f);
    best = std::min(best, std::max(0.0f, ey) + 12.0f);
    return best;
}

float BotPlayer::nearestBullet(const CgameWorld& world, float mx, float my) const {
    const CvanshipObject* ship = world.ship;
    const float sx = static_cast<float>(ship->x), sy = static_cast<float>(ship->y);
    float best = 1e9f;
    // No reach limit here, unlike danger(); 1e9 comes back when there is no bullet, and step()
    // tests for that.
    auto look = [&](const CbulletObject* b) { best = std::min(best, nearest(b, sx, sy, mx, my)); };
    world.enemyBullets.forEach(look);
    world.enemies.forEach([&](const CenemyObject* e) { e->bullets.forEach(look); });
    return best;
}

void BotPlayer::step(const CgameWorld& world, plat::ScriptedInput& input) {
    ++frames;
    // Letting go first means that a key is down only if this frame presses it, and that nothing
    // stays held through the return below.
    release(input);
    const CvanshipObject* ship = world.ship;
    if (!ship || (ship->moveBehavior && !ship->flight.moveStopped))
        return;

    // The count starts at 0, so the first frame of play picks a target; the next one follows 60 to
    // 179 frames later.
    if (--targetFrames_ <= 0) {
        targetX_ = 40.0f + unit() * 368.0f;
        targetY_ = 420.0f + unit() * 140.0f;
        targetFrames_ = 60 + static_cast<int32_t>(unit() * 120.0f);
        aimOffset_ = (unit() - 0.5f) * 48.0f;
    }
    if (aims) {
        const CenemyObject* mark = world.boss;
        if (!mark) {
            float nearest = 1e9f;
            world.enemies.forEach([&](const CenemyObject* e) {
                const float dx = std::fabs(static_cast<float>(e->x - ship->x));
                // Enemies beside or below the ship, or outside the field, are passed over. When
                // none qualifies, targetX_ keeps its last value.
                if (e->y > 0.0 && e->y < ship->y - 80.0 && e->x > 0.0 && e->x < 448.0 && dx < nearest) {
                    nearest = dx;
                    mark = e;
                }
            });
        }
        if (mark)
            targetX_ = std::min(420.0f, std::max(28.0f, static_cast<float>(mark->x) + aimOffset_));
    }
    const float step = ship->shipSpeed > 0.0f ? ship->shipSpeed : 2.5f;
    float bestScore = -1e9f;
    Move best{0, 0};
    for (const Move& m : kMoves) {
        const float diag = m.dx != 0 && m.dy != 0 ? 0.7f : 1.0f;
        const float mx = static_cast<float>(m.dx) * step * diag, my = static_cast<float>(m.dy) * step * diag;
        // The distance left after eight frames of this move: a target 100 to the right at mx 4
        // leaves 68.
        const float tx = targetX_ - static_cast<float>(ship->x) - mx * kLookahead;
        const float ty = targetY_ - static_cast<float>(ship->y) - my * kLookahead;
        float score;
        if (reckless) {
            // Into the nearest bullet; without one, on towards the target.
            const float d = nearestBullet(world, mx, my);
            score = d < 1e8f ? -d : -std::hypot(tx, ty);
        } else {
            // An aiming bot keeps to its column more keenly: it wants to hit.
            const float pull = aims ? std::fabs(tx) * 0.25f + std::fabs(ty) * 0.05f : std::hypot(tx, ty) * 0.05f;
            // Danger counts only up to 60, so in open space the moves tie at 240 and the pull
            // decides. Below that, one unit of clearance is worth 4, as much as 80 units of
            // distance for a bot that does not aim.
            score = std::min(danger(world, mx, my), 60.0f) * 4.0f - pull;
        }
        // A tie keeps the earlier move, and standing still comes first in kMoves.
        if (score > bestScore) {
            bestScore = score;
            best = m;
        }
    }
    if (best.dx < 0)
        input.setKey(plat::DIK_LEFT, true);
    if (best.dx > 0)
        input.setKey(plat::DIK_RIGHT, true);
    if (best.dy < 0)
        input.setKey(plat::DIK_UP, true);
    if (best.dy > 0)
        input.setKey(plat::DIK_DOWN, true);

    // A new burst every ten frames: the shot key fires on its press.
    if (reckless)
        return;
    if (shoots && frames % 10 == 0)
        input.setKey(plat::DIK_Z, true);
    // The edges give at least 12, so a value under 8 can only come from a bullet.
    if (bombs && ship->bombs > 0 && ship->flight.invincible == 0 && danger(world, 0.0f, 0.0f) < 8.0f) {
        input.setKey(plat::DIK_X, true);
        ++bombsUsed;
    }
}

void BotPlayer::release(plat::ScriptedInput& input) {
    for (uint8_t k : {plat::DIK_LEFT, plat::DIK_RIGHT, plat::DIK_UP, plat::DIK_DOWN, plat::DIK_Z, plat::DIK_X})
        input.setKey(k, false);
}

} // namespace tbxtest
