#pragma once
// The engine settings record. A plain record starts with every number zero
// and an empty title; the device gives its own record the engine defaults.
#include <cstdint>
#include <string>

struct deviceConfig {
    int32_t osKind = 0;    // 0: the OS driver (CosWin32)
    int32_t gxKind = 0;    // 0: the graphics driver (CgxDX9)
    int32_t sndKind = 0;   // 0: the sound driver (CsndAudiere)
    int32_t inputKind = 0; // 0: the input driver (CinputDI)
    int32_t ftKind = 0;    // 0: the font driver (CftFreetype2)
    uint8_t fullScreen = 0;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    std::string title;
    int32_t fps = 0;
};
