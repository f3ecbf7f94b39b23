// The script functions as a stage script calls them: argument counts and
// the assertion error's exact text, the three argument kinds with their
// conversions and clamps, the string arguments that are refused, what each
// function records, and errors that unwind through the binding.
#include "game/world/presentation/CdialogBox.h"
#include "game/script/scriptBinding.h"
#include "tests/script/script_fixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <string>

namespace {

using tbxtest::ScriptTest;

// Each test starts with the script functions registered and the world's timeline as the recording
// target, but with no stage loaded. A snippet that does not call setTick therefore records at tick
// -1, which is where the tests look with at(-1).
class ScriptBinding : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        recordIntoWorld();
    }
    // Counts over every tick, so a command filed under an unexpected one is not overlooked.
    size_t recorded() const {
        size_t n = 0;
        for (const scriptTick& t : world->timeline.ticks)
            n += t.cmds.size();
        return n;
    }
};

TEST_F(ScriptBinding, TooFewArgumentsRaiseTheAssertionWithTheScriptsPositionAndRecordNothing) {
    EXPECT_EQ(lua("\n\ncreateDraw(1)\nsetTick(99)\n"),
              "snippet.lua:3: assert fail: global `createDraw' (Request 2 param)");
    EXPECT_EQ(recorded(), 0u);
    // setTick(99) stands after the failing call, so a tick still at -1 means the error ended the
    // chunk instead of returning to it.
    EXPECT_EQ(g_currentTick, -1) << "the rest of the chunk ran";

    // Every count message, and the name as Lua knows the function.
    const struct {
        const char* call;
        const char* error;
    } cases[] = {
        {"loadBG()", "assert fail: global `loadBG' (Request 1 param)"},
        {"changeBGSpeed()", "assert fail: global `changeBGSpeed' (Request 1 param)"},
        {"setTick()", "assert fail: global `setTick' (Request 1 param)"},
        {"changeEnemyMove(1)", "assert fail: global `changeEnemyMove' (Request 2 param)"},
        {"loadOtherES(3)", "assert fail: global `loadOtherES' (Request 2 param)"},
        {"setEnemyDieEvent(1, 2, 3)", "assert fail: global `setEnemyDieEvent' (Request 4 param)"},
        {"showDialog(0, 1, 0)", "assert fail: global `showDialog' (Request 4 param)"},
        {"setEnemySimpleMove(1, 2, 3, 4)", "assert fail: global `setEnemySimpleMove' (Request 5 param)"},
        {"createEnemy(1, 2, 3, 4, 5, 6)", "assert fail: global `createEnemy' (Request 7 param)"},
        {"enemyFire(1, 2, 3, 4, 5, 6, 7)", "assert fail: global `enemyFire' (Request 8 param)"},
        {"local f = createBp\nf(1)", "assert fail: local `f' (Request 2 param)"},
        {"local t = {m = createMove}\nt:m()", "assert fail: method `m' (Request 2 param)"},
    };
    // The last two cases call through a local and as a method, so the message must take the name
    // and its kind from the call site. In t:m() Lua passes t itself as the first argument, which
    // is still one short of two.
    for (const auto& c : cases) {
        const std::string error = lua(c.call);
        EXPECT_NE(error.find("snippet.lua:"), std::string::npos) << c.call;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.call << " gave " << error;
    }
    EXPECT_EQ(recorded(), 0u);
}

TEST_F(ScriptBinding, ShowDialogWithThreeArgumentsAppendsNothing) {
    enterGaming();
    recordIntoWorld();
    // Dialogue lines go straight into the dialog box and not into the timeline, so recorded()
    // cannot tell whether the refused call left something. The line count from just before the
    // call is the measure instead.
    const size_t before = world->dialogBox->lines.size();
    EXPECT_NE(lua("showDialog(0, 1, 0)").find("(Request 4 param)"), std::string::npos);
    EXPECT_EQ(world->dialogBox->lines.size(), before);
}

