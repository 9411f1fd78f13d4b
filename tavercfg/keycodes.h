// Key codes as every input routine returns them: the character code of an
// ordinary key, minus the scan code of an extended one.
#pragma once

constexpr int kKeyCtrlC = 3;
constexpr int kKeyBackspace = 8;
constexpr int kKeyTab = 9;
constexpr int kKeyCtrlEnter = 10;
constexpr int kKeyEnter = 13;
constexpr int kKeyEsc = 27;
constexpr int kKeyF1 = -59;
constexpr int kKeyHome = -71;
constexpr int kKeyUp = -72;
constexpr int kKeyPgUp = -73;
constexpr int kKeyLeft = -75;
constexpr int kKeyRight = -77;
constexpr int kKeyEnd = -79;
constexpr int kKeyDown = -80;
constexpr int kKeyPgDn = -81;
constexpr int kKeyIns = -82;
constexpr int kKeyDel = -83;
constexpr int kKeyAltC = -46;
constexpr int kKeyAltR = -19;
