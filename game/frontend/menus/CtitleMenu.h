#pragma once
// The title screen's menu: start, a second item, quit. Its pictures fade with
// the transitions, and every opening and closing step is passed on to the
// title screen, which fades its own pictures along.
#include "game/world/ui/IstgMenu.h"

class CtitleMenu : public IstgMenu {
public:
    CtitleMenu();
    ~CtitleMenu() override;

    bool draw() override;
    void onOpening(float p) override;
    void onClosing(float p) override;
    void onOpened() override {}
    void onClosed() override;
    void onSelectionChanged() override {}

    Csprite* items[3] = {};
    float itemAlpha = 0.0f;

private:
    void setItemAlpha(float alpha);
};