TEST_F(ScriptBinding, IntArgumentsTruncateTowardZeroAndClampToTheir32BitRange) {
    // The negative value is what separates truncation from rounding down: -3.7 becomes -3, where a
    // floor would give -4.
    ASSERT_EQ(lua("createEnemy(1, 2, 0, 0, 10.9, -3.7, 30)"), "");
    const std::vector<scriptCommand> enemy = at(-1);
    ASSERT_EQ(enemy.size(), 1u);
    EXPECT_EQ(enemy[0].a[4], 10);
    EXPECT_EQ(enemy[0].a[5], -3);
    EXPECT_EQ(enemy[0].a[6], 30);
    world->timeline.clear();

    const struct {
        const char* value;
        int32_t expected;
    } cases[] = {
        {"10.9", 10},
        {"-3.7", -3},
        {"\"5\"", 5},
        {"\" 0x10 \"", 16},
        {"nil", 0},
        {"{}", 0},
        {"\"abc\"", 0},
        {"true", 0},
        {"print", 0},
        {"2147483647", INT32_MAX},
        {"2147483647.9", INT32_MAX},
        {"-2147483648.9", INT32_MIN},
        {"1e12", INT32_MAX},
        {"-1e300", INT32_MIN},
        {"math.huge", INT32_MAX},
        {"-math.huge", INT32_MIN},
        {"0/0", 0},
    };
    // A value that is no number gives 0 without an error, while strings follow Lua's own
    // conversion, so " 0x10 " with its spaces and hex prefix is 16. Values out of range stop at
    // the nearest limit. 0/0 is NaN, which compares false with both limits, so clamping alone
    // would not settle it; 0 is expected.
    for (const auto& c : cases) {
        world->timeline.clear();
        ASSERT_EQ(lua(std::string("setEnemyScore(7, ") + c.value + ")"), "") << c.value;
        const std::vector<scriptCommand> cmds = at(-1);
        ASSERT_EQ(cmds.size(), 1u) << c.value;
        EXPECT_EQ(cmds[0].a[0], 7);
        EXPECT_EQ(cmds[0].a[1], c.expected) << c.value;
    }
}

TEST_F(ScriptBinding, FloatArgumentsRoundToFloatsAndClampToTheFiniteRange) {
    const struct {
        const char* value;
        float expected;
    } cases[] = {
        {"0.3", 0.3f},
        {"\"2.5\"", 2.5f},
        {"-1", -1.0f},
        {"nil", 0.0f},
        {"\"fast\"", 0.0f},
        {"1e300", FLT_MAX},
        {"-1e300", -FLT_MAX},
        {"math.huge", FLT_MAX},
        {"0/0", 0.0f},
    };
    // 1e300 fits a Lua number but not a float, so it has to be limited before the conversion; the
    // result is FLT_MAX and not infinity. Even math.huge, which is infinite already, comes out as
    // FLT_MAX.
    for (const auto& c : cases) {
        world->timeline.clear();
        ASSERT_EQ(lua(std::string("changeBGSpeed(") + c.value + ")"), "") << c.value;
        const std::vector<scriptCommand> cmds = at(-1);
        ASSERT_EQ(cmds.size(), 1u) << c.value;
        EXPECT_EQ(cmds[0].code, static_cast<uint32_t>(cmdChangeBGSpeed));
        // Commands keep floats as their bit pattern in an integer field, so asFloat reads the bits
        // back before the comparison.
        EXPECT_EQ(asFloat(cmds[0].a[0]), c.expected) << c.value;
    }
}

