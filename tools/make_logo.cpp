// Writes the game's logo movie: make_logo <file> (the build puts it beside
// the executable as "logo.swf", where the logo state reads it).
#include "tools/logoMovie.h"

#include <cstdio>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_logo <file>\n";
        return 2;
    }
    const std::vector<uint8_t> bytes = logoMovie::build();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::cerr << "make_logo: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
