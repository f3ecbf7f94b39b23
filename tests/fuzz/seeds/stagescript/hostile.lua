-- What a stage script must not be able to do to the harness or the game.
setTick(-1)
createDraw(1)
pcall(function() while true do end end)
local t = {}
pcall(function() for i = 1, 1e9 do t[i] = string.format("%d", i) end end)
local p = newproxy(true)
getmetatable(p).__gc = function() error("in a finaliser") end
p = nil
io.open("x", "w")
os.exit(1)
function portal() loadBG(nil) createEnemy(1, 2, 3, 4, 1e300, 0/0, -1e300) error({}) end
