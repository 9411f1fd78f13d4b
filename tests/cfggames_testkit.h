// The games records that the configuration program writes on its own, as
// images built from the record layout.
#pragma once
#include <string>

#include "tests/e2e_support.h"

namespace cfggames {

namespace gm = e2e::gam;

// The one record of a new games file: the way back to the BBS.
inline e2e::image wayback() {
  e2e::image g(gm::length);
  return g.text(gm::name, 30, "Return to BBS")
      .i16(gm::active, -1)
      .text(gm::offline, 60, "This Selection is Off-Line")
      .text(gm::option, 3, "BYE")
      .text(gm::path, 60, "\\")
      .i16(gm::doortype, 0)
      .i16(gm::fossil, 0)
      .i16(gm::maxtime, 60)
      .text(gm::comment, 60, "Have you sent a postcard to the authors ?")
      .text(gm::loading, 60, "Returning you to the BBS!..");  // privilege, password: zero
}

// "New Game" as Ins makes it, with the door type, privilege and password it
// takes from the game it is inserted before.
inline e2e::image newgame(int doortype, int privil, const std::string& password) {
  e2e::image g(gm::length);
  return g.text(gm::name, 30, "New Game")
      .i16(gm::active, -1)
      .text(gm::offline, 60, "This Selection is Off-Line")
      .text(gm::option, 3, "!!!")
      .text(gm::path, 60, "")
      .i16(gm::doortype, doortype)
      .i16(gm::fossil, 0)
      .i16(gm::maxtime, 60)
      .i16(gm::privil, privil)
      .text(gm::password, 10, password)
      .text(gm::comment, 60, "Have you sent your postcard ?")
      .text(gm::loading, 60, "Loading.. just a moment..");
}

}  // namespace cfggames
