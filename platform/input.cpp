/*
 * Gives keyboard, mouse and controller state through DirectInput-style objects, with SDL
 * underneath. DirectInput creates a DiDevice, which needs a data format and then acquire() before
 * getDeviceState() can read it. Reads go through inputSource(), which is the SDL source unless
 * another has been set. Key presses and wheel turns arrive as events between reads, and the SDL
 * source holds them until the next read takes them. A failed read drops the acquisition, so the
 * caller must acquire again.
 */
#include "platform/input.h"

#include "platform/input_keys.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace plat {

const DiGuid GUID_SysKeyboard{1};
const DiGuid GUID_SysMouse{2};

namespace {

// A controller's guid is this base plus its SDL instance id, which keeps it clear of the
// keyboard's 1 and the mouse's 2. Instance 3 becomes 0x103.
constexpr uint32_t kJoystickGuidBase = 0x100;
// Raised by createDevice and lowered by DiDevice::release.
int32_t g_liveDevices = 0;

// ------------------------------------------------------------------ SDL source
class SdlInput : public InputSource {
public:
    void open(DiDeviceClass cls) override {
        // Registers once however many devices are opened; a second registration would count each
        // wheel turn twice.
        if (!observing_) {
            addSdlEventObserver(&SdlInput::observe, this);
            observing_ = true;
        }
        if (cls == DiDeviceClass::GameController)
            initJoysticks();
    }

    bool available(DiDeviceClass cls, DiGuid guid) override {
        if (cls != DiDeviceClass::GameController)
            return true;
        // A controller must have been opened here and still be plugged in.
        auto it = joysticks_.find(guid.value);
        return it != joysticks_.end() && SDL_JoystickGetAttached(it->second) == SDL_TRUE;
    }

    bool readKeyboard(uint8_t keys[256]) override {
        std::memset(keys, 0, 256);
        int n = 0;
        const Uint8* state = SDL_GetKeyboardState(&n);
        n = std::min(n, static_cast<int>(SDL_NUM_SCANCODES));
        for (int sc = 0; sc < n; ++sc) {
            // A key pressed and released between two reads is no longer down in SDL's state, so
            // tapped_ makes it show as down for one read.
            if ((state && state[sc]) || tapped_[sc]) {
                const uint8_t key = diKeyFromScancode(sc);
                if (key)
                    keys[key] = 0x80;
            }
        }
        // Taps are shared by all keyboard devices: the first to read takes them.
        std::memset(tapped_, 0, sizeof tapped_);
        return true;
    }

    bool readMouse(DiMouseState& s) override {
        int x = 0, y = 0;
        const Uint32 buttons = SDL_GetGlobalMouseState(&x, &y);
        // The first read has no earlier position to compare with and reports no movement. After
        // that, going from x 100 to 130 gives 30.
        s.lX = havePos_ ? x - lastX_ : 0;
        s.lY = havePos_ ? y - lastY_ : 0;
        lastX_ = x;
        lastY_ = y;
        havePos_ = true;
        // The wheel total is handed over once and starts again from zero.
        s.lZ = wheel_;
        wheel_ = 0;
        s.rgbButtons[0] = (buttons & SDL_BUTTON_LMASK) ? 0x80 : 0;
        s.rgbButtons[1] = (buttons & SDL_BUTTON_RMASK) ? 0x80 : 0;
        s.rgbButtons[2] = (buttons & SDL_BUTTON_MMASK) ? 0x80 : 0;
        s.rgbButtons[3] = (buttons & SDL_BUTTON_X1MASK) ? 0x80 : 0;
        return true;
    }

    void cursorPos(int32_t& x, int32_t& y) override {
        int gx = 0, gy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        x = gx;
        y = gy;
    }

    int32_t joystickCount() override {
        if (!joystickUp_)
            return 0;
        // SDL returns a negative number on failure, which counts as no controllers.
        return std::max(SDL_NumJoysticks(), 0);
    }

    DiGuid joystickGuid(int32_t index) override {
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        // Guid 0 marks a controller SDL cannot identify; enumDevices skips it.
        return id < 0 ? DiGuid{0} : DiGuid{kJoystickGuidBase + static_cast<uint32_t>(id)};
    }

