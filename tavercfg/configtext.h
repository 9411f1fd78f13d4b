// The parameter and games files as INI-style text and back, for sysops who
// keep a node in version control or make nodes by script.
//
// One [prm] section, or one [door] section per games record in file order;
// "key = value" per field, named as in the records' field tables. Numbers are
// decimal. A text is its field without the trailing blanks, unquoted when it
// is plain, else in double quotes with \\, \" and \xNN for every byte outside
// printable ASCII. "key =" with nothing after it is a field of NUL bytes (never
// assigned); "key = """ is a blank one. Lines starting with ";" or "#" are
// comments, as is the rest of a line after a number or a quoted text. A key
// left out takes the value of a new record: defaultprm(), newgame(). Codes
// (bbstype, doortype, locked, ...) take only what the editor's lists offer.
#pragma once
#include <string>
#include <vector>

// The file's bytes as text. A name ending in .prm must hold the one 564-byte
// record, a name ending in .gam whole 293-byte records; any other name is
// taken by its size. False with the reason in error when it is neither.
bool configtext(const std::string& name, const std::string& bytes, std::string& text,
                std::string& error);

// The file's bytes from the text: [prm] makes a parameter file, [door]
// sections a games file, no section an empty games file. A name ending in
// .prm or .gam must get its own kind. False with "line N: ..." (where there
// is a line to name) in error.
bool configbytes(const std::string& name, const std::string& text, std::string& bytes,
                 std::string& error);

// "--export" and "--import": the command-line switches handled here.
bool configtextswitch(const std::string& arg);
// tavercfg --export FILE (the text on standard output) or --import TEXT FILE
// [--menus PRM] (FILE written as a new file moved into place, nothing written
// on any error; then, with --menus, the sample menu files of PRM, which is
// FILE itself or names FILE as its games file). Messages go to standard
// error. Returns the exit status: 0 done, 1 failed, 2 wrong arguments.
int configtextcommand(const std::vector<std::string>& args);
