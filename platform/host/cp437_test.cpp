#include "platform/host/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

std::string readutf8(utf8reader& r, const std::string& in) {
  std::string out;
  utf8cp437(r, reinterpret_cast<const uint8_t*>(in.data()), in.size(), out);
  return out;
}

TEST(Utf8Cp437, TurnsACallersUtf8IntoCp437) {
  const struct {
    std::string in, out;
  } rows[] = {
      {"caf\xC3\xA9\r", "caf\x82\r"},                            // é
      {"\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97", "\xC9\xCD\xBB"},  // box corner, line, corner
      {std::string("\0\x1b[0m\x7f", 6), std::string("\0\x1b[0m\x7f", 6)},  // 7-bit as it is
      {"\xE2\x82\xAC!", "?!"},  // euro: not in code page 437
      {"\xC3"
       "A\xE2\x95\xC3\xA9",
       "A\x82"},                       // cut short: dropped
      {"\x80\xBF", "??"},              // lone continuation bytes
      {"\xC0\xA9\xE0\x80\xA9", "??"},  // overlong forms
      {"\xED\xA0\x80", "?"},           // a surrogate
      {"\xF0\x9F\x98\x80", "?"},       // beyond the BMP
      {"\xFF\xFE", "??"},
  };
  for (const auto& row : rows) {
    utf8reader r;
    EXPECT_EQ(readutf8(r, row.in), row.out) << row.in;
  }
}

// However the bytes fall into reads, the same text comes out, and no read
// gives more bytes than it brought (the driver's ring has room for those).
TEST(Utf8Cp437, EverySplitGivesTheSameTextAndNoReadGivesMore) {
  const std::string texts[] = {
      "\xC3"
      "A",
      "a\xE2\x95\x94\xC3\xA9\xE2\x82\xAC\x80\xF0\x9F\x98\x80"
      "b",
      "\xE2\xE2\x95\xC3\xC3\xA9\xFF",
  };
  for (const std::string& text : texts) {
    utf8reader whole;
    const std::string want = readutf8(whole, text);
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      utf8reader r;
      const std::string first = readutf8(r, text.substr(0, cut));
      const std::string second = readutf8(r, text.substr(cut));
      EXPECT_LE(first.size(), cut) << text << " cut at " << cut;
      EXPECT_LE(second.size(), text.size() - cut) << text << " cut at " << cut;
      EXPECT_EQ(first + second, want) << text << " cut at " << cut;
    }
  }
}

TEST(Utf8Cp437, ASequenceSplitBetweenReadsIsCompleted) {
  utf8reader r;
  EXPECT_EQ(readutf8(r, "a\xE2\x95"), "a");
  EXPECT_EQ(readutf8(r,
                     "\x94"
                     "b"),
            "\xC9"
            "b");
}

}  // namespace
}  // namespace platform