TEST_F(ScriptBinding, MixedSignaturesPassEachArgumentInItsKindAndPlace) {
    // Three of the four calls pass one argument more than the function takes: enemyFire gets nine
    // for eight, loadOtherES three for two and createNPC two for one. Extra arguments raise no
    // error and are dropped.
    ASSERT_EQ(lua("setEnemySimpleMove(3, 1, \"2.5\", 0, 0)\n"
                  "enemyFire(1, 2, 0.3, 4, 5, 6, 7, 8, 9)\n"
                  "loadOtherES(4, \"sound/x.wav\", \"ignored\")\n"
                  "createNPC(3, 4)"),
              "");
    const std::vector<scriptCommand> cmds = at(-1);
    ASSERT_EQ(cmds.size(), 4u);
    EXPECT_EQ(cmds[0].code, static_cast<uint32_t>(cmdSetEnemySimpleMove));
    EXPECT_EQ(cmds[0].a[0], 3);
    // The script's 1 must arrive as the float 1.0, whose bits are 0x3F800000. Stored as the
    // integer 1 it would read back as a tiny denormal and fail here.
    EXPECT_EQ(asFloat(cmds[0].a[1]), 1.0f);
    EXPECT_EQ(asFloat(cmds[0].a[2]), 2.5f);
    EXPECT_EQ(asFloat(cmds[0].a[3]), 0.0f);
    EXPECT_EQ(asFloat(cmds[0].a[4]), 0.0f);
    EXPECT_EQ(cmds[1].code, static_cast<uint32_t>(cmdEnemyFire));
    EXPECT_EQ(cmds[1].a[0], 1);
    EXPECT_EQ(cmds[1].a[1], 2);
    EXPECT_EQ(asFloat(cmds[1].a[2]), 0.3f);
    for (int i = 3; i < 8; ++i)
        EXPECT_EQ(cmds[1].a[i], i + 1);
    EXPECT_EQ(cmds[2].code, static_cast<uint32_t>(cmdLoadOtherES));
    EXPECT_EQ(cmds[2].a[0], 4);
    EXPECT_EQ(cmds[2].text, "sound/x.wav");
    EXPECT_EQ(cmds[3].code, static_cast<uint32_t>(cmdCreateNPC));
    EXPECT_EQ(cmds[3].a[0], 3);
    EXPECT_EQ(cmds[3].a[1], 0) << "the ignored argument was recorded";
}

TEST_F(ScriptBinding, EveryRecordingFunctionRecordsItsCodeAndFields) {
    // The quoted argument of passStage leaves no trace: its row below expects an empty text. The
    // commands of changeBGSpeed, setEnemySimpleMove, enemyFire and loadOtherES are not in this
    // table; the tests above check them.
    ASSERT_EQ(lua("createDraw(1, 'draw/a.ini') createBp(2, 'b.xml') createMove(3, 'm.ini')\n"
                  "createEnemy(4, 5, 6, 7, 8, 9, 10) changeEnemyMove(4, -1) setEnemyDieEvent(4, 3, 1, 2)\n"
                  "setEnemyScore(4, 900) setEnemyAssHp(4) loadBG('bg.ini') beginDialog() createNPC(3)\n"
                  "showStageTitle(1) passStage('anything') playEffectSound(2) playBGM('bgm/x.MP3')"),
              "");
    const struct {
        uint32_t code;
        const char* text;
        int32_t a[4];
    } expected[] = {
        {cmdCreateDraw, "draw/a.ini", {1, 0, 0, 0}},  {cmdCreateBp, "b.xml", {2, 0, 0, 0}},
        {cmdCreateMove, "m.ini", {3, 0, 0, 0}},       {cmdCreateEnemy, "", {4, 5, 6, 7}},
        {cmdChangeEnemyMove, "", {4, -1, 0, 0}},      {cmdSetEnemyDieEvent, "", {4, 3, 1, 2}},
        {cmdSetEnemyScore, "", {4, 900, 0, 0}},       {cmdSetEnemyAssHp, "", {4, 0, 0, 0}},
        {cmdLoadBG, "bg.ini", {0, 0, 0, 0}},          {cmdBeginDialog, "", {0, 0, 0, 0}},
        {cmdCreateNPC, "", {3, 0, 0, 0}},             {cmdShowStageTitle, "", {1, 0, 0, 0}},
        {cmdPassStage, "", {0, 0, 0, 0}},             {cmdPlayEffectSound, "", {2, 0, 0, 0}},
        {cmdPlayBGM, "bgm/x.MP3", {0, 0, 0, 0}},
    };
    const std::vector<scriptCommand> cmds = at(-1);
    ASSERT_EQ(cmds.size(), std::size(expected));
    for (size_t i = 0; i < cmds.size(); ++i) {
        EXPECT_EQ(cmds[i].code, expected[i].code) << i;
        EXPECT_EQ(cmds[i].text, expected[i].text) << i;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(cmds[i].a[k], expected[i].a[k]) << i << " field " << k;
    }
    // Index 3 is createEnemy, whose seven arguments do not fit the four compared columns. Its
    // fifth to seventh are 8, 9 and 10, and the field after them stays 0.
    EXPECT_EQ(cmds[3].a[4], 8);
    EXPECT_EQ(cmds[3].a[5], 9);
    EXPECT_EQ(cmds[3].a[6], 10);
    EXPECT_EQ(cmds[3].a[7], 0);
}

