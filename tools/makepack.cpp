// Builds a resource pack from a list of file names.
//
//   makepack <pack> <list> <folder>
//
// The list holds one name a line (blank lines and lines starting with '#' are
// skipped); each name is read from the folder and stored under exactly that
// name, so a name with a doubled slash stays so in the pack.
#include "tools/packFormat.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: makepack <pack> <list> <folder>\n";
        return 2;
    }
    std::ifstream list(argv[2]);
    if (!list) {
        std::cerr << "makepack: cannot read " << argv[2] << "\n";
        return 1;
    }
    std::vector<packFormat::entry> entries;
    std::string line;
    while (std::getline(list, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (line.size() > 127) {
            std::cerr << "makepack: name longer than 127 bytes: " << line << "\n";
            return 1;
        }
        std::ifstream in(std::string(argv[3]) + "/" + line, std::ios::binary);
        if (!in) {
            std::cerr << "makepack: cannot read " << line << "\n";
            return 1;
        }
        std::ostringstream bytes;
        bytes << in.rdbuf();
        entries.push_back({line, bytes.str()});
    }
    const std::string pack = packFormat::build(entries);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(pack.data(), static_cast<std::streamsize>(pack.size()));
    if (!out) {
        std::cerr << "makepack: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
