#pragma once
// The ship-select screen's menu: one row per ship type (icon, badge and
// line, each in a selected and a normal version). It tells the screen when
// the selection moves, so that the screen cross-fades to that ship, and when
// its closing has completed.
#include "game/world/ui/IstgMenu.h"

class CselectMenu : public IstgMenu {
public:
    CselectMenu();
    ~CselectMenu() override;

    bool draw() override;
    void onOpening(float p) override;
    void onClosing(float p) override;
    void onOpened() override;
    void onClosed() override;
    void onSelectionChanged() override;

    // Index: the ship type.
    Csprite* iconSelected[3] = {};
    Csprite* iconNormal[3] = {};
    Csprite* badgeSelected[3] = {};
    Csprite* badgeNormal[3] = {};
    Csprite* lineSelected[3] = {};
    Csprite* lineNormal[3] = {};

private:
    void setAllAlpha(int32_t alpha);
};
