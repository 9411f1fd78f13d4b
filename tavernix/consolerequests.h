// What the sysop sends a node's caller from the console ("tavernix --send",
// "--time", or their keys while watching).
#pragma once
#include <string>

// Minutes the sysop gave (or took) added to the caller's time left; true
// when it changed.
bool takeconsoleminutes();
// The next message from the sysop, shown to the caller on a line of its
// own; true when one was shown.
bool showconsolemessage();
// A message from the sysop as the caller sees it, also inside a door.
std::string consolemessageline(const std::string& text);
