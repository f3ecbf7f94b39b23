#pragma once
// The graphics driver's handles for the device's objects, shared by its
// source files: a texture handle is the device's texture object itself.
#include "engine/Igx.h"
#include "platform/gpu.h"

namespace gxObjects {

inline plat::GpuTexture* tex(gxTexture t) { return reinterpret_cast<plat::GpuTexture*>(t); }
inline gxTexture handle(plat::GpuTexture* t) { return reinterpret_cast<gxTexture>(t); }

// Releases the object, if any, and forgets it.
template <class T>
void releaseObject(T*& o) {
    if (o) {
        o->release();
        o = nullptr;
    }
}

} // namespace gxObjects
