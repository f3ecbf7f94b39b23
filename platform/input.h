#pragma once
// The input devices: the stand-in for the original platform's input layer
// (an input object that enumerates and creates devices; devices with a
// cooperative level, a data format, axis properties, acquisition and
// immediate state reads), over SDL2.
//
// Devices: the system keyboard (256 bytes indexed by key code, see
// platform/input_keys.h, bit 0x80 set while down), the system mouse (motion
// and wheel since the last read, four buttons) and game controllers (the
// joysticks SDL finds; axes scaled to the range and dead zone set on them,
// 32 buttons).
//
// What is read comes from an input source. The default source is SDL:
// - keys: SDL's keyboard state, plus every key that went down since the last
//   read (a tap shorter than a frame still reads as down once);
// - mouse: the desktop cursor (SDL_GetGlobalMouseState) for motion, buttons
//   and position, the wheel events of the program's window for the wheel;
// - game controllers: SDL joysticks, with events allowed in the background.
// SDL only gets keyboard events that the window system sends to the
// program's window: keys are read while the window has the focus (and from
// events sent to the window itself), and SDL lets all keys go up when the
// focus goes. The mouse and the game controllers are read whatever has the
// focus.
//
// Test seam: setInputSource puts another source in place (see
// platform/scripted_input.h), which feeds key, mouse and controller states
// frame by frame without a window and can make reads and acquisitions fail.
#include "platform/window.h"

#include <cstdint>

namespace plat {

// Results; negative values are failures.
using DiResult = int32_t;
enum : DiResult {
    DI_OK = 0,
    DI_NOEFFECT = 1, // nothing to do (already acquired, nothing to poll)
    DIERR_GENERIC = -1,
    DIERR_INVALIDPARAM = -2,
    DIERR_NOTACQUIRED = -3, // read before acquiring (or after losing) the device
    DIERR_INPUTLOST = -4,   // the device was lost; acquire it again
    DIERR_DEVICENOTREG = -5,
    DIERR_OLDVERSION = -6,
    DIERR_OTHERAPPHASPRIO = -7, // the device cannot be acquired now
};
inline bool diSucceeded(DiResult r) { return r >= 0; }

constexpr uint32_t DIRECTINPUT_VERSION = 0x0800;

// Cooperative levels.
enum : uint32_t {
    DISCL_EXCLUSIVE = 0x01,
    DISCL_NONEXCLUSIVE = 0x02,
    DISCL_FOREGROUND = 0x04,
    DISCL_BACKGROUND = 0x08,
};

// A device instance identifier.
struct DiGuid {
    uint32_t value = 0;
    bool operator==(const DiGuid& o) const { return value == o.value; }
    bool operator!=(const DiGuid& o) const { return value != o.value; }
};
extern const DiGuid GUID_SysKeyboard;
extern const DiGuid GUID_SysMouse;

enum class DiDeviceClass { Keyboard, Pointer, GameController };

struct DiDeviceInstance {
    DiGuid guid;
    DiDeviceClass deviceClass = DiDeviceClass::GameController;
    const char* name = "";
};

// The data formats a device can be set to; a read asks for exactly the size
// of its format's record.
enum class DiDataFormat { None, Keyboard, Mouse, Joystick };

// The standard mouse record: motion and wheel since the last read (the
// wheel in steps of 120 per notch, away from the user positive), buttons
// with bit 0x80 set while down (0 left, 1 right, 2 middle, 3 first side).
struct DiMouseState {
    int32_t lX = 0;
    int32_t lY = 0;
    int32_t lZ = 0;
    uint8_t rgbButtons[4] = {0, 0, 0, 0};
};

// The standard joystick record with 32 buttons.
struct DiJoyState {
    int32_t lX = 0;
    int32_t lY = 0;
    int32_t lZ = 0;
    int32_t lRx = 0;
    int32_t lRy = 0;
    int32_t lRz = 0;
    int32_t rglSlider[2] = {0, 0};
    uint32_t rgdwPOV[4] = {0, 0, 0, 0}; // not reported
    uint8_t rgbButtons[32] = {};
};

// Axes of a game controller, for the range and dead zone properties.
enum class DiAxis { X, Y, Z, Rx, Ry, Rz };
constexpr int kDiAxes = 6;

class DiDevice {
public:
    DiResult setCooperativeLevel(HWND hwnd, uint32_t flags);
    DiResult setDataFormat(DiDataFormat format);
    // Game controllers only: the range the axis reports (default 0 to
    // 65535) and its dead zone (default 0) in ten-thousandths of the travel
    // from the centre to either end; within it the axis reports the centre,
    // and the travel beyond it is spread over the whole half range.
    DiResult setRange(DiAxis axis, int32_t min, int32_t max);
    DiResult setDeadZone(DiAxis axis, int32_t deadZone);
    DiResult acquire();
    DiResult unacquire();
    DiResult poll();
    // Reads the device's state into a record of its data format's size. A
    // device that was lost reports DIERR_INPUTLOST once and then
    // DIERR_NOTACQUIRED until it is acquired again.
    DiResult getDeviceState(uint32_t size, void* data);
    // Unacquires and frees the device.
    void release();

