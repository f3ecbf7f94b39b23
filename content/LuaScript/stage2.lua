-- Stage 2: IRON ORBIT. Over the hull of a space fortress: darts diving in pairs, fighters
-- strafing the top of the field, guns on the hull, drones orbiting, gunships and cruisers,
-- and at the end the warden of the fortress's core (about two minutes before it comes;
-- it withdraws and the stage ends at three and a half minutes if it still stands).
-- Harder than stage 1: denser patterns, faster bullets, shells and mines that burst.
--
-- Everything is recorded inside portal, which starts at tick -1 so that the world's own
-- definitions exist before the ship is made, and so that a later stage without a script
-- of its own that runs this portal again gets every definition again.

-- Draw definitions: the world's own ids, then this stage's.
local DRAW = {
  explosionSmall = 30, explosionLarge = 31, explosionBoss = 32, warning = 33,
  fighter = 100, dart = 101, drone = 102, turret = 103, gunship = 104, cruiser = 105, boss = 111,
  roundRed = 200, roundOrange = 201, roundGreen = 203, roundCyan = 204, roundMagenta = 207,
  largeGreen = 211, largePurple = 210, needleCyan = 213, needleYellow = 214, needleGreen = 215,
  riceMagenta = 218, riceWhite = 219, starCyan = 221, orbRed = 223, ringYellow = 226, ringPurple = 227,
}

local PATTERN = {
  needles = 40, split = 41, cross = 42, mine = 43, wall = 44, seekers = 45,
  bossBloom = 46, bossFountain = 47, bossLattice = 48, bossNeedles = 49, bossStorm = 50,
}

local MOVE = {
  diveLeft = 1, diveRight = 2, strafeLeft = 3, strafeRight = 4, orbitCw = 5, orbitCcw = 6,
  descend112 = 7, descend224 = 8, descend336 = 9, hull96 = 10, hull352 = 11, open = 12,
  warning = 13, bossEnter = 14, bossDrift = 15, bossFury = 16,
}

local ITEM = { gold500 = 0, gold1000 = 1, gold2000 = 2, smallPower = 3, bigPower = 4, bomb = 5, life = 6 }
local DIE_EFFECT, DIE_ITEMS, DIE_CLEAR = 0, 1, 3

