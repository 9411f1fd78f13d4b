// The games file as the configuration program reads and rewrites it: every
// record at once, the file opened and closed around each access.
#pragma once
#include <string>
#include <vector>

#include "common/gamrecord.h"

// Every record in file order; a trailing partial record that counts (147
// bytes or more) reads as far as the file goes, zero beyond. A missing file
// has none.
std::vector<gamrecord> readgames(const std::string& name);
// The file made to hold exactly these records: written whole to a new file
// that then takes the old one's place, so a failure leaves the old file as
// it was. A new file is readable by the owner only (it holds the door
// passwords); one replaced keeps its mode. Raises a fault when it cannot be
// written.
void writegames(const std::string& name, const std::vector<gamrecord>& games);
// The same for the records' bytes as they stand.
void writegamesbytes(const std::string& name, const std::string& bytes);
// The file created with no records when it is missing.
void creategamesifmissing(const std::string& name);

// The record a new games file starts with: the way back to the BBS, with
// privilege 0 and no password whatever was edited before.
gamrecord returntobbs();
// A missing file made with that one record.
void makenewgames(const std::string& name);
