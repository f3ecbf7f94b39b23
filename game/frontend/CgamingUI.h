#pragma once
// The heads-up display of the gaming state. It frames the play field (drawn
// over the screen's middle, x 176 to 624) with the ship's background and
// portrait, shows score and combo as text, lives and bombs as rows of icons,
// the three weapon slots with their power gauges and the stage name. It owns
// the pause and continue menus, reads the pause, cancel and confirm keys and
// runs three sequences through world commands: the intro when play begins,
// the retry of a stage and the way back to the title. Its update result
// tells the world whether play may advance this frame.
#include "engine/Igx.h"
#include "game/world/CgameWorld.h"
#include "game/world/ui/IstgUI.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CcontinueMenu;
class CgamingMenu;
class Csprite;
class Ift;

class CgamingUI : public IstgUI {
public:
    // After the world's ship type is set and the UI textures are loaded.
    CgamingUI();
    ~CgamingUI() override;
    CgamingUI(const CgamingUI&) = delete;
    CgamingUI& operator=(const CgamingUI&) = delete;

    bool draw() override;
    bool update() override;
    bool isIntroRunning() override { return introRunning; }
    int32_t onEvent(int32_t event, uintptr_t a, int32_t b, int32_t c) override;
    // The pause menu for 0, the continue menu for any other value.
    IstgMenu* getMenu(int32_t which) override;

    Ift* font = nullptr;
    CgamingMenu* pauseMenu = nullptr;
    CcontinueMenu* continueMenu = nullptr;
    bool introRunning = true;
    bool toTitleRunning = false;
    bool retryRunning = false;
    int32_t shipType = 0;
    Csprite* bars = nullptr;
    Csprite* emblem = nullptr;
    Csprite* portrait = nullptr;
    Csprite* background = nullptr;
    Csprite* captions[6] = {};
    Csprite* valueFrame = nullptr;
    Csprite* lifeIcon = nullptr;
    Csprite* bombIcon = nullptr;
    Csprite* slotFrameSelected = nullptr;
    Csprite* slotFrameNormal = nullptr;
    Csprite* slotBaseSelected = nullptr;
    Csprite* slotBaseNormal = nullptr;
    Csprite* gauges[3] = {};
    Csprite* slotLabelSelected[3] = {};
    Csprite* slotLabelNormal[3] = {};
    gxTexture scoreTexture = 0;
    Csprite* scoreSprite = nullptr;
    char scoreText[12] = {};
    gxTexture comboTexture = 0;
    Csprite* comboSprite = nullptr;
    // "COMBO*" and any i32.
    char comboText[24] = {};
    // What each texture shows: a text is drawn again only when it changed.
    // Empty until the first draw, which no text equals, so a new texture
    // is always drawn.
    char scoreDrawn[sizeof scoreText] = {};
    char comboDrawn[sizeof comboText] = {};
    Csprite* stageName[2] = {}; // none while no stage name shows
    Csprite* digitSprite = nullptr; // the continue menu's, not owned
    int32_t lives = CgameWorld::livesPerGame;
    int32_t bombs = 3;
    int32_t weaponSlot = 0;
    std::vector<Csprite*> introSprites; // not owning
    int32_t introStep = 0;
    int32_t toTitleStep = 0;
    int32_t retryStep = 0;

private:
    // The branches of update.
    void playKeys();
    bool tail();
    void writeTexts();
    void drawText(gxTexture texture, const char* text, char* drawn, size_t room);
    void drawWeaponPanel();
    void deleteStageName();
};

// The heads-up display of the gaming state, handed to the world as its
// display factory when gaming is entered.
IstgUI* createGamingUI();
