-- Stage 1: CORAL SEA. Fighters and darts over a channel between the islands, gunships and
-- drones, guns on the reefs, a cruiser half-way, and the fleet's flagship at the end
-- (about two minutes; the flagship withdraws and the stage ends at three minutes if it
-- still stands).
--
-- Everything is recorded inside portal, which starts at tick -1 so that the world's own
-- definitions exist before the ship is made, and so that a later stage without a script
-- of its own that runs this portal again gets every definition again.

-- Draw definitions: the world's own ids, then this stage's.
local DRAW = {
  explosionSmall = 30, explosionLarge = 31, explosionBoss = 32, warning = 33,
  fighter = 100, dart = 101, drone = 102, turret = 103, gunship = 104, cruiser = 105, boss = 110,
  roundRed = 200, roundOrange = 201, roundYellow = 202, roundCyan = 204, roundBlue = 205,
  roundPurple = 206, largeRed = 208, largeBlue = 209, needleRed = 212, needleCyan = 213,
  riceOrange = 216, riceBlue = 217, starYellow = 220, orbPurple = 222, ringRed = 224, ringCyan = 225,
}

local PATTERN = {
  aimed = 20, spread = 21, spiral = 22, shell = 23, ring = 24,
  bossFan = 25, bossSpiral = 26, bossRain = 27,
}

