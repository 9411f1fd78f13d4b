/*
 * Checks keytranslate() table by table, for function keys, plain characters and Alt keys, then the
 * keyboard calls without a terminal and the code page 437 conversions that plain characters go
 * through. The tests call the functions directly with ncurses codes, so curses need not be
 * started.
 */
#include <curses.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/host/cp437.h"
#include "platform/screen/keyboard.h"

using namespace platform;

namespace {

std::string ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

TEST(KeyTranslate, FunctionAndCursorKeys) {
  // bios is a std::string so that the leading NUL counts in the comparison; F(20) and the mouse
  // key have no scan code and give an empty string.
  struct keycase {
    int code;
    std::string bios;
  } cases[] = {
      {KEY_F(1), ext(59)},   {KEY_F(8), ext(66)},   {KEY_F(9), ext(67)},  {KEY_F(10), ext(68)},
      {KEY_F(11), ext(133)}, {KEY_F(12), ext(134)}, {KEY_UP, ext(72)},    {KEY_DOWN, ext(80)},
      {KEY_LEFT, ext(75)},   {KEY_RIGHT, ext(77)},  {KEY_PPAGE, ext(73)}, {KEY_NPAGE, ext(81)},
      {KEY_HOME, ext(71)},   {KEY_END, ext(79)},    {KEY_IC, ext(82)},    {KEY_DC, ext(83)},
      {KEY_BTAB, ext(15)},   {KEY_BACKSPACE, "\b"}, {KEY_ENTER, "\r"},    {KEY_F(20), ""},
      {KEY_MOUSE, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(keytranslate(c.code, true, false), c.bios) << c.code;
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(keytranslate(KEY_F(n), true, false), ext(58 + n));
}

TEST(KeyTranslate, CharacterKeys) {
  // 127 and 8 both give backspace, and characters beyond ASCII become their code page 437 byte,
  // such as E9h to 82h.
  struct keycase {
    int code;
    std::string bios;
  } cases[] = {
      {'a', "a"},       {'Z', "Z"},  {' ', " "}, {'\r', "\r"}, {'\n', "\n"},   {27, "\x1b"},
      {9, "\t"},        {127, "\b"}, {8, "\b"},  {3, "\x03"},  {0xE9, "\x82"},  // é
      {0xC7, "\x80"},                                                           // Ç
      {0xA0, "\xFF"},                                                           // no-break space
      {0x2554, "\xC9"},  // a double corner pasted in
      {0x20AC, ""},      // the euro sign is not in code page 437
      {0x1F600, ""},    {-1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(keytranslate(c.code, false, false), c.bios) << c.code;
}

TEST(KeyTranslate, AltKeysAfterEscape) {
  EXPECT_EQ(keytranslate('c', false, true), ext(46));
  EXPECT_EQ(keytranslate('C', false, true), ext(46));
  EXPECT_EQ(keytranslate('r', false, true), ext(19));
  EXPECT_EQ(keytranslate('q', false, true), ext(16));
  EXPECT_EQ(keytranslate('m', false, true), ext(50));
  EXPECT_EQ(keytranslate('1', false, true), ext(120));
  EXPECT_EQ(keytranslate('0', false, true), ext(129));
  // The empty result tells keypoll() to keep ESC and [ as two keys.
  EXPECT_EQ(keytranslate('[', false, true), "");
  EXPECT_EQ(keytranslate(0xE9, false, true), "");
}

// Without a started renderer there is no session, so the poll finds no key and the descriptor is
// -1; keyflush() need only return.
TEST(KeyTranslate, HeadlessHasNoKeyboard) {
  EXPECT_EQ(keypoll(), "");
  EXPECT_EQ(keyfd(), -1);
  keyflush();
}

TEST(Cp437, KnownGlyphs) {
  EXPECT_EQ(cp437unicode(0xC9), U'\u2554');
  EXPECT_EQ(cp437unicode(0xDB), U'\u2588');
  EXPECT_EQ(cp437unicode(0x01), U'\u263A');
  EXPECT_EQ(cp437unicode(0xFF), U'\u00A0');
  EXPECT_EQ(cp437unicode(0x7F), U'\u2302');
  EXPECT_EQ(cp437unicode(0xB0), U'\u2591');
  EXPECT_EQ(cp437unicode(0xE1), U'\u00DF');
  EXPECT_EQ(cp437unicode(0x00), U' ');
  EXPECT_EQ(cp437unicode('A'), U'A');
  // Every byte from 80h has its own code point, and the way back finds it.
  for (int b = 0x80; b <= 0xFF; ++b)
    EXPECT_EQ(unicodecp437(cp437unicode(static_cast<uint8_t>(b))), b) << b;
  std::string s;
  appendutf8(s, cp437unicode(0xC9));
  appendutf8(s, U'A');
  appendutf8(s, cp437unicode(0x82));
  // The literal is split so that the A is not read as another hex digit of \x94.
  EXPECT_EQ(s,
            "\xE2\x95\x94"
            "A"
            "\xC3\xA9");
}

}  // namespace