    bool openJoystick(DiGuid guid) override {
        if (joysticks_.count(guid.value))
            return true;
        // SDL's indices shift as controllers come and go, so the guid is looked up afresh instead
        // of keeping an index.
        for (int32_t i = 0; i < joystickCount(); ++i) {
            if (joystickGuid(i) != guid)
                continue;
            SDL_Joystick* j = SDL_JoystickOpen(i);
            if (!j)
                return false;
            joysticks_[guid.value] = j;
            return true;
        }
        return false;
    }

    void closeJoystick(DiGuid guid) override {
        auto it = joysticks_.find(guid.value);
        if (it == joysticks_.end())
            return;
        SDL_JoystickClose(it->second);
        joysticks_.erase(it);
    }

    // SDL updates every open controller at once, so the guid is not needed.
    void pollJoystick(DiGuid) override {
        if (joystickUp_)
            SDL_JoystickUpdate();
    }

    bool readJoystick(DiGuid guid, int16_t axes[kDiAxes], uint8_t buttons[32]) override {
        auto it = joysticks_.find(guid.value);
        if (it == joysticks_.end() || SDL_JoystickGetAttached(it->second) != SDL_TRUE)
            return false;
        SDL_Joystick* j = it->second;
        // Axes and buttons the controller lacks read as 0, so both arrays are completely filled
        // whenever this returns true.
        const int nAxes = std::min(SDL_JoystickNumAxes(j), kDiAxes);
        for (int i = 0; i < kDiAxes; ++i)
            axes[i] = i < nAxes ? SDL_JoystickGetAxis(j, i) : 0;
        const int nButtons = std::min(SDL_JoystickNumButtons(j), 32);
        for (int i = 0; i < 32; ++i)
            buttons[i] = (i < nButtons && SDL_JoystickGetButton(j, i)) ? 0x80 : 0;
        return true;
    }

private:
    void initJoysticks() {
        if (joystickUp_)
            return;
        // The controller is read whether or not the window has the focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // If this fails the flag stays false, and the next open for a controller tries again.
        joystickUp_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    }

    // SDL events reach a static function, so the object comes back through the context given in
    // open().
    static void observe(const SDL_Event& ev, void* context) {
        auto* self = static_cast<SdlInput*>(context);
        if (ev.type == SDL_KEYDOWN) {
            const int sc = ev.key.keysym.scancode;
            if (sc >= 0 && sc < SDL_NUM_SCANCODES)
                self->tapped_[sc] = 1;
        } else if (ev.type == SDL_MOUSEWHEEL) {
            int32_t y = ev.wheel.y;
            if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                y = -y;
            // Turns add up between reads: two steps up give 240, and two steps down then bring it
            // back to 0.
            self->wheel_ += y * 120;
        }
    }

    bool observing_ = false;
    bool joystickUp_ = false;
    uint8_t tapped_[SDL_NUM_SCANCODES] = {};
    int32_t wheel_ = 0;
    bool havePos_ = false;
    int32_t lastX_ = 0;
    int32_t lastY_ = 0;
    std::map<uint32_t, SDL_Joystick*> joysticks_;
};

// Null means the SDL source. The pointer is never deleted here, so its owner must clear it before
// the source goes away.
InputSource* g_source = nullptr;

// getDeviceState accepts only exactly this size, which keeps its copies within the caller's
// buffer.
size_t formatSize(DiDataFormat f) {
    switch (f) {
    case DiDataFormat::Keyboard:
        return 256;
    case DiDataFormat::Mouse:
        return sizeof(DiMouseState);
    case DiDataFormat::Joystick:
        return sizeof(DiJoyState);
    case DiDataFormat::None:
        break;
    }
    return 0;
}

// getDeviceState writes by class but checks the size by format, so the two must agree or it could
// write past the buffer.
bool formatFits(DiDeviceClass cls, DiDataFormat f) {
    switch (cls) {
    case DiDeviceClass::Keyboard:
        return f == DiDataFormat::Keyboard;
    case DiDeviceClass::Pointer:
        return f == DiDataFormat::Mouse;
    case DiDeviceClass::GameController:
        return f == DiDataFormat::Joystick;
    }
    return false;
}

} // namespace

// The choice is made at each call, so a new source takes effect at once, even for devices already
// created.
InputSource& inputSource() {
    static SdlInput sdl;
    return g_source ? *g_source : sdl;
}

void setInputSource(InputSource* source) { g_source = source; }