local function declare()
  -- The ship's shots, by weapon and power level (the ship type's picture is chosen by
  -- the world), its effects and the items.
  for weapon = 0, 2 do
    for level = 0, 3 do
      createDraw(weapon * 4 + level, "draw/shot_w" .. weapon .. "_l" .. level .. ".ini")
    end
  end
  createDraw(12, "draw/effect_power_up.ini")
  createDraw(14, "draw/effect_extend.ini")
  createDraw(20, "draw/effect_ship_explosion.ini")
  createDraw(21, "draw/effect_spark.ini")
  createDraw(23, "draw/effect_bomb.ini")
  local items = { "item_500", "item_1000", "item_2000", "item_power_small", "item_power_big",
                  "item_bomb", "item_life" }
  for kind = 0, 6 do
    createDraw(80 + kind, "draw/" .. items[kind + 1] .. ".ini")
  end

  createDraw(DRAW.explosionSmall, "draw/explosion_small.ini")
  createDraw(DRAW.explosionLarge, "draw/explosion_large.ini")
  createDraw(DRAW.explosionBoss, "draw/explosion_boss.ini")
  createDraw(DRAW.warning, "draw/effect_warning.ini")
  createDraw(DRAW.fighter, "draw/enemy_fighter.ini")
  createDraw(DRAW.dart, "draw/enemy_dart.ini")
  createDraw(DRAW.drone, "draw/enemy_drone.ini")
  createDraw(DRAW.turret, "draw/enemy_turret.ini")
  createDraw(DRAW.gunship, "draw/enemy_gunship.ini")
  createDraw(DRAW.cruiser, "draw/enemy_cruiser.ini")
  createDraw(DRAW.boss, "draw/boss_stage2.ini")
  local bullets = {
    [DRAW.roundRed] = "bullet_round_red", [DRAW.roundOrange] = "bullet_round_orange",
    [DRAW.roundGreen] = "bullet_round_green", [DRAW.roundCyan] = "bullet_round_cyan",
    [DRAW.roundMagenta] = "bullet_round_magenta",
    [DRAW.largePurple] = "bullet_large_purple", [DRAW.largeGreen] = "bullet_large_green",
    [DRAW.needleCyan] = "bullet_needle_cyan", [DRAW.needleYellow] = "bullet_needle_yellow",
    [DRAW.needleGreen] = "bullet_needle_green",
    [DRAW.riceMagenta] = "bullet_rice_magenta", [DRAW.riceWhite] = "bullet_rice_white",
    [DRAW.starCyan] = "bullet_star_cyan", [DRAW.orbRed] = "bullet_orb_red",
    [DRAW.ringYellow] = "bullet_ring_yellow", [DRAW.ringPurple] = "bullet_ring_purple",
  }
  for id = 200, 227 do
    if bullets[id] then createDraw(id, "draw/" .. bullets[id] .. ".ini") end
  end

  -- The ship's weapons: 0, 4 to 7 by power level, 8.
  createBp(0, "bulletml/ship_shot0.xml")
  for level = 0, 3 do
    createBp(4 + level, "bulletml/ship_shot1_level" .. level .. ".xml")
  end
  createBp(8, "bulletml/ship_shot2.xml")
  createBp(PATTERN.needles, "bulletml/stage2_needles.xml")
  createBp(PATTERN.split, "bulletml/stage2_split.xml")
  createBp(PATTERN.cross, "bulletml/stage2_cross.xml")
  createBp(PATTERN.mine, "bulletml/stage2_mine.xml")
  createBp(PATTERN.wall, "bulletml/stage2_wall.xml")
  createBp(PATTERN.seekers, "bulletml/stage2_seekers.xml")
  createBp(PATTERN.bossBloom, "bulletml/stage2_boss_bloom.xml")
  createBp(PATTERN.bossFountain, "bulletml/stage2_boss_fountain.xml")
  createBp(PATTERN.bossLattice, "bulletml/stage2_boss_lattice.xml")
  createBp(PATTERN.bossNeedles, "bulletml/stage2_boss_needles.xml")
  createBp(PATTERN.bossStorm, "bulletml/stage2_boss_storm.xml")

  createMove(0, "move/ship_entry.ini")
  createMove(MOVE.diveLeft, "move/stage2_dive_left.ini")
  createMove(MOVE.diveRight, "move/stage2_dive_right.ini")
  createMove(MOVE.strafeLeft, "move/stage2_strafe_left.ini")
  createMove(MOVE.strafeRight, "move/stage2_strafe_right.ini")
  createMove(MOVE.orbitCw, "move/stage2_orbit_cw.ini")
  createMove(MOVE.orbitCcw, "move/stage2_orbit_ccw.ini")
  createMove(MOVE.descend112, "move/stage2_descend_112.ini")
  createMove(MOVE.descend224, "move/stage2_descend_224.ini")
  createMove(MOVE.descend336, "move/stage2_descend_336.ini")
  createMove(MOVE.hull96, "move/stage2_hull_96.ini")
  createMove(MOVE.hull352, "move/stage2_hull_352.ini")
  createMove(MOVE.open, "move/stage2_open.ini")
  createMove(MOVE.warning, "move/stage2_warning.ini")
  createMove(MOVE.bossEnter, "move/stage2_boss_enter.ini")
  createMove(MOVE.bossDrift, "move/stage2_boss_drift.ini")
  createMove(MOVE.bossFury, "move/stage2_boss_fury.ini")

  loadBG("bg2.ini")
  createNPC(4)
end

