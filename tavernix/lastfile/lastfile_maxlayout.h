// The Maximus LastUser record in each layout Maximus has written: one row per
// field with its offset in every layout, and which layout a file holds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// The layouts, in the order of the offset columns below.
enum class maxlayout { v102, v2, v3, v3linux };
constexpr std::size_t kMaxLayouts = 4;

// Where the field sits in each layout; kMaxAbsent where a layout lacks it.
constexpr std::size_t kMaxAbsent = std::numeric_limits<std::size_t>::max();
struct maxfield {
  std::size_t width;  // bytes (texts: the whole field)
  std::size_t at[kMaxLayouts];
};

namespace maxrec {
constexpr std::size_t no = kMaxAbsent;
// clang-format off
// Offsets in 1.02, 2.x, 3.x as built for DOS, OS/2 and Windows (packed), and
// 3.x as built for Linux and UNIX (natural alignment).
//                            width   1.02   2.x   3.x Linux
constexpr maxfield name         {36,  {  0,    0,    0,    0}};
constexpr maxfield city         {36,  { 36,   36,   36,   36}};
constexpr maxfield voicephone   {15,  { no,   93,   93,   93}};
constexpr maxfield minutesleft  { 2,  {110,  110,  110,  110}};  // signed
constexpr maxfield password     {16,  {112,  112,  112,  112}};
constexpr maxfield calls        { 2,  {128,  128,  128,  128}};
constexpr maxfield help         { 1,  {130,  130,  130,  130}};  // above 3: regular or novice
constexpr maxfield tabs         { 1,  {132,   no,   no,   no}};
constexpr maxfield video        { 1,  { no,  133,  133,  134}};  // 0 TTY, 1 ANSI, 2 AVATAR
constexpr maxfield bits         { 1,  { no,  135,  135,  136}};  // 40h MD5 password, 80h RIP
constexpr maxfield flags        { 1,  {138,   no,   no,   no}};  // 80h form feed, 20h ANSI, 4 AVATAR
constexpr maxfield privilege    { 2,  {140,  140,  140,  142}};  // signed, -2 Twit .. 10 Sysop
constexpr maxfield lastcalltext {19,  {142,   no,   no,   no}};  // "date time"
constexpr maxfield dataphone    {19,  { no,   no,  142,  144}};
constexpr maxfield recordlength { 1,  {161,  161,  161,  163}};  // record size / 20
constexpr maxfield timeused     { 2,  {162,  162,  162,  164}};  // minutes today
constexpr maxfield rate         { 2,  {164,  164,  164,  166}};  // bit/s, 0 local
constexpr maxfield uploads      { 2,  {166,   no,   no,   no}};  // signed
constexpr maxfield downloads    { 2,  {168,   no,   no,   no}};  // signed
constexpr maxfield width        { 1,  {174,  174,  174,  176}};
constexpr maxfield length       { 1,  {175,  175,  175,  177}};
constexpr maxfield lastcall     { 4,  { no,  192,  192,  194}};  // DOS date, DOS time
constexpr maxfield uploadkb     { 4,  { no,   no,  202,  208}};
constexpr maxfield downloadkb   { 4,  { no,   no,  206,  212}};
constexpr maxfield level        { 2,  { no,   no,  404,  412}};  // 3.x privilege, 0-100
// clang-format on
}  // namespace maxrec

// The file size Maximus writes for each layout (it writes one record).
constexpr std::size_t kMaxSizes[kMaxLayouts] = {180, 240, 460, 468};
constexpr std::size_t kMaxLongest = 468;

constexpr uint8_t kMaxFlagFormfeed = 0x80, kMaxFlagAnsi = 0x20, kMaxFlagAvatar = 0x04;  // 1.02
constexpr uint8_t kMaxVideoAnsi = 1, kMaxVideoAvatar = 2;                               // else TTY
constexpr uint8_t kMaxBitMd5Password = 0x40;

// The layout of a record read from a file of this size: 2.x or 3.x when the
// size and the record-length byte both say so, else 1.02.
maxlayout maxlayoutof(long filesize, const std::vector<uint8_t>& rec);

// 2.x and 3.x end their texts with a NUL: clear what follows it, so the
// text routines see only the text.
void cutmaxtexts(std::vector<uint8_t>& rec, maxlayout layout);

// A record read through its layout (kMaxLongest bytes at p); an absent field
// reads as zero.
struct maxrecord {
  const uint8_t* p;
  maxlayout layout;

  bool has(const maxfield& f) const { return f.at[static_cast<std::size_t>(layout)] != kMaxAbsent; }
  const uint8_t* at(const maxfield& f) const;  // only for a field the layout has
  uint8_t u8(const maxfield& f) const { return has(f) ? *at(f) : 0; }
  int16_t i16(const maxfield& f) const;
  uint16_t u16(const maxfield& f) const;
  int32_t i32(const maxfield& f) const;
  std::string text(const maxfield& f) const;  // trimmed of blanks and NULs
};
