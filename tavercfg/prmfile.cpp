/*
 * Lists, loads and saves parameter files, each holding one fixed-length record at its start.
 * Loading reports its outcome as a loadresult and hands the record over only after the version
 * matches. Saving and the default file share one helper that turns the record into bytes.
 */
#include "tavercfg/prmfile.h"

#include <algorithm>

#include "common/helpers.h"
#include "common/recordfile.h"
#include "platform/host/dosdir.h"
#include "platform/host/dosfile.h"
#include "platform/host/fault.h"

namespace {

constexpr char kCutMark = '~';

// The buffer starts as zeros, so a byte that store does not write is still defined in the file.
std::string record(const prmrecord& prm) {
  std::string bytes(kPrmLength, '\0');
  prm.store(reinterpret_cast<uint8_t*>(bytes.data()));
  return bytes;
}

}  // namespace

std::vector<std::string> prmfilenames() {
  // Plain files only: a pipe or device of that name would never read as one.
  const int attr = platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrArchive;
  std::vector<std::string> names;
  for (const platform::findentry& e : platform::dosfind(kPrmPattern, attr))
    if ((e.attr & platform::kAttrSystem) == 0) names.push_back(e.name);
  // Names equal but for case fall back to byte order, so the result is fixed: "A.prm" comes before
  // "a.prm".
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string ua = uppertext(a), ub = uppertext(b);
    return ua != ub ? ua < ub : a < b;
  });
  return names;
}

// For display only: two long names can be cut to the same entry, so open files by their full name.
std::string listentry(const std::string& name) {
  if (name.size() <= kListNameWidth) return name + std::string(kListNameWidth - name.size(), ' ');
  return name.substr(0, kListNameWidth - 1) + kCutMark;
}

void createdefaultprm() {
  const std::string bytes = record(defaultprm());
  writerecord(kDefaultPrmName, kPrmLength, 1, reinterpret_cast<const uint8_t*>(bytes.data()));
}

loadresult loadprm(const std::string& name, prmrecord& prm, std::string& reason) {
  uint8_t buf[kPrmLength];
  try {
    if (!readrecord(name, kPrmLength, 1, buf)) {
      reason = "not found";
      return loadresult::unreadable;
    }
  } catch (const platform::fault& f) {
    reason = f.what;
    return loadresult::unreadable;
  }
  // Tested before the version, so a file of zero bytes is reported as empty, not as badversion.
  if (filesize(name) == 0) return loadresult::empty;
  // Loaded into a local record first, which leaves the caller's prm untouched on a wrong version.
  prmrecord loaded;
  loaded.load(buf);
  if (loaded.version != kPrmVersion) return loadresult::badversion;
  prm = loaded;
  return loadresult::loaded;
}

std::string saveprm(const std::string& name, const prmrecord& prm) {
  std::string bytes = record(prm);
  std::string old;
  try {
    // A file 10 bytes longer than the record keeps those 10; a shorter one grows to full length.
    if (platform::readwholefile(name, old) && old.size() > kPrmLength)
      bytes += old.substr(kPrmLength);
    platform::dosreplacefile(name, bytes);
  } catch (const platform::fault& f) {
    return f.what;
  }
  return std::string();
}