-- Enemies are numbered from 2000 in the order they are made; portal starts the count
-- again, so that every load of the stage gives the same numbers. Every enemy is made
-- inside the field widened by 64 pixels, where the world keeps it.
local lastId

-- An enemy made at tick t with its kill score, its explosion and what it drops.
local function spawn(t, draw, seq, move, x, y, hp, score, explosion, itemKind, itemCount)
  lastId = lastId + 1
  local id = lastId
  setTick(t)
  createEnemy(id, draw, seq, move, x, y, hp)
  setEnemyScore(id, score)
  setEnemyDieEvent(id, DIE_EFFECT, explosion or DRAW.explosionSmall, 0)
  if itemKind then setEnemyDieEvent(id, DIE_ITEMS, itemKind, itemCount or 1) end
  return id
end

local function fire(t, id, pattern, rank, bullet, dx, dy, count, interval)
  setTick(t)
  enemyFire(id, pattern, rank, bullet, dx, dy, count or 1, interval or 0)
end

local function glide(t, id, vx, vy, ax, ay)
  setTick(t)
  setEnemySimpleMove(id, vx, vy, ax or 0, ay or 0)
end

local function moveTo(t, id, move)
  setTick(t)
  changeEnemyMove(id, move)
end

-- Darts diving in mirrored pairs, one pair every gap ticks, each with a needle volley.
local function divePairs(t, n, gap, rank, bullet)
  for i = 0, n - 1 do
    local at = t + i * gap
    local drop = i == n - 1 and ITEM.smallPower or ITEM.gold500
    local a = spawn(at, DRAW.dart, 2, MOVE.diveLeft, 100, -30, 22, 250, nil, drop)
    local b = spawn(at, DRAW.dart, 1, MOVE.diveRight, 348, -30, 22, 250, nil, drop)
    fire(at + 36, a, PATTERN.needles, rank, bullet or DRAW.needleCyan, 0, 10)
    fire(at + 36, b, PATTERN.needles, rank, bullet or DRAW.needleCyan, 0, 10)
  end
end

-- Fighters strafing across the top of the field, every other one throwing split shells,
-- the others needle volleys.
local function strafe(t, n, fromLeft, gap, rank)
  for i = 0, n - 1 do
    local at = t + i * gap
    local id
    if fromLeft then
      id = spawn(at, DRAW.fighter, 2, MOVE.strafeLeft, -40, 80, 30, 300, nil,
                 i == n - 1 and ITEM.smallPower or ITEM.gold500)
    else
      id = spawn(at, DRAW.fighter, 1, MOVE.strafeRight, 488, 80, 30, 300, nil,
                 i == n - 1 and ITEM.smallPower or ITEM.gold500)
    end
    if i % 2 == 0 then
      fire(at + 70, id, PATTERN.split, rank, DRAW.roundMagenta, 0, 12)
    else
      fire(at + 60, id, PATTERN.needles, rank, DRAW.needleYellow, 0, 12)
    end
  end
end

-- Guns on the hull, carried down with it, dropping mines.
local function hullGuns(t, n, gap, rank)
  for i = 0, n - 1 do
    local left = i % 2 == 0
    local id = spawn(t + i * gap, DRAW.turret, 1, left and MOVE.hull96 or MOVE.hull352,
                     left and 96 or 352, -40, 110, 900, nil, ITEM.gold1000, 2)
    fire(t + i * gap + 90, id, PATTERN.mine, rank, DRAW.largeGreen, 0, 0, 3, 150)
  end
end