int32_t scaleAxis(int16_t raw, int32_t min, int32_t max, int32_t deadZone) {
    // The negative side reaches one step further than the positive, so separate divisors make both
    // ends come out at exactly -1 and 1.
    const double f = raw < 0 ? raw / 32768.0 : raw / 32767.0;
    const double dz = std::clamp(deadZone, 0, 10000) / 10000.0;
    const double a = std::fabs(f);
    double g = 0.0;
    // A full dead zone leaves the axis centred and also avoids a division by zero.
    if (a > dz && dz < 1.0)
        g = (a - dz) / (1.0 - dz);
    if (f < 0)
        g = -g;
    // Converted before adding, since the sum or difference of two large int32_t values could
    // overflow.
    const double centre = (static_cast<double>(min) + static_cast<double>(max)) / 2.0;
    const double half = (static_cast<double>(max) - static_cast<double>(min)) / 2.0;
    return static_cast<int32_t>(std::lround(centre + g * half));
}

// ------------------------------------------------------------------ devices
DiResult DiDevice::setCooperativeLevel(HWND hwnd, uint32_t flags) {
    const bool exclusive = flags & DISCL_EXCLUSIVE, shared = flags & DISCL_NONEXCLUSIVE;
    const bool foreground = flags & DISCL_FOREGROUND, background = flags & DISCL_BACKGROUND;
    // Exactly one flag of each pair must be set; both or neither is refused.
    if (exclusive == shared || foreground == background || !isWindow(hwnd))
        return DIERR_INVALIDPARAM;
    hwnd_ = hwnd;
    cooperativeFlags_ = flags;
    return DI_OK;
}

DiResult DiDevice::setDataFormat(DiDataFormat format) {
    // The format is fixed while acquired; call unacquire() first to change it.
    if (acquired_)
        return DIERR_GENERIC;
    if (!formatFits(class_, format))
        return DIERR_INVALIDPARAM;
    format_ = format;
    return DI_OK;
}

DiResult DiDevice::setRange(DiAxis axis, int32_t min, int32_t max) {
    if (class_ != DiDeviceClass::GameController || min >= max)
        return DIERR_INVALIDPARAM;
    axes_[static_cast<int>(axis)].min = min;
    axes_[static_cast<int>(axis)].max = max;
    return DI_OK;
}

DiResult DiDevice::setDeadZone(DiAxis axis, int32_t deadZone) {
    // The dead zone is in ten-thousandths of the travel from the centre, so 2000 ignores the inner
    // fifth.
    if (class_ != DiDeviceClass::GameController || deadZone < 0 || deadZone > 10000)
        return DIERR_INVALIDPARAM;
    axes_[static_cast<int>(axis)].deadZone = deadZone;
    return DI_OK;
}

DiResult DiDevice::acquire() {
    if (format_ == DiDataFormat::None)
        return DIERR_INVALIDPARAM;
    if (acquired_)
        return DI_NOEFFECT;
    // With the SDL source, an unplugged controller is refused here, so callers can retry until it
    // succeeds.
    if (!inputSource().available(class_, guid_))
        return DIERR_OTHERAPPHASPRIO;
    acquired_ = true;
    return DI_OK;
}

DiResult DiDevice::unacquire() {
    if (!acquired_)
        return DI_NOEFFECT;
    acquired_ = false;
    return DI_OK;
}

DiResult DiDevice::poll() {
    if (!acquired_)
        return DIERR_NOTACQUIRED;
    // Only controllers need polling; the others are read directly in getDeviceState.
    if (class_ != DiDeviceClass::GameController)
        return DI_NOEFFECT;
    inputSource().pollJoystick(guid_);
    return DI_OK;
}

DiResult DiDevice::getDeviceState(uint32_t size, void* data) {
    if (!data || size != formatSize(format_))
        return DIERR_INVALIDPARAM;
    if (!acquired_)
        return DIERR_NOTACQUIRED;
    InputSource& src = inputSource();
    bool ok = false;
    switch (class_) {
    case DiDeviceClass::Keyboard:
        ok = src.readKeyboard(static_cast<uint8_t*>(data));
        break;
    case DiDeviceClass::Pointer: {
        // Read into a local first, so a failed read leaves the caller's data untouched.
        DiMouseState s;
        ok = src.readMouse(s);
        if (ok)
            std::memcpy(data, &s, sizeof s);
        break;
    }
    case DiDeviceClass::GameController: {
        int16_t raw[kDiAxes] = {};
        DiJoyState s;
        ok = src.readJoystick(guid_, raw, s.rgbButtons);
        if (ok) {
            // Raw axis i goes to field i and uses the settings in axes_[i], which setRange and
            // setDeadZone index by DiAxis. The three orders must stay the same.
            int32_t* out[kDiAxes] = {&s.lX, &s.lY, &s.lZ, &s.lRx, &s.lRy, &s.lRz};
            for (int i = 0; i < kDiAxes; ++i)
                *out[i] = scaleAxis(raw[i], axes_[i].min, axes_[i].max, axes_[i].deadZone);
            std::memcpy(data, &s, sizeof s);
        }
        break;
    }
    }
    // Later reads return DIERR_NOTACQUIRED until acquire() succeeds.
    if (!ok) {
        acquired_ = false;
        return DIERR_INPUTLOST;
    }
    return DI_OK;
}

