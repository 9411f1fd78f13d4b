// The parameter files of the current directory: the list to choose from, the
// default file, loading, and saving under a name.
#pragma once
#include <string>
#include <vector>

#include "common/prmrecord.h"

constexpr const char* kPrmPattern = "*.prm";
constexpr const char* kDefaultPrmName = "tavernix.prm";
constexpr std::size_t kListNameWidth = 12;

// The "*.prm" plain files here, sorted by name ignoring case.
std::vector<std::string> prmfilenames();
// A name as the list shows it: padded to 12, or cut to 11 and "~" when longer.
std::string listentry(const std::string& name);
// Write the default record as a new tavernix.prm.
void createdefaultprm();

enum class loadresult { loaded, empty, badversion, unreadable };
// Read record 1 of the file into prm; reason says why it could not be read.
loadresult loadprm(const std::string& name, prmrecord& prm, std::string& reason);

// Save the record as record 1 of the file; a longer file keeps its bytes
// after the record. The old file stays whole when this fails: "" on
// success, else the reason.
std::string saveprm(const std::string& name, const prmrecord& prm);