-- Drones from the top round the middle of the field, both ways at once, with needles;
-- at the end of their turn they leave by the side they came to.
local function orbiters(t, n, gap, rank)
  for i = 0, n - 1 do
    local at = t + i * gap
    local a = spawn(at, DRAW.drone, 0, MOVE.orbitCw, 224, -30, 16, 200, nil,
                    i == n - 1 and ITEM.bigPower or nil)
    local b = spawn(at, DRAW.drone, 0, MOVE.orbitCcw, 224, -30, 16, 200)
    -- They fire over the top of their turn, far from the ship.
    fire(at + 30, a, PATTERN.needles, rank, DRAW.needleGreen, 0, 0)
    fire(at + 340, b, PATTERN.needles, rank, DRAW.needleGreen, 0, 0)
    glide(at + 400, a, 1.5, -1, 0.05, -0.02)
    glide(at + 400, b, -1.5, -1, -0.05, -0.02)
  end
end

-- A gunship that comes down its lane, opens, fires crossing spirals and leaves upward.
local function gunship(t, lane, rank, bullet)
  local move = ({ [112] = MOVE.descend112, [224] = MOVE.descend224, [336] = MOVE.descend336 })[lane]
  local id = spawn(t, DRAW.gunship, 0, move, lane, -60, 200, 2000, DRAW.explosionLarge, ITEM.smallPower, 3)
  moveTo(t + 100, id, MOVE.open)
  fire(t + 125, id, PATTERN.cross, rank, bullet or DRAW.starCyan, 0, 8, 2, 240)
  fire(t + 200, id, PATTERN.needles, rank, DRAW.needleCyan, 0, 20, 3, 120)
  glide(t + 560, id, 0, -0.2, 0, -0.04)
  return id
end

-- A cruiser that comes down its lane, holds, fires curtains, seekers and split shells,
-- and leaves.
local function cruiser(t, lane, hp, rank, drop)
  local move = ({ [112] = MOVE.descend112, [224] = MOVE.descend224, [336] = MOVE.descend336 })[lane]
  local id = spawn(t, DRAW.cruiser, 0, move, lane, -60, hp, 9000, DRAW.explosionLarge, ITEM.gold2000, 4)
  setEnemyDieEvent(id, DIE_ITEMS, ITEM.bigPower, 1)
  if drop then setEnemyDieEvent(id, DIE_ITEMS, drop, 1) end
  fire(t + 120, id, PATTERN.wall, rank, DRAW.riceWhite, 0, 30, 3, 260)
  fire(t + 220, id, PATTERN.seekers, rank, DRAW.ringPurple, 0, 10, 3, 280)
  fire(t + 300, id, PATTERN.split, rank, DRAW.roundMagenta, -70, 20, 4, 170)
  fire(t + 385, id, PATTERN.split, rank, DRAW.roundMagenta, 70, 20, 4, 170)
  glide(t + 1000, id, 0, -0.3, 0, -0.03)
  return id
end

-- Darts falling straight from the given columns, each with a needle volley.
local function dartRain(t, columns, gap, speed, rank)
  for i, x in ipairs(columns) do
    local at = t + (i - 1) * gap
    local id = spawn(at, DRAW.dart, 0, -1, x, -30, 18, 200, nil, i % 4 == 0 and ITEM.gold1000 or nil)
    glide(at, id, 0, speed)
    fire(at + 40, id, PATTERN.needles, rank, DRAW.needleYellow, 0, 16)
  end
end

