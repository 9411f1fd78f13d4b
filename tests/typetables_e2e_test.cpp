// The BBS-type and door-type tables of the README and of tavercfg(1): the
// labels are those of tavercfg's lists, both documents give the same rows,
// and every door type writes the drop files its row names, as a one-shot
// hand-off shows.
#include <gtest/gtest.h>

#include <cctype>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/typetexts.h"
#include "tests/e2e_support.h"

namespace {

namespace p = e2e::prm;
namespace g = e2e::gam;

struct typerow {
  std::string label;  // blanks collapsed
  std::set<std::string> files;
};
using typetable = std::map<int, typerow>;

std::string collapse(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The file names of a cell ("DORINFO<task>.DEF" and "DORINFO\fItask\fP.DEF"
// both as DORINFOtask.DEF); "none" gives none, and a word that is no file
// name (lines, and, else) is skipped, as is a remark in parentheses.
std::set<std::string> filesof(const std::string& cell) {
  // Markup first: \fB, \fI, \fP, \fR, backquotes, angle brackets, remarks.
  std::string plain;
  for (std::size_t i = 0; i < cell.size(); ++i) {
    const char c = cell[i];
    if (c == '\\' && i + 2 < cell.size() && cell[i + 1] == 'f' &&
        std::string_view("BIPR").find(cell[i + 2]) != std::string_view::npos) {
      i += 2;
    } else if (c == '`' || c == '<' || c == '>') {
      continue;
    } else if (c == '(' && cell.find(')', i) != std::string::npos) {
      i = cell.find(')', i);
    } else {
      plain += c;
    }
  }
  const auto alpha = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  const auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  std::set<std::string> out;
  for (std::size_t i = 0; i < plain.size();) {
    if (!alpha(plain[i])) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < plain.size() && alnum(plain[end])) ++end;
    // A three-letter extension belongs to the name.
    if (end + 3 < plain.size() && plain[end] == '.' && alpha(plain[end + 1]) &&
        alpha(plain[end + 2]) && alpha(plain[end + 3]))
      end += 4;
    const std::string w = plain.substr(i, end - i);
    if (w == "USERS" || w == "USERFILE" || w.find('.') != std::string::npos) out.insert(w);
    i = end;
  }
  return out;
}

// The README's table under the header that starts with `first`.
typetable readmetable(const std::string& first) {
  std::istringstream in(e2e::readfile(e2e::sourcedir() + "/README.md"));
  typetable t;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    const std::string row = collapse(line);
    if (row.rfind("| " + first + " |", 0) == 0) {
      inside = true;
      continue;
    }
    if (!inside) continue;
    if (row.rfind("|", 0) != 0) break;
    std::vector<std::string> cells;
    std::stringstream cs(row.substr(1));
    for (std::string c; std::getline(cs, c, '|');) cells.push_back(collapse(c.substr(1)));
    if (cells.size() < 3 || cells[0].find_first_not_of("0123456789") != std::string::npos) continue;
    std::string label = cells[1];
    if (label.size() >= 2 && label.front() == '`') label = label.substr(1, label.size() - 2);
    t[std::stoi(cells[0])] = {label, filesof(cells[2])};
  }
  return t;
}

// tavercfg(1)'s tbl table in the section of that title.
typetable manualtable(const std::string& section) {
  std::istringstream in(e2e::readfile(e2e::sourcedir() + "/docs/man/tavercfg.1"));
  typetable t;
  bool insection = false, inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(".SH ", 0) == 0) insection = line == ".SH " + section;
    if (!insection) continue;
    if (line == ".TS") inside = true;
    if (line == ".TE") inside = false;
    if (!inside || line.empty() || line[0] < '0' || line[0] > '9') continue;
    std::vector<std::string> cells;
    std::stringstream cs(line);
    for (std::string c; std::getline(cs, c, '\t');) cells.push_back(c);
    if (cells.size() < 3) continue;
    t[std::stoi(cells[0])] = {collapse(cells[1]), filesof(cells[2])};
  }
  return t;
}

std::string describe(const typetable& t) {
  std::string out;
  for (const auto& [code, row] : t) {
    out += std::to_string(code) + " '" + row.label + "' ";
    for (const std::string& f : row.files) out += f + " ";
    out += "\n";
  }
  return out;
}

TEST(TypeTables, LabelsAreTavercfgsAndBothDocumentsAgree) {
  const typetable bbsreadme = readmetable("BBS type"), bbsman = manualtable("BBS TYPES");
  const typetable doorreadme = readmetable("door type"), doorman = manualtable("DOOR TYPES");
  ASSERT_EQ(bbsreadme.size(), std::size(kBbsTypeTexts)) << describe(bbsreadme);
  ASSERT_EQ(doorreadme.size(), std::size(kDoorTypeTexts)) << describe(doorreadme);
  for (const bbstypetext& b : kBbsTypeTexts) {
    SCOPED_TRACE("BBS type " + std::to_string(b.code));
    ASSERT_EQ(bbsreadme.count(b.code), 1u);
    EXPECT_EQ(bbsreadme.at(b.code).label, collapse(b.listtext));
  }
  for (const doortypetext& d : kDoorTypeTexts) {
    SCOPED_TRACE("door type " + std::to_string(d.code));
    ASSERT_EQ(doorreadme.count(d.code), 1u);
    EXPECT_EQ(doorreadme.at(d.code).label, collapse(d.listtext));
  }
  EXPECT_EQ(describe(bbsman), describe(bbsreadme));
  EXPECT_EQ(describe(doorman), describe(doorreadme));
}

// An Opus caller on node 1 handed to a door of each type: the door's
// directory holds exactly the files of the type's row.
TEST(TypeTables, EachDoorTypeWritesTheDropFilesOfItsRow) {
  const typetable doors = readmetable("door type");
  ASSERT_FALSE(doors.empty());
  for (const auto& [code, row] : doors) {
    SCOPED_TRACE("door type " + std::to_string(code) + " " + row.label);
    e2e::scratchdir dir;
    e2e::image prm = e2e::nodeprm();
    prm.i16(p::bbstype, 1).i32(p::mintime, 0);
    dir.write("node.prm", prm.bytes);
    dir.write("lastus01.dat", e2e::opuscaller().bytes);
    dir.write("node.gam",
              e2e::gamesfile({e2e::door("A", "The door", code).text(g::path, 60, "DOORS\\")}));
    dir.mkdir("doors");
    e2e::runoptions o;
    o.cwd = dir.path();
    o.args = {"/Pnode.prm", "/SA"};
    o.faketime = "1991-12-31 23:30:00";
    const e2e::runresult r = e2e::run("tavernix", o);
    ASSERT_TRUE(e2e::endednormally(r)) << r.err;
    ASSERT_EQ(e2e::exitfiles(dir.path()), std::vector<std::string>{"txexit1.A"}) << r.out;
    std::set<std::string> want;
    for (std::string f : row.files) {
      if (const auto n = f.find("DORINFOn"); n != std::string::npos) f.replace(n + 7, 1, "1");
      want.insert(f);
    }
    const std::vector<std::string> got = e2e::listdir(dir.file("doors"));
    EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), want);
  }
}

}  // namespace
