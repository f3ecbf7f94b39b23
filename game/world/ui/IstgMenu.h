#pragma once
// A menu: a vertical list of three picture items with a highlight bar over
// the selected one. It opens and closes with a 21-step transition, moves its
// selection with Up and Down (wrapping), and tells its listener screen what
// happens to it. The world draws the heads-up display's two menus and opens
// the continue menu at game over. The shared behaviour is here, beside the
// world's interfaces (IstgMenu.cpp); the menus themselves live in the front
// end.
#include <cstdint>

class Csprite;
class IstgUI;

// What getState answers.
enum menuState : int32_t { menuShown = 0, menuHidden = 1, menuMoving = 2 };

class IstgMenu {
public:
    IstgMenu() = default;
    IstgMenu(const IstgMenu&) = delete;
    IstgMenu& operator=(const IstgMenu&) = delete;
    virtual ~IstgMenu();

    // One frame: the transition, or (when shown) the Up and Down keys.
    // False while hidden.
    virtual bool update();
    // The cursor; false while not visible.
    virtual bool draw();
    virtual void close();
    virtual void open();
    virtual void onOpening(float p) = 0;
    virtual void onClosing(float p) = 0;
    virtual void onOpened() = 0;
    virtual void onClosed() = 0;
    virtual void onSelectionChanged() = 0;
    virtual void setListener(IstgUI* ui) { listener = ui; }
    int32_t getState() const;

    IstgUI* listener = nullptr;
    int32_t selection = 0;
    int32_t itemCount = 0;
    int32_t itemSpacing = 0;
    int32_t firstItemY = 0;
    Csprite* cursor = nullptr; // owned
    float cursorAlpha = 0.0f;
    bool visible = false;
    bool closing = false;
    bool opening = false;
    float closeStep = 50.0f;
    float openStep = 50.0f;
    float clock = 0.0f;
};
