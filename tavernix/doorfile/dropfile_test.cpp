// What all drop-file writers share: the dispatch table, where the files go,
// how they are created, and failures.
#include <cctype>
#include <cstring>
#include <map>

#include "platform/host/fault.h"
#include "platform/host/settings.h"
#include "platform/screen/screen.h"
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
    {13, "CALLINFO.BBS", 30}, {16, "DOOR.SYS", 52},   {18, "DOOR32.SYS", 11},
};

// A "Written" report in the log; USERINFO.TXT's begins in lower case.
bool isreport(const std::string& logline) {
  return logline.rfind("Written ", 0) == 0 || logline.rfind("written ", 0) == 0;
}

TEST(DoorKindTable, LabelsAndWriters) {
  const char* labels[19] = {"Exit",  "QBBS ", "GAP  ", "Milt ", "WWiV ", "Spit ", "PCB11",
                            "PCB12", "PCB14", "Wild1", "Wild2", "Forbs", "GTPow", "Gen D",
                            "Phnix", "RYBBS", "G'ric", "None ", "DR32 "};
  const doorwriter writers[19] = {nullptr,       writedorinfo,    writegapdoorsys, writeuserinfo,
                                  writechaintxt, writesfdoors,    writepcb118,     writepcb121,
                                  writepcb140,   writewildcat113, writewildcat20,  writeuserfile,
                                  writegtuser,   writegenesis,    nullptr,         nullptr,
                                  writedoorsys,  nullptr,         writedoor32};
  for (int k = 0; k < 19; ++k) {
    const doorkind* entry = doorkindfor(k);
    ASSERT_NE(entry, nullptr) << k;
    EXPECT_STREQ(entry->label, labels[k]) << k;
    EXPECT_EQ(entry->writer, writers[k]) << k;
  }
  for (int k : {-1, 19, 255, -32768, 32767}) EXPECT_EQ(doorkindfor(k), nullptr) << k;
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

// A drop file that cannot be written (its name is taken by a directory) is
// the error handler's business, with no report.
TEST_F(DropCommonTest, FailedWriteRaisesAFault) {
  for (const writerrow& w : kWriters) {
    SCOPED_TRACE(w.kind);
    const fs::path target = scratch / "doors" / w.file;
    fs::remove(target);
    fs::create_directories(target / "inside");
    try {
      doorkindfor(w.kind)->writer(dp);
      ADD_FAILURE() << "no fault";
    } catch (const platform::fault& f) {
      EXPECT_NE(f.code, 0);
    }
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    fs::remove_all(target);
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

// [dropfiles] names = lower and mode = 0640 change the names and the mode of
// every file every writer makes, and nothing else: bytes and reports stay.
TEST_F(DropCommonTest, LowerNamesAndModeChangeOnlyThose) {
  struct written {
    std::map<std::string, std::string> files;  // name -> bytes
    std::map<std::string, fs::perms> modes;
    std::vector<std::string> log;
  };
  const auto writeall = [&](int kind) {
    fs::remove_all(scratch / "doors");
    fs::create_directories(scratch / "doors");
    fs::remove(scratch / "drops.log");
    doorkindfor(kind)->writer(dp);
    written w;
    for (const auto& e : fs::directory_iterator(scratch / "doors")) {
      const std::string name = e.path().filename().string();
      w.files[name] = dropkit::readfile(e.path());
      w.modes[name] = e.status().permissions() & fs::perms::all;
    }
    w.log = loglines();
    return w;
  };
  const auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  for (int kind = 0; kind <= 18; ++kind) {
    if (doorkindfor(kind)->writer == nullptr) continue;
    SCOPED_TRACE(kind);
    platform::resetsettings();
    const written upper = writeall(kind);
    platform::setsettingsfortest(
        platform::parsesettings("[dropfiles]\nnames = lower\nmode = 0640\n", "t"));
    const written got = writeall(kind);
    ASSERT_EQ(got.files.size(), upper.files.size());
    for (const auto& [name, bytes] : upper.files) {
      ASSERT_EQ(got.files.count(lower(name)), 1u) << name;
      EXPECT_EQ(got.files.at(lower(name)), bytes) << name;
      EXPECT_EQ(got.modes.at(lower(name)), static_cast<fs::perms>(0640)) << name;
    }
    ASSERT_EQ(got.log.size(), upper.log.size());
    for (std::size_t i = 0; i < got.log.size(); ++i) {
      // Only the file name in the report changes case.
      EXPECT_EQ(lower(got.log[i]), lower(upper.log[i]));
      EXPECT_EQ(got.log[i].find("DOORS\\"), 8u) << got.log[i];
    }
  }
  // A file already there in upper case is still the one written, now 0640.
  dropkit::writefile(scratch / "doors" / "DOOR.SYS", "old");
  fs::permissions(scratch / "doors" / "DOOR.SYS", static_cast<fs::perms>(0600));
  writedoorsys(dp);
  EXPECT_FALSE(fs::exists(scratch / "doors" / "door.sys"));
  EXPECT_EQ(fs::status(scratch / "doors" / "DOOR.SYS").permissions() & fs::perms::all,
            static_cast<fs::perms>(0640));
  platform::resetsettings();
}

}  // namespace
