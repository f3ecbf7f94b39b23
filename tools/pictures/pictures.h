#pragma once
// The picture generator's makers: each writes a group of the game's
// pictures through an output that records every file written.
#include "tools/pictures/canvas.h"

#include <string>
#include <vector>

namespace pic {

class Output {
  public:
    explicit Output(std::string dir) : dir_(std::move(dir)) {}
    // Writes the canvas as the PNG file name (relative to the folder).
    void save(const std::string& name, const Canvas& canvas);
    bool ok() const { return ok_; }
    const std::vector<std::string>& written() const { return written_; }

  private:
    std::string dir_;
    bool ok_ = true;
    std::vector<std::string> written_;
};

void makeShips(Output& out);     // the ship pictures and their shot pictures
void makeSprites(Output& out);   // particles, effects, items, enemy bullets
void makeEnemies(Output& out);   // enemies and bosses
void makeUiBasic(Output& out);   // the basic UI picture
void makeScreens(Output& out);   // title, ship backgrounds, dialogue box
void makePortraits(Output& out); // the pilots' and the NPC's portraits
void makeStages(Output& out);    // backgrounds, stage titles, between-stage pictures

} // namespace pic
