// The load of a BulletML file: screening, the library's read, the numbers it
// could not read, the check, the pruning and the bounds, in that order.
#include "game/world/bullets/patterns/bulletPatternLoader.h"

#include "game/world/bullets/patterns/bulletPatternCheck.h"
#include "game/world/bullets/patterns/bulletPatternText.h"

// The library's parser header must come before its TinyXML parser's.
#include <bulletmlparser.h>
// (keep)
#include <bulletmlerror.h>
#include <bulletmlparser-tinyxml.h>

#include <exception>
#include <utility>

bulletPatternLoad loadBulletPattern(int32_t id, const char* file) {
    bulletPatternLoad out;
    auto pattern = std::make_unique<bulletPattern>(id, file ? file : "");
    if (!screenBulletMLFile(pattern->file.c_str(), out.problem))
        return out;
    BulletMLParser* parser = nullptr;
    bool built = false;
    {
        unreadNumbers numbers;
        try {
            parser = new BulletMLParserTinyXML(pattern->file.c_str());
            parser->build();
            built = true;
        } catch (const std::exception& e) {
            out.problem = e.what();
        } catch (...) {
            out.problem = "unknown error";
        }
        // Also after a read that threw: the parser is deleted only once
        // every number in it is its own.
        if (parser && !numbers.takeBack(*parser) && built) {
            out.problem = "a number cannot be read";
            built = false;
        }
    }
    if (built && !checkBulletMLPattern(*parser, out.problem))
        built = false;
    if (!built) {
        delete parser;
        return out;
    }
    pruneBulletMLPattern(*parser);
    boundBulletMLNumbers(*parser);
    pattern->parser = parser;
    out.pattern = std::move(pattern);
    out.problem.clear();
    return out;
}