// Deletes the object, so the pointer must not be used afterwards. A controller's handle is closed
// first.
void DiDevice::release() {
    unacquire();
    if (class_ == DiDeviceClass::GameController)
        inputSource().closeJoystick(guid_);
    --g_liveDevices;
    delete this;
}

int32_t diLiveDevices() { return g_liveDevices; }

// ------------------------------------------------------------------ input object
DiResult directInput8Create(uint32_t version, DirectInput** out) {
    if (!out)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (version != DIRECTINPUT_VERSION)
        return DIERR_OLDVERSION;
    *out = new DirectInput();
    return DI_OK;
}

DiResult DirectInput::createDevice(const DiGuid& guid, DiDevice** device) {
    if (!device)
        return DIERR_INVALIDPARAM;
    *device = nullptr;
    InputSource& src = inputSource();
    DiDeviceClass cls;
    if (guid == GUID_SysKeyboard) {
        cls = DiDeviceClass::Keyboard;
    } else if (guid == GUID_SysMouse) {
        cls = DiDeviceClass::Pointer;
    } else {
        // The joystick system must be up before openJoystick, which otherwise finds no
        // controllers.
        src.open(DiDeviceClass::GameController);
        if (!src.openJoystick(guid))
            return DIERR_DEVICENOTREG;
        cls = DiDeviceClass::GameController;
    }
    // For the keyboard and mouse this is the first open, which starts the collection of taps and
    // wheel turns. For a controller it is a harmless repeat.
    src.open(cls);
    *device = new DiDevice(cls, guid);
    ++g_liveDevices;
    return DI_OK;
}

DiResult DirectInput::enumDevices(DiDeviceClass deviceClass, DiEnumCallback fn, void* context) {
    if (!fn)
        return DIERR_INVALIDPARAM;
    switch (deviceClass) {
    case DiDeviceClass::Keyboard:
        fn(DiDeviceInstance{GUID_SysKeyboard, deviceClass, "Keyboard"}, context);
        return DI_OK;
    case DiDeviceClass::Pointer:
        fn(DiDeviceInstance{GUID_SysMouse, deviceClass, "Mouse"}, context);
        return DI_OK;
    case DiDeviceClass::GameController:
        break;
    }
    InputSource& src = inputSource();
    // Opened here so that controllers can be listed before any device is created.
    src.open(DiDeviceClass::GameController);
    const int32_t n = src.joystickCount();
    for (int32_t i = 0; i < n; ++i) {
        const DiGuid g = src.joystickGuid(i);
        if (g.value == 0)
            continue;
        // A false return from the callback ends the list early, and the result is still DI_OK.
        if (!fn(DiDeviceInstance{g, deviceClass, "Game controller"}, context))
            break;
    }
    return DI_OK;
}

void DirectInput::release() { delete this; }

// ------------------------------------------------------------------ cursor
void getCursorPos(int32_t& x, int32_t& y) { inputSource().cursorPos(x, y); }

void screenToClient(HWND hwnd, int32_t& x, int32_t& y) {
    // For an invalid window the point is left in screen coordinates.
    if (!isWindow(hwnd))
        return;
    int wx = 0, wy = 0;
    if (SDL_Window* w = sdlWindow(hwnd)) {
        SDL_GetWindowPosition(w, &wx, &wy);
    } else {
        int ww = 0, wh = 0;
        windowRect(hwnd, wx, wy, ww, wh);
    }
    // With the window at 200, 100, the screen point 250, 130 becomes 50, 30. Points left of or
    // above the window come out negative.
    x -= wx;
    y -= wy;
}

} // namespace plat