local MOVE = {
  swoopLeft = 1, swoopRight = 2, arcLeft = 3, arcRight = 4,
  enter96 = 5, enter224 = 6, enter352 = 7, open = 8, droneCircle = 9,
  ground64 = 10, ground384 = 11, bossEnter = 12, bossSway = 13, hold = 14,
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
  createDraw(DRAW.boss, "draw/boss_stage1.ini")
  local bullets = {
    [DRAW.roundRed] = "bullet_round_red", [DRAW.roundOrange] = "bullet_round_orange",
    [DRAW.roundYellow] = "bullet_round_yellow", [DRAW.roundCyan] = "bullet_round_cyan",
    [DRAW.roundBlue] = "bullet_round_blue", [DRAW.roundPurple] = "bullet_round_purple",
    [DRAW.largeRed] = "bullet_large_red", [DRAW.largeBlue] = "bullet_large_blue",
    [DRAW.needleRed] = "bullet_needle_red", [DRAW.needleCyan] = "bullet_needle_cyan",
    [DRAW.riceOrange] = "bullet_rice_orange", [DRAW.riceBlue] = "bullet_rice_blue",
    [DRAW.starYellow] = "bullet_star_yellow", [DRAW.orbPurple] = "bullet_orb_purple",
    [DRAW.ringRed] = "bullet_ring_red", [DRAW.ringCyan] = "bullet_ring_cyan",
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
  createBp(PATTERN.aimed, "bulletml/stage1_aimed.xml")
  createBp(PATTERN.spread, "bulletml/stage1_spread.xml")
  createBp(PATTERN.spiral, "bulletml/stage1_spiral.xml")
  createBp(PATTERN.shell, "bulletml/stage1_shell.xml")
  createBp(PATTERN.ring, "bulletml/stage1_ring.xml")
  createBp(PATTERN.bossFan, "bulletml/stage1_boss_fan.xml")
  createBp(PATTERN.bossSpiral, "bulletml/stage1_boss_spiral.xml")
  createBp(PATTERN.bossRain, "bulletml/stage1_boss_rain.xml")

  createMove(0, "move/ship_entry.ini")
  createMove(MOVE.swoopLeft, "move/stage1_swoop_left.ini")
  createMove(MOVE.swoopRight, "move/stage1_swoop_right.ini")
  createMove(MOVE.arcLeft, "move/stage1_arc_left.ini")
  createMove(MOVE.arcRight, "move/stage1_arc_right.ini")
  createMove(MOVE.enter96, "move/stage1_enter_96.ini")
  createMove(MOVE.enter224, "move/stage1_enter_224.ini")
  createMove(MOVE.enter352, "move/stage1_enter_352.ini")
  createMove(MOVE.open, "move/stage1_open.ini")
  createMove(MOVE.droneCircle, "move/stage1_drone_circle.ini")
  createMove(MOVE.ground64, "move/stage1_ground_64.ini")
  createMove(MOVE.ground384, "move/stage1_ground_384.ini")
  createMove(MOVE.bossEnter, "move/stage1_boss_enter.ini")
  createMove(MOVE.bossSway, "move/stage1_boss_sway.ini")
  createMove(MOVE.hold, "move/stage1_hold.ini")

  loadBG("bg1.ini")
  createNPC(3)
end

-- Enemies are numbered from 1000 in the order they are made; portal starts the count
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

-- Fighters along a swoop, one every gap ticks, each with an aimed burst on its way in.
local function fighters(t, n, fromLeft, gap, bullet, rank)
  for i = 0, n - 1 do
    local at = t + i * gap
    local id
    if fromLeft then
      id = spawn(at, DRAW.fighter, 0, MOVE.swoopLeft, -40, 60, 24, 300, nil,
                 i == n - 1 and ITEM.smallPower or ITEM.gold500)
    else
      id = spawn(at, DRAW.fighter, 0, MOVE.swoopRight, 488, 60, 24, 300, nil,
                 i == n - 1 and ITEM.smallPower or ITEM.gold500)
    end
    fire(at + 50, id, PATTERN.aimed, rank or 0, bullet or DRAW.roundRed, 0, 12)
  end
end

-- Darts falling straight from the given columns, with a fan each.
local function darts(t, columns, gap, speed, bullet, rank)
  for i, x in ipairs(columns) do
    local at = t + (i - 1) * gap
    local id = spawn(at, DRAW.dart, 0, -1, x, -30, 16, 200, nil, i % 4 == 0 and ITEM.gold1000 or nil)
    glide(at, id, 0, speed)
    fire(at + 45, id, PATTERN.spread, rank or 0, bullet or DRAW.riceOrange, 0, 16)
  end
end

-- A gunship that comes down its lane, opens, fires a spiral twice and leaves upward.
local function gunship(t, lane, rank)
  local move = ({ [96] = MOVE.enter96, [224] = MOVE.enter224, [352] = MOVE.enter352 })[lane]
  local id = spawn(t, DRAW.gunship, 0, move, lane, -60, 160, 1500, DRAW.explosionLarge, ITEM.smallPower, 3)
  moveTo(t + 95, id, MOVE.open)
  fire(t + 130, id, PATTERN.spiral, rank or 0, DRAW.roundCyan, 0, 8, 2, 220)
  glide(t + 520, id, 0, -0.2, 0, -0.04)
  return id
end

-- Drones round the arcs from both edges, each firing once.
local function droneArcs(t, n, gap, rank)
  for i = 0, n - 1 do
    local a = spawn(t + i * gap, DRAW.drone, 0, MOVE.arcLeft, -30, 110, 12, 150, nil,
                    i == n - 1 and ITEM.bigPower or nil)
    fire(t + i * gap + 80, a, PATTERN.aimed, rank or 0, DRAW.roundYellow, 0, 0)
    local b = spawn(t + i * gap + 8, DRAW.drone, 0, MOVE.arcRight, 478, 110, 12, 150)
    fire(t + i * gap + 90, b, PATTERN.aimed, rank or 0, DRAW.roundYellow, 0, 0)
  end
end

-- Guns on the reefs, carried down with the sea, throwing shells.
local function turrets(t, n, gap, rank)
  for i = 0, n - 1 do
    local left = i % 2 == 0
    local id = spawn(t + i * gap, DRAW.turret, 1, left and MOVE.ground64 or MOVE.ground384,
                     left and 64 or 384, -40, 90, 800, nil, ITEM.gold1000, 2)
    fire(t + i * gap + 100, id, PATTERN.shell, rank or 0, DRAW.largeBlue, 0, 0, 3, 110)
  end
end

-- Drones that circle the field twice and then leave upward.
local function droneCircle(t, n, gap, rank)
  for i = 0, n - 1 do
    local id = spawn(t + i * gap, DRAW.drone, 0, MOVE.droneCircle, 224, -30, 20, 250, nil, ITEM.gold500, 2)
    fire(t + i * gap + 110, id, PATTERN.aimed, rank or 0, DRAW.roundPurple, 0, 0, 3, 130)
    glide(t + i * gap + 470, id, 0, -1, 0, -0.05)
  end
end

-- A cruiser that comes down its lane, holds, fires rings and fans, and leaves.
local function cruiser(t, lane, hp, rank, drop)
  local move = ({ [96] = MOVE.enter96, [224] = MOVE.enter224, [352] = MOVE.enter352 })[lane]
  local id = spawn(t, DRAW.cruiser, 0, move, lane, -60, hp, 8000, DRAW.explosionLarge, ITEM.gold2000, 4)
  setEnemyDieEvent(id, DIE_ITEMS, ITEM.bigPower, 1)
  if drop then setEnemyDieEvent(id, DIE_ITEMS, drop, 1) end
  fire(t + 110, id, PATTERN.ring, rank, DRAW.ringCyan, 0, 20, 4, 160)
  fire(t + 190, id, PATTERN.spread, rank, DRAW.riceBlue, -60, 30, 6, 100)
  fire(t + 240, id, PATTERN.shell, rank, DRAW.largeRed, 60, 30, 3, 200)
  glide(t + 900, id, 0, -0.3, 0, -0.03)
  return id
end

function portal()
  setTick(-1)
  lastId = 1000
  declare()

  setTick(1)
  playBGM("bgm/stage1.MP3")
  showStageTitle(1)

  -- The channel: fighters from both sides, then darts.
  fighters(240, 5, true, 24)
  fighters(560, 5, false, 24)
  darts(900, { 80, 144, 208, 272, 336, 400 }, 12, 2.2)
  fighters(1000, 3, true, 30, DRAW.roundOrange)

  -- Gunships in their lanes, drones round the arcs.
  gunship(1260, 96)
  gunship(1300, 352)
  gunship(1420, 224, 0.3)
  droneArcs(1820, 5, 22, 0.2)
  fighters(2100, 4, false, 20, DRAW.roundRed, 0.3)

  -- The reefs.
  turrets(2350, 4, 90, 0.2)
  fighters(2480, 4, true, 22, DRAW.roundOrange, 0.3)
  darts(2640, { 120, 328, 224, 64, 384 }, 26, 2.6, DRAW.riceOrange, 0.3)

  -- Half-way: the cruiser and its escort.
  cruiser(3000, 224, 900, 0.4, ITEM.bomb)
  droneCircle(3100, 4, 40, 0.3)

  -- The rush.
  for i = 0, 4 do
    fighters(4100 + i * 60, 2, i % 2 == 0, 18, DRAW.roundRed, 0.5)
  end
  darts(4200, { 64, 384, 128, 320, 192, 256, 224 }, 20, 3.0, DRAW.riceBlue, 0.5)

  -- Gunships again, guns on the reefs below them.
  gunship(4800, 96, 0.5)
  gunship(4860, 352, 0.5)
  turrets(4900, 4, 80, 0.5)
  droneArcs(5200, 4, 20, 0.5)

  -- Dart rain.
  darts(5500, { 72, 300, 160, 388, 96, 236, 344, 48, 200, 272, 120, 408, 176, 320 }, 14, 3.2,
        DRAW.needleCyan, 0.6)

  -- Two cruisers; one of them carries a life.
  cruiser(6100, 96, 700, 0.6, ITEM.life)
  cruiser(6180, 352, 700, 0.6)
  fighters(6400, 4, true, 20, DRAW.roundOrange, 0.6)
  fighters(6520, 4, false, 20, DRAW.roundOrange, 0.6)

  -- The flagship: a warning, a word with its commander, and the fight.
  local warning = spawn(6960, DRAW.warning, 0, MOVE.hold, 224, 280, 999999, 0)
  glide(7110, warning, 0, -8)

  showDialog(-2, 3, 1, "You came this far alone?^The channel ends at my guns.")
  showDialog(-2, 3, 0, "Then I will go through them.")
  showDialog(-2, 3, 1, "Brave words. The reef is full^of brave wrecks.")
  endDialog()
  setTick(7140)
  beginDialog()

  local boss = spawn(7150, DRAW.boss, 0, MOVE.bossEnter, 224, -60, 4000, 50000, DRAW.explosionBoss,
                     ITEM.gold2000, 8)
  setEnemyDieEvent(boss, DIE_ITEMS, ITEM.bigPower, 2)
  setEnemyDieEvent(boss, DIE_ITEMS, ITEM.bomb, 1)
  setEnemyDieEvent(boss, DIE_CLEAR, 0, 0)
  setEnemyAssHp(boss)
  moveTo(7330, boss, MOVE.bossSway)
  -- Its first attack: sweeping fans, the rose and the bursting drops, for about twenty
  -- seconds.
  fire(7340, boss, PATTERN.bossFan, 0.3, DRAW.largeRed, 0, 40, 8, 150)
  fire(7420, boss, PATTERN.bossSpiral, 0.3, DRAW.ringRed, 0, 20, 5, 240)
  fire(7600, boss, PATTERN.bossRain, 0.4, DRAW.starYellow, 0, 50, 4, 220)
  -- Its second wind: needles from each claw in turn between the drops.
  fire(8460, boss, PATTERN.aimed, 0.5, DRAW.needleRed, -80, 40, 10, 120)
  fire(8520, boss, PATTERN.aimed, 0.5, DRAW.needleRed, 80, 40, 10, 120)
  fire(8560, boss, PATTERN.bossRain, 0.5, DRAW.starYellow, 0, 50, 5, 240)
  -- Last: slow orbs turning out of its hull, and the fans again.
  fire(9800, boss, PATTERN.spiral, 0.4, DRAW.orbPurple, 0, 30, 0, 360)
  fire(9900, boss, PATTERN.bossFan, 0.4, DRAW.largeRed, 0, 40, 0, 180)

  -- Three minutes: the flagship withdraws and the channel is open.
  glide(10680, boss, 0, -0.5, 0, -0.05)
  setTick(10800)
  passStage()
end
