// Feeds arbitrary bytes to the picture decoder; whatever it accepts must be
// a whole picture of the size it reports.
#include "platform/picture.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::Picture pic;
    std::string why;
    if (plat::decodePicture(data, size, 512, pic, &why)) {
        if (pic.width <= 0 || pic.height <= 0 || pic.width > 512 || pic.height > 512 ||
            pic.texels.size() != static_cast<size_t>(pic.width) * static_cast<size_t>(pic.height))
            abort();
    } else if (!pic.texels.empty() || why.empty()) {
        abort();
    }
    return 0;
}
