/*
 * Tells a record's layout from the file size and a length byte, then reads fields at the offsets
 * that layout gives. maxlayoutof comes first; cutmaxtexts then clears, in place, what follows the
 * NUL in a text, before a maxrecord reads the same bytes.
 */
#include "tavernix/lastfile/lastfile_maxlayout.h"

#include <algorithm>

#include "common/fields.h"
#include "common/helpers.h"
#include "tavernix/lastfile/lastfile_common.h"

maxlayout maxlayoutof(long filesize, const std::vector<uint8_t>& rec) {
  for (maxlayout l : {maxlayout::v2, maxlayout::v3, maxlayout::v3linux}) {
    const std::size_t size = kMaxSizes[static_cast<std::size_t>(l)];
    const std::size_t at = maxrec::recordlength.at[static_cast<std::size_t>(l)];
    // 460 / 20 and 468 / 20 both give 23, so the file size has to tell these apart. The bound on
    // at comes before the access because the record may be shorter.
    if (filesize == static_cast<long>(size) && at < rec.size() && rec[at] == size / 20) return l;
  }
  return maxlayout::v102;
}

void cutmaxtexts(std::vector<uint8_t>& rec, maxlayout layout) {
  if (layout == maxlayout::v102) return;
  for (const maxfield* f :
       {&maxrec::name, &maxrec::city, &maxrec::voicephone, &maxrec::password, &maxrec::dataphone}) {
    const std::size_t at = f->at[static_cast<std::size_t>(layout)];
    if (at == kMaxAbsent || at + f->width > rec.size()) continue;
    const auto begin = rec.begin() + static_cast<std::ptrdiff_t>(at);
    const auto end = begin + static_cast<std::ptrdiff_t>(f->width);
    // A text that fills its field has no NUL: find returns end and nothing is cleared.
    std::fill(std::find(begin, end, 0), end, 0);
  }
}

const uint8_t* maxrecord::at(const maxfield& f) const {
  return p + f.at[static_cast<std::size_t>(layout)];
}

int16_t maxrecord::i16(const maxfield& f) const { return has(f) ? geti16(at(f)) : 0; }

uint16_t maxrecord::u16(const maxfield& f) const { return has(f) ? getu16(at(f)) : 0; }

int32_t maxrecord::i32(const maxfield& f) const { return has(f) ? geti32(at(f)) : 0; }

std::string maxrecord::text(const maxfield& f) const {
  if (!has(f)) return std::string();
  return trimtext(std::string_view(reinterpret_cast<const char*>(at(f)), f.width));
}
