#pragma once
#include <cstdint>

// A request to the application, run at the start of the next frame.
enum : int32_t {
    appRequestChangeState = 0, // param: the state id
    appRequestQuit = 1,
};

struct appRequest {
    int32_t kind = 0;
    int32_t param = 0;
};