TEST_F(ScriptBinding, StringArgumentsAreCopiedAsLuaShowsThem) {
    // The last string is built by concatenation, so no constant of the chunk holds it. Once s is
    // nil and the collector has run, the text can survive only in the recorded command.
    ASSERT_EQ(lua("loadBG(12) loadBG(1.5) loadBG('a\\0b') local s = 'bg' .. 2 .. '.ini' loadBG(s) s = nil\n"
                  "collectgarbage()"),
              "");
    const std::vector<scriptCommand> cmds = at(-1);
    ASSERT_EQ(cmds.size(), 4u);
    EXPECT_EQ(cmds[0].text, "12");
    EXPECT_EQ(cmds[1].text, "1.5");
    EXPECT_EQ(cmds[2].text, "a") << "copied up to the zero byte";
    EXPECT_EQ(cmds[3].text, "bg2.ini") << "the copy outlives the Lua string";
}

TEST_F(ScriptBinding, AStringArgumentThatIsNoStringOrNumberIsAnArgumentErrorAndRecordsNothing) {
    enterGaming();
    recordIntoWorld();
    world->timeline.clear();
    const size_t lines = world->dialogBox->lines.size();
    const struct {
        const char* call;
        const char* error;
    } cases[] = {
        {"loadBG(nil)", "assert fail: global `loadBG' (Request string param 1)"},
        {"playBGM(true)", "assert fail: global `playBGM' (Request string param 1)"},
        {"createDraw(1, {})", "assert fail: global `createDraw' (Request string param 2)"},
        {"createBp(1, print)", "assert fail: global `createBp' (Request string param 2)"},
        {"createMove(1, newproxy())", "assert fail: global `createMove' (Request string param 2)"},
        {"loadOtherES(1, coroutine.create(function() end))", "assert fail: global `loadOtherES' (Request string param 2)"},
        {"showDialog(0, 1, 0, nil)", "assert fail: global `showDialog' (Request string param 4)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lua(std::string("\n") + c.call), std::string("snippet.lua:2: ") + c.error) << c.call;
    EXPECT_TRUE(world->timeline.ticks.empty());
    EXPECT_EQ(world->dialogBox->lines.size(), lines);
}

TEST_F(ScriptBinding, FunctionsWithoutArgumentsIgnoreWhatTheyAreGiven) {
    ASSERT_EQ(lua("passStage('x') beginDialog(1, 2, 3)"), "");
    const std::vector<scriptCommand> cmds = at(-1);
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].code, static_cast<uint32_t>(cmdPassStage));
    EXPECT_EQ(cmds[1].code, static_cast<uint32_t>(cmdBeginDialog));
}

TEST_F(ScriptBinding, DialogueLinesAreAppendedAtOnceWhateverTheTick) {
    enterGaming();
    recordIntoWorld();
    world->timeline.clear();
    CdialogBox* box = world->dialogBox;
    box->clearLines();
    // Only beginDialog is tied to tick 600. showDialog and endDialog act on the box during the
    // call, which is why both lines are there although no frame has run since. The closing
    // setTick(-1) puts the global recording tick back.
    ASSERT_EQ(lua("setTick(600) showDialog(0, 3, 1, 'Hold it^there') beginDialog() endDialog() setTick(-1)"), "");
    ASSERT_EQ(box->lines.size(), 2u);
    EXPECT_FALSE(box->lines[0].end);
    EXPECT_EQ(box->lines[0].left, 0);
    EXPECT_EQ(box->lines[0].right, 3);
    EXPECT_EQ(box->lines[0].speaker, 1);
    EXPECT_EQ(box->lines[0].text, "Hold it^there");
    EXPECT_TRUE(box->lines[1].end);
    EXPECT_EQ(box->lines[1].text, "");
    const std::vector<scriptCommand> at600 = at(600);
    ASSERT_EQ(at600.size(), 1u);
    EXPECT_EQ(at600[0].code, static_cast<uint32_t>(cmdBeginDialog));
    EXPECT_EQ(g_currentTick, -1);
}

