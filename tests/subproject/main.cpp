// Links the engine layer from an outer build and uses it: headers through the
// project's include root, code from the engine and platform layers.
#include "engine/fs.h"
#include "engine/textNumber.h"
#include "platform/picture.h"

#include <cstdio>

int main() {
    const bool ok = textToInt("42") == 42 && !plat::isPng("DDS ", 4) && fsEntryCount(0) == 0;
    std::puts(ok ? "subproject build works" : "subproject build is broken");
    return ok ? 0 : 1;
}
