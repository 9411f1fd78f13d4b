#include "tavernix/loadparams.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "common/helpers.h"
#include "common/prmrecord.h"
#include "common/recordfile.h"
#include "platform/host/dosfile.h"
#include "platform/host/fault.h"
#include "tavernix/fatal.h"
#include "tavernix/output.h"
#include "tavernix/session.h"

namespace {

// Records read at once while the option list is built.
constexpr long kRecordsPerRead = 256;
// A games file up to this size is kept as read, for the record picked later.
constexpr long kGamesKept = 256 * 1024;

// The games file as read at the start, and how it stood then.
struct keptgames {
  std::string name, bytes;
  platform::filestate state;
};
keptgames& kept() {
  static keptgames k;
  return k;
}

}  // namespace

void loadparamfile(const std::string& name, int32_t size) {
  setarea("Reading .PRM File");
  prmrecord buffer;
  setfield(buffer.gamefile, "tavernix.gam");

  if ((size == kSizeUnknown ? filesize(name) : size) <= 0) fatal(8, "Parameter File NOT Found!");

  // A file shorter than a record fills only what it holds; the rest of the
  // buffer keeps its zero bytes (and the default games-file name).
  uint8_t image[kPrmLength];
  buffer.store(image);
  platform::dosfile f;
  if (!f.open(name, platform::filemode::read))
    TX_FAULT(platform::kFaultPermission, "cannot read " + name);
  f.readat(0, image, static_cast<long>(kPrmLength));
  f.close();
  buffer.load(image);

  if (buffer.version != kPrmVersion) fatal(5, "Parameter File Mismatch!");

  const std::string sysop = trimfield(buffer.sysopname);
  const std::size_t blank = sysop.find(' ');
  if (blank != std::string::npos) {
    setfield(dorparm.sysopfirst, sysop.substr(0, blank + 1));
    setfield(dorparm.sysoplast, sysop.substr(blank + 1));
  } else {
    setfield(dorparm.sysopfirst, sysop);
    setfield(dorparm.sysoplast, " ");
  }
  dorparm.tavernix = buffer;
}

optionlist loadgamesfile() {
  const std::string name = trimfield(dorparm.tavernix.gamefile);
  if (fileexists(name) == 0) fatal(7, "Cant Find .GAM file => " + name);
  screenwrite("  Reading Games Param File ...  " + name);

  platform::dosfile f;
  if (!f.open(name, platform::filemode::read))
    TX_FAULT(platform::kFaultPermission, "cannot read " + name);
  // A plain file's size was taken by the open.
  const platform::filestate& opened = f.openedstate();
  const long n = gamrecordcount(opened.size >= 0 ? static_cast<long>(opened.size) : f.size());
  keptgames& held = kept();
  held = keptgames{};
  const bool keep = opened.size >= 0 && opened.size <= kGamesKept;
  optionlist options;
  options.reserve(static_cast<std::size_t>(n));

  // Not cleared first: each read fills what it reports, the rest is cleared below.
  const std::unique_ptr<char[]> chunk(new char[kGamLength * kRecordsPerRead]);
  constexpr std::size_t kOptionLength = sizeof(gamrecord::option);
  for (long first = 1; first <= n; first += kRecordsPerRead) {
    const long count = std::min(kRecordsPerRead, n - first + 1);
    const long want = count * static_cast<long>(kGamLength);
    const long got = f.readat((first - 1) * static_cast<long>(kGamLength), chunk.get(), want);
    if (keep) held.bytes.append(chunk.get(), static_cast<std::size_t>(std::max(0L, got)));
    // A file cut short while it is read ends in NUL records.
    if (got < want) std::fill(chunk.get() + std::max(0L, got), chunk.get() + want, '\0');
    for (long k = 0; k < count; ++k) {
      // Only the option matters here; the chosen record is taken whole at the pick.
      const char* field = chunk.get() + k * static_cast<long>(kGamLength) + kGamOptionOffset;
      optionkey key;
      makeoptionkey(std::string_view(field, kOptionLength), key);
      options.push_back(key);
    }
  }
  if (keep && static_cast<long long>(held.bytes.size()) == opened.size) {
    held.name = name;
    held.state = opened;
  } else {
    held = keptgames{};
  }
  f.close();
  screenwrite("  => " + numtext(n) + " games\r\n");
  return options;
}

void readgamerecord(long i, gamrecord& rec) {
  const std::string name = trimfield(dorparm.tavernix.gamefile);
  uint8_t image[kGamLength];
  // The file as read at the start while nobody changed it since; else read
  // again (the sysop may have edited it meanwhile).
  const keptgames& k = kept();
  if (i >= 1 && !k.name.empty() && k.name == name && platform::unchangedsince(name, k.state)) {
    const std::size_t at = static_cast<std::size_t>(i - 1) * kGamLength;
    const std::size_t have = at < k.bytes.size() ? std::min(kGamLength, k.bytes.size() - at) : 0;
    std::memset(image, 0, sizeof image);
    if (have > 0) std::memcpy(image, k.bytes.data() + at, have);
    rec.load(image);
    return;
  }
  if (!readrecord(name, kGamLength, i, image))
    TX_FAULT(platform::kFaultFileNotFound, "games file " + name + " is gone");
  rec.load(image);
}
