// The exit-record report: every field of a session record read back from an
// exit file, one labelled line after another. Pure text building; the program
// decides where it goes. Lines end with LF.
#pragma once
#include <string>
#include <string_view>

#include "common/dorparm.h"

// The file name from the command tail: leading blanks off, a-z upper-cased,
// then blanks off both ends.
std::string reportname(std::string_view commandtail);

// Clear screen (on a terminal only), the first line when one is given, and
// the banner line.
std::string reportstart(bool terminal, std::string_view firstline = {});

// The first line for a file whose size is not an exit record's.
std::string reportsizenote(std::string_view name, long size);

// The report of the record. With colour, each item is preceded by the ANSI
// sequence of its foreground colour (the background is never touched) and the
// default foreground is restored at the end; without, plain text with no
// escape bytes. Text fields come out as CP437 bytes: a NUL as a blank (as the
// PC screen showed it), other control bytes as ".", so nothing in a file can
// drive the terminal.
std::string exitreport(const dorparmrecord& d, bool colour);

// The lines for a name that finds no file.
std::string reportmissing(std::string_view name);
// The lines for a file that is there but cannot be read.
std::string reportunreadable(std::string_view name, std::string_view reason);

// CP437 bytes 80h..FFh as their UTF-8 forms (7-bit bytes unchanged), for a
// terminal that shows UTF-8.
std::string cp437utf8(std::string_view bytes);
// For a terminal that does not show UTF-8: bytes 80h..9Fh are its C1 control
// codes there (9Bh starts a sequence as ESC [ does), so they print as ".";
// every other byte is unchanged.
std::string c1dots(std::string_view bytes);
