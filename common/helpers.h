// The helper routines shared by all three programs.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

std::string trimtext(std::string_view s);  // blanks and NULs off both ends
// A byte trimtext takes off: only a blank and a NUL give a blank when 0x20
// is or-ed in.
inline bool trimmedbyte(char c) { return (c | ' ') == ' '; }
// The same, as the part of s it leaves (inline: it runs once per games record).
inline std::string_view trimview(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && trimmedbyte(s[b])) ++b;
  while (e > b && trimmedbyte(s[e - 1])) --e;
  return std::string_view(s.data() + b, e - b);
}
std::string uppertext(std::string_view s);  // a-z to A-Z; other bytes as they are
// The same for one byte.
inline char upperletter(char c) {
  return static_cast<unsigned char>(c - 'a') < 26 ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string inttext(int16_t v);  // "-5", "0", "38400"
// DOS gave a program one command tail; the shell has split it up: the
// arguments, each after one blank.
std::string commandtail(int argc, char** argv);
std::string longtext(int32_t v);
std::string twodigits(int v);  // "07", "12", "-5": a "0" before one digit
// The number the two decimal digits at s[at] and s[at + 1] make ("12-31" at 3
// gives 31); 0 when the text ends before them.
int digitpair(std::string_view s, std::size_t at);
// "MM-DD-YY" or "MM-DD-YYYY" -> day number, 1 Jan 1980 = 1; -32768 when invalid
// (also month 00, a text ending before the year is complete, and a result
// outside 16 bits). Two-digit years 00..79 are 2000..2079.
int16_t daynumber(std::string_view date);
// "HH:MM:SS" -> seconds since midnight; digits missing at the end count as 0.
int32_t timesecs(std::string_view time);
int16_t countmatch(std::string_view text, std::string_view pattern);
void replacechar(std::string& text, std::string_view from, std::string_view to);
void waitticks(int16_t n);  // n BIOS ticks (about 55 ms each)
void vidwrite(std::string_view text, int row, int col, int attr);

struct videoinfodata {
  int mode = 3, page = 0, regensize = 4000, rows = 25, cols = 80;
};
videoinfodata videoinfo();

void kbflush();
// A key in BIOS form (platform::keypoll) as ASCII code or -scan code; 0 for "".
int keycode(const std::string& key);
// ASCII code, or -scan code; Esc (27) at once when there is no local keyboard.
int readkey();

int16_t fileexists(const std::string& name);  // -1 found, 0 not
int32_t filesize(const std::string& name);    // -1 when not found; 2 GiB and over: 7FFFFFFFh

struct filedaterecord {
  int16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int16_t sizelow = 0, sizehigh = 0, attribute = 0;
};
void filedate(const std::string& name, filedaterecord& rec);
// The file's last write in seconds since the epoch (UTC); 0 when not found.
long long filestamp(const std::string& name);

// The value with one leading blank when not negative ("-" otherwise), as
// debug lines and some messages show numbers.
std::string numtext(long v);
