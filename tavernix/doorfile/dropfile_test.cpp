// What all drop-file writers share: the dispatch table, where the files go,
// how they are created, and failures.
#include <cstring>

#include "platform/fault.h"
#include "platform/screen.h"
#include "tavernix/doorfile/dropfile_testkit.h"

namespace {

namespace fs = dropkit::fs;
using DropCommonTest = dropkit::DropFileTest;

struct writerrow {
  int kind;
  const char* file;
  std::size_t lines;
};
// The kinds written by these writers, with the name of the file each makes.
const writerrow kWriters[] = {
    {1, "DORINFO3.DEF", 12},  {2, "DOOR.SYS", 31},    {3, "USERINFO.TXT", 5},
    {4, "CHAIN.TXT", 30},     {5, "SFDOORS.DAT", 32}, {9, "CALLINFO.BBS", 30},
    {10, "CALLINFO.BBS", 35}, {11, "USERFILE", 2},    {12, "GTUSER.BBS", 1},
    {13, "CALLINFO.BBS", 30}, {16, "DOOR.SYS", 52},
};

// A "Written" report in the log; USERINFO.TXT's begins in lower case.
bool isreport(const std::string& logline) {
  return logline.rfind("Written ", 0) == 0 || logline.rfind("written ", 0) == 0;
}

TEST(DoorKindTable, LabelsAndWriters) {
  const char* labels[18] = {"Exit",  "QBBS ", "GAP  ", "Milt ", "WWiV ", "Spit ",
                            "PCB11", "PCB12", "PCB14", "Wild1", "Wild2", "Forbs",
                            "GTPow", "Gen D", "Phnix", "RYBBS", "G'ric", "None "};
  const doorwriter writers[18] = {
      nullptr,     writedorinfo, writegapdoorsys, writeuserinfo,   writechaintxt,  writesfdoors,
      writepcb118, writepcb121,  writepcb140,     writewildcat113, writewildcat20, writeuserfile,
      writegtuser, writegenesis, nullptr,         nullptr,         writedoorsys,   nullptr};
  for (int k = 0; k < 18; ++k) {
    const doorkind* entry = doorkindfor(k);
    ASSERT_NE(entry, nullptr) << k;
    EXPECT_STREQ(entry->label, labels[k]) << k;
    EXPECT_EQ(entry->writer, writers[k]) << k;
  }
  for (int k : {-1, 18, 255, -32768, 32767}) EXPECT_EQ(doorkindfor(k), nullptr) << k;
}

// Each writer through the table: its file, its line count, CR LF throughout,
// owner-only, a longer older file replaced completely, the record untouched.
TEST_F(DropCommonTest, EveryWriterThroughTheTable) {
  for (const writerrow& w : kWriters) {
    SCOPED_TRACE(w.kind);
    const fs::path target = scratch / "doors" / w.file;
    dropkit::writefile(target, std::string(20000, 'Z'));

    uint8_t before[kDorparmLength], after[kDorparmLength];
    dp.store(before);
    doorkindfor(w.kind)->writer(dp);
    dp.store(after);
    EXPECT_EQ(std::memcmp(before, after, kDorparmLength), 0);

    const std::string bytes = dropkit::readfile(target);
    EXPECT_EQ(bytes.find('Z'), std::string::npos);
    EXPECT_EQ(dropkit::splitlines(bytes).size(), w.lines);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

    // A new file is the owner's only: it may hold the caller's password.
    fs::remove(target);
    doorkindfor(w.kind)->writer(dp);
    const fs::perms mode = fs::status(target).permissions() & fs::perms::all;
    EXPECT_EQ(mode & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    EXPECT_NE(mode & fs::perms::owner_read, fs::perms::none);
  }
}

TEST_F(DropCommonTest, EmptyDirectoryIsTheCurrentOne) {
  setfield(dp.game.path, "");
  writegapdoorsys(dp);
  EXPECT_EQ(dropkit::splitlines(dropkit::readfile(scratch / "DOOR.SYS")).size(), 31u);
  EXPECT_EQ(loglines(), std::vector<std::string>{"Written DOOR.SYS"});
}

TEST_F(DropCommonTest, DirectoryGluedToTheNameUnchanged) {
  setfield(dp.game.path, "  DOORS  ");
  writeuserfile(dp);
  EXPECT_EQ(dropkit::readfile(scratch / "DOORSUSERFILE"), "JOHN DOE\r\n2400\r\n");
  EXPECT_EQ(loglines(), std::vector<std::string>{"Written DOORSUSERFILE"});
}

TEST_F(DropCommonTest, DirectoryLookupIgnoresCase) {
  setfield(dp.game.path, "Doors\\");
  writechaintxt(dp);
  EXPECT_TRUE(fs::exists(scratch / "doors" / "CHAIN.TXT"));
  EXPECT_EQ(loglines(), std::vector<std::string>{"Written Doors\\CHAIN.TXT"});
}

// A missing directory is the error handler's business: a fault with a code,
// nothing written, no "Written" report.
TEST_F(DropCommonTest, MissingDirectoryRaisesAFault) {
  setfield(dp.game.path, "NOWHERE\\");
  for (const writerrow& w : kWriters) {
    SCOPED_TRACE(w.kind);
    try {
      doorkindfor(w.kind)->writer(dp);
      ADD_FAILURE() << "no fault";
    } catch (const platform::fault& f) {
      EXPECT_NE(f.code, 0);
    }
  }
  EXPECT_FALSE(fs::exists(scratch / "NOWHERE"));
  for (const std::string& line : loglines()) EXPECT_FALSE(isreport(line)) << line;
}

// A full disk: the drop file is a link to /dev/full, so creating it works and
// every write fails. The error handler's business again, with no report.
TEST_F(DropCommonTest, FullDiskRaisesAFault) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const writerrow& w : kWriters) {
    SCOPED_TRACE(w.kind);
    const fs::path target = scratch / "doors" / w.file;
    fs::remove(target);
    fs::create_symlink("/dev/full", target);
    try {
      doorkindfor(w.kind)->writer(dp);
      ADD_FAILURE() << "no fault";
    } catch (const platform::fault& f) {
      EXPECT_NE(f.code, 0);
    }
    fs::remove(target);
  }
  for (const std::string& line : loglines()) EXPECT_FALSE(isreport(line)) << line;
}

TEST_F(DropCommonTest, WrittenMessageOnTheLocalScreen) {
  platform::screenclear();
  writegtuser(dp);
  bool shown = false;
  for (int row = 1; row <= platform::screenrows(); ++row)
    if (platform::screenrowtext(row).find("Written DOORS\\GTUSER.BBS") != std::string::npos)
      shown = true;
  EXPECT_TRUE(shown);
}

}  // namespace