TEST_F(ScriptBinding, RegisteringAgainGivesBackAnOverwrittenFunction) {
    ASSERT_EQ(lua("createDraw = nil"), "");
    EXPECT_NE(lua("createDraw(1, 'a')"), "");
    world->registerScriptApi();
    ASSERT_EQ(lua("createDraw(1, 'a')"), "");
    EXPECT_EQ(at(-1).size(), 1u);
    // The 22 names are all C functions.
    const char* names[] = {"createDraw",     "createBp",      "createMove",    "createEnemy", "enemyFire",
                           "changeEnemyMove", "setEnemySimpleMove", "setEnemyDieEvent", "setEnemyScore",
                           "setEnemyAssHp",  "loadBG",        "changeBGSpeed", "beginDialog", "endDialog",
                           "showDialog",     "createNPC",     "showStageTitle", "setTick",    "passStage",
                           "playEffectSound", "playBGM",      "loadOtherES"};
    static_assert(std::size(names) == 22);
    for (const char* name : names) {
        lua_getfield(L(), LUA_GLOBALSINDEX, name);
        EXPECT_TRUE(lua_iscfunction(L(), -1)) << name;
        lua_pop(L(), 1);
    }
}

// A callable that counts its live copies and can raise a Lua error itself.
struct CountedCallable {
    // Goes up in each constructor and down in the destructor, so a copy whose destructor is
    // skipped shows as a count that stays too high.
    static int live;
    static int made;
    lua_State* raiseIn = nullptr;
    CountedCallable() { ++live; }
    explicit CountedCallable(lua_State* L) : raiseIn(L) { ++live; }
    // Declaring this copy constructor suppresses the implicit move constructor, so a move of the
    // object is counted as a copy too.
    CountedCallable(const CountedCallable& o) : raiseIn(o.raiseIn) {
        ++live;
        ++made;
    }
    CountedCallable& operator=(const CountedCallable&) = default;
    ~CountedCallable() { --live; }
    void operator()(int32_t, const char*) const {
        if (raiseIn)
            luaL_error(raiseIn, "raised by the program function");
    }
};
int CountedCallable::live = 0;
int CountedCallable::made = 0;

TEST_F(ScriptBinding, ErrorsUnwindThroughTheBindingAndLeaveNoCopyOfTheCallableBehind) {
    using binder = scriptBinder<1000, void(int32_t, const char*)>;
    {
        lua_State* s = L();
        lua_pushcclosure(s, binder::bind(CountedCallable(s)), 0);
        lua_setfield(s, LUA_GLOBALSINDEX, "probe");
        // Taken after the temporary passed to bind has been destroyed, so it counts what the
        // binding keeps: at least the copy in its holder.
        const int liveWithHolder = CountedCallable::live;
        EXPECT_GE(liveWithHolder, 1);

        // Too few arguments or a refused string: the error comes before the
        // callable is copied.
        CountedCallable::made = 0;
        EXPECT_NE(lua("probe(1)").find("(Request 2 param)"), std::string::npos);
        EXPECT_NE(lua("probe(1, nil)").find("(Request string param 2)"), std::string::npos);
        EXPECT_EQ(CountedCallable::made, 0);
        EXPECT_EQ(CountedCallable::live, liveWithHolder);

        // An error raised inside the program function unwinds past the
        // copies the call made, and every one of them is destroyed.
        EXPECT_EQ(lua("probe(1, 'x')"), "snippet.lua:1: raised by the program function");
        EXPECT_GT(CountedCallable::made, 0);
        // If the error left by a plain longjmp, the destructors of the call's copies would not run
        // and live would stay above liveWithHolder.
        EXPECT_EQ(CountedCallable::live, liveWithHolder);
    }
    // holder is a static member and outlives the test. Assigning an empty function destroys the
    // callable in it, together with its pointer to this Lua state, and brings live to 0.
    binder::holder = boost::function<void(int32_t, const char*)>();
    EXPECT_EQ(CountedCallable::live, 0);
}

} // namespace