    DiDeviceClass deviceClass() const { return class_; }
    bool acquired() const { return acquired_; }

private:
    friend class DirectInput;
    DiDevice(DiDeviceClass cls, DiGuid guid) : class_(cls), guid_(guid) {}
    ~DiDevice() = default;
    DiDevice(const DiDevice&) = delete;
    DiDevice& operator=(const DiDevice&) = delete;

    DiDeviceClass class_;
    DiGuid guid_;
    HWND hwnd_ = nullptr;
    uint32_t cooperativeFlags_ = 0;
    DiDataFormat format_ = DiDataFormat::None;
    bool acquired_ = false;
    struct AxisProperty {
        int32_t min = 0;
        int32_t max = 65535;
        int32_t deadZone = 0;
    } axes_[kDiAxes];
};

// Return true to go on enumerating, false to stop.
using DiEnumCallback = bool (*)(const DiDeviceInstance& instance, void* context);

class DirectInput {
public:
    DiResult createDevice(const DiGuid& guid, DiDevice** device);
    // Calls fn for every attached device of the class, in order.
    DiResult enumDevices(DiDeviceClass deviceClass, DiEnumCallback fn, void* context);
    // Frees the object; its devices are released on their own.
    void release();

private:
    friend DiResult directInput8Create(uint32_t version, DirectInput** out);
    DirectInput() = default;
    ~DirectInput() = default;
    DirectInput(const DirectInput&) = delete;
    DirectInput& operator=(const DirectInput&) = delete;
};

// Devices made and not yet released (for tests).
int32_t diLiveDevices();

// Makes the input object; the version must be DIRECTINPUT_VERSION.
DiResult directInput8Create(uint32_t version, DirectInput** out);

// The system cursor in desktop coordinates, and a point converted to a
// window's client coordinates.
void getCursorPos(int32_t& x, int32_t& y);
void screenToClient(HWND hwnd, int32_t& x, int32_t& y);

// ------------------------------------------------------------------ sources
// What the devices read. A read that returns false fails: the device is lost
// until it is acquired again, and acquiring succeeds only while the source
// says the device is available.
class InputSource {
public:
    virtual ~InputSource() = default;
    // Called when a device of the class is created (first use).
    virtual void open(DiDeviceClass) {}
    virtual bool available(DiDeviceClass deviceClass, DiGuid guid) = 0;
    // 256 bytes by key code, bit 0x80 set while down.
    virtual bool readKeyboard(uint8_t keys[256]) = 0;
    // Motion and wheel since the last read; buttons 0x80 while down.
    virtual bool readMouse(DiMouseState& state) = 0;
    virtual void cursorPos(int32_t& x, int32_t& y) = 0;
    // Attached game controllers: their identifiers, in order.
    virtual int32_t joystickCount() = 0;
    virtual DiGuid joystickGuid(int32_t index) = 0;
    virtual bool openJoystick(DiGuid guid) = 0;
    virtual void closeJoystick(DiGuid guid) = 0;
    virtual void pollJoystick(DiGuid) {}
    // Raw axes from -32768 to 32767 in DiAxis order; buttons 0x80 while down.
    virtual bool readJoystick(DiGuid guid, int16_t axes[kDiAxes], uint8_t buttons[32]) = 0;
};

// The source in use (SDL unless a test has set another); null restores SDL.
InputSource& inputSource();
void setInputSource(InputSource* source);

// A raw axis value (-32768 to 32767) scaled to a range with a dead zone in
// ten-thousandths of the half range around the centre.
int32_t scaleAxis(int16_t raw, int32_t min, int32_t max, int32_t deadZone);

} // namespace plat