function portal()
  setTick(-1)
  lastId = 2000
  declare()

  setTick(1)
  playBGM("bgm/stage2.MP3")
  showStageTitle(2)

  -- The approach: darts diving in pairs, fighters strafing the top of the field.
  divePairs(200, 6, 34, 0.2)
  strafe(520, 6, true, 18, 0.2)
  strafe(760, 6, false, 18, 0.3)

  -- The hull: its guns, and drones round the middle.
  hullGuns(1000, 4, 100, 0.2)
  orbiters(1150, 3, 40, 0.3)
  divePairs(1450, 3, 40, 0.3, DRAW.needleGreen)

  -- Gunships over the hull.
  gunship(1700, 112, 0.3)
  gunship(1760, 336, 0.3)
  strafe(1950, 4, true, 20, 0.4)
  strafe(2150, 4, false, 20, 0.4)

  -- The first cruiser and its escort.
  cruiser(2550, 224, 1400, 0.4, ITEM.bomb)
  divePairs(2800, 3, 60, 0.4)
  orbiters(3150, 2, 50, 0.5)

  -- The rush.
  dartRain(3700, { 64, 384, 128, 320, 192, 256, 96, 352, 160, 288, 224, 32, 416, 224 }, 16, 3.4, 0.5)
  strafe(3800, 5, true, 16, 0.5)
  strafe(3950, 5, false, 16, 0.5)

  -- Guns all along the hull, a gunship in the middle.
  hullGuns(4400, 6, 70, 0.4)
  gunship(4600, 224, 0.5, DRAW.roundGreen)
  orbiters(4850, 3, 40, 0.5)

  -- Two cruisers; one of them carries a life.
  cruiser(5400, 112, 1000, 0.6, ITEM.life)
  cruiser(5480, 336, 1000, 0.6)
  divePairs(5800, 3, 50, 0.6, DRAW.needleGreen)

  -- The last guard: drones and darts.
  orbiters(6500, 3, 36, 0.6)
  dartRain(6700, { 72, 376, 144, 304, 216, 48, 400, 120, 328, 232 }, 18, 3.6, 0.6)
  strafe(6900, 4, true, 16, 0.6)
  strafe(6900, 4, false, 16, 0.6)

  -- The warden: a warning, a word with it, and the fight.
  local warning = spawn(7450, DRAW.warning, 0, MOVE.warning, 224, 280, 999999, 0)
  glide(7600, warning, 0, -8)

  showDialog(-2, 4, 1, "Intruder. This orbit is sealed.^Turn back while your hull holds.")
  showDialog(-2, 4, 0, "Your fleet is gone. Open the core.")
  showDialog(-2, 4, 1, "The core opens for no one.^I am its lock.")
  showDialog(-2, 4, 0, "Then I will break the lock.")
  endDialog()
  setTick(7630)
  beginDialog()

  local boss = spawn(7640, DRAW.boss, 0, MOVE.bossEnter, 224, -60, 3600, 80000, DRAW.explosionBoss,
                     ITEM.gold2000, 10)
  setEnemyDieEvent(boss, DIE_ITEMS, ITEM.bigPower, 2)
  setEnemyDieEvent(boss, DIE_ITEMS, ITEM.bomb, 1)
  setEnemyDieEvent(boss, DIE_CLEAR, 0, 0)
  setEnemyAssHp(boss)
  moveTo(7780, boss, MOVE.bossDrift)

  -- First: blooming buds and needle streams from both sides.
  fire(7800, boss, PATTERN.bossBloom, 0.5, DRAW.ringYellow, 0, 30, 10, 150)
  fire(7880, boss, PATTERN.bossNeedles, 0.5, DRAW.needleCyan, -100, 40, 10, 160)
  fire(7960, boss, PATTERN.bossNeedles, 0.5, DRAW.needleCyan, 100, 40, 10, 160)
  -- Then: the fountain and the wheel.
  fire(9500, boss, PATTERN.bossFountain, 0.6, DRAW.roundOrange, 0, 20, 9, 190)
  fire(9600, boss, PATTERN.bossLattice, 0.6, DRAW.roundCyan, 0, 30, 8, 220)
  -- Last: it swings across the field in spirals.
  moveTo(11300, boss, MOVE.bossFury)
  fire(11320, boss, PATTERN.bossStorm, 0.6, DRAW.riceMagenta, 0, 30, 0, 280)
  fire(11400, boss, PATTERN.bossNeedles, 0.7, DRAW.needleGreen, 0, 40, 0, 200)

  -- Three and a half minutes: the warden withdraws into the core and the orbit is open.
  glide(12480, boss, 0, -0.5, 0, -0.05)
  setTick(12600)
  passStage()
end
