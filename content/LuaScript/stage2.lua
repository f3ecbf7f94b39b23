-- Stage 2: IRON ORBIT (a short first version). The fortress's patrols, then its core
-- guardian; the guardian leaves and the stage ends at a minute and a half if it stands.
-- Everything is recorded inside portal, from tick -1.

local function declare()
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
  createDraw(30, "draw/explosion_small.ini")
  createDraw(31, "draw/explosion_large.ini")
  createDraw(32, "draw/explosion_boss.ini")
  createDraw(100, "draw/enemy_fighter.ini")
  createDraw(104, "draw/enemy_gunship.ini")
  createDraw(111, "draw/boss_stage2.ini")
  createDraw(203, "draw/bullet_round_green.ini")
  createDraw(207, "draw/bullet_round_magenta.ini")
  createDraw(221, "draw/bullet_star_cyan.ini")
  createDraw(223, "draw/bullet_orb_red.ini")

  createBp(0, "bulletml/ship_shot0.xml")
  for level = 0, 3 do
    createBp(4 + level, "bulletml/ship_shot1_level" .. level .. ".xml")
  end
  createBp(8, "bulletml/ship_shot2.xml")
  createBp(20, "bulletml/stage1_aimed.xml")
  createBp(22, "bulletml/stage1_spiral.xml")
  createBp(24, "bulletml/stage1_ring.xml")
  createBp(26, "bulletml/stage1_boss_spiral.xml")

  createMove(0, "move/ship_entry.ini")
  createMove(1, "move/stage1_swoop_left.ini")
  createMove(2, "move/stage1_swoop_right.ini")
  createMove(5, "move/stage1_enter_96.ini")
  createMove(7, "move/stage1_enter_352.ini")
  createMove(8, "move/stage1_open.ini")
  createMove(12, "move/stage1_boss_enter.ini")
  createMove(13, "move/stage1_boss_sway.ini")

  loadBG("bg2.ini")
end

function portal()
  setTick(-1)
  declare()
  setTick(1)
  playBGM("bgm/stage1.MP3")
  showStageTitle(2)

  local id = 2000
  for wave = 0, 5 do
    for i = 0, 4 do
      id = id + 1
      local t = 200 + wave * 240 + i * 20
      setTick(t)
      if wave % 2 == 0 then
        createEnemy(id, 100, 0, 1, -40, 60, 30)
      else
        createEnemy(id, 100, 0, 2, 488, 60, 30)
      end
      setEnemyScore(id, 300)
      setEnemyDieEvent(id, 0, 30, 0)
      setEnemyDieEvent(id, 1, i == 4 and 3 or 0, 1)
      setTick(t + 50)
      enemyFire(id, 20, 0.5, 207, 0, 12, 1, 0)
    end
  end
  for i, lane in ipairs({ 96, 352 }) do
    id = id + 1
    setTick(900 + i * 300)
    createEnemy(id, 104, 0, lane == 96 and 5 or 7, lane, -60, 200)
    setEnemyScore(id, 1500)
    setEnemyDieEvent(id, 0, 31, 0)
    setEnemyDieEvent(id, 1, 4, 1)
    setTick(995 + i * 300)
    changeEnemyMove(id, 8)
    setTick(1030 + i * 300)
    enemyFire(id, 24, 0.5, 221, 0, 8, 3, 120)
    setTick(1500 + i * 300)
    setEnemySimpleMove(id, 0, -0.2, 0, -0.04)
  end

  local boss = 2100
  setTick(2400)
  createEnemy(boss, 111, 0, 12, 224, -60, 5000)
  setEnemyScore(boss, 80000)
  setEnemyDieEvent(boss, 0, 32, 0)
  setEnemyDieEvent(boss, 1, 2, 10)
  setEnemyDieEvent(boss, 3, 0, 0)
  setEnemyAssHp(boss)
  setTick(2580)
  changeEnemyMove(boss, 13)
  setTick(2600)
  enemyFire(boss, 26, 0.6, 223, 0, 30, 0, 200)
  setTick(2700)
  enemyFire(boss, 22, 0.8, 203, 0, 40, 0, 240)
  setTick(5280)
  setEnemySimpleMove(boss, 0, -0.5, 0, -0.05)
  setTick(5400)
  passStage()
end
