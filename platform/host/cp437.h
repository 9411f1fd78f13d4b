// Code page 437, the PC's character set, and Unicode.
#pragma once
#include <cstddef>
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

// A caller's UTF-8 read as CP437, across reads: a sequence split between two
// reads is completed by the next.
struct utf8reader {
  char32_t code = 0;
  int need = 0;    // continuation bytes still to come
  int length = 0;  // bytes of the sequence, to refuse overlong forms
};
// Append the CP437 bytes of the UTF-8 input to out: 7-bit bytes as they are,
// a character code page 437 lacks, an invalid sequence or a stray byte as
// "?"; a sequence cut short by a new lead or 7-bit byte is dropped. Every
// byte appended is owed to a byte of this input, so a call never gives more
// bytes than it was given, however the sequences fall across calls.
void utf8cp437(utf8reader& r, const uint8_t* in, std::size_t n, std::string& out);

}  // namespace platform
