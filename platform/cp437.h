// Code page 437, the PC's character set, and Unicode.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

// The glyph a PC showed for the byte (0x00 blank, 0x01 smiley, 0xC9 double
// corner, 0xFF no-break space).
char32_t cp437unicode(uint8_t b);
// The byte 80h..FFh that shows the code point; 7-bit code points are their
// own byte; -1 when code page 437 has no such character.
int unicodecp437(char32_t u);
// The cells' bytes as UTF-8 text.
void appendutf8(std::string& out, char32_t u);

}  // namespace platform
