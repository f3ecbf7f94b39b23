#pragma once
// The two menus of the heads-up display, drawn over the play field: the pause
// menu (resume, retry, back to title) and the continue menu of a game over
// (continue, retry, back to title, with the number of continues left beside
// the first item). Both open by growing a dark band over the play field and
// a panel behind their captions, and shrink them away when they close.
#include "game/world/ui/IstgMenu.h"

// What the two menus share: band, panel, title and three items.
class CpanelMenu : public IstgMenu {
public:
    ~CpanelMenu() override;

    // Band and panel always (invisible while hidden), then the cursor and the
    // captions while the menu is visible.
    bool draw() override;
    void onOpening(float p) override { fade(p); }
    void onClosing(float p) override { fade(1.0f - p); }
    void onOpened() override;
    void onClosed() override;
    void onSelectionChanged() override {}

    Csprite* panel = nullptr;
    Csprite* band = nullptr;
    Csprite* title = nullptr;
    Csprite* item0 = nullptr;
    Csprite* item1 = nullptr; // retry
    Csprite* item2 = nullptr; // back to title
    Csprite* digit = nullptr; // the continue menu's only

protected:
    // The title at its place and the first item, by menu.
    struct layout {
        int32_t title[4];
        float titleX;
        int32_t item0[4];
        float item0X;
    };
    explicit CpanelMenu(const layout& l);

private:
    void fade(float q);
    float titleX_ = 0.0f;
    float item0X_ = 0.0f;
};

class CgamingMenu : public CpanelMenu {
public:
    CgamingMenu();
};

class CcontinueMenu : public CpanelMenu {
public:
    CcontinueMenu();
    // Stores the listener and hands it the digit sprite (continueDigit).
    void setListener(IstgUI* ui) override;
};
