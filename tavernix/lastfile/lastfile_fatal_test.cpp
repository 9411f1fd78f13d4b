/*
 * Runs the readers of the callers' files against absent, empty and incomplete input and checks how
 * the program ends. A reader goes in as a function pointer; its fatal end arrives as a thrown
 * programend, so the test can go on to read the exit file the reader left. The message and code in
 * that file are compared at fixed offsets, and the debug trace is searched for the reason.
 */
#include <algorithm>

#include "common/programrun.h"
#include "tavernix/lastfile/lastfile.h"
#include "tavernix/lastfile/lastfile_testkit.h"

namespace {

using readerkit::pad;

class MissingCallerFile : public readerkit::readertest {
 protected:
  // Run the reader, which must end with fatal error 1; returns the exit file.
  std::string runfatal(void (*reader)(dorparmrecord&)) {
    EXPECT_THROW(reader(dorparm), programend);
    // The digit before the dot follows the task, so this works only while the task is 1; a test
    // with another task reads its own exit file.
    return readerkit::readfile(dir() / "txexit1.$$1");
  }
  static void expectfatal1(const std::string& exitfile, const std::string& message) {
    // ASSERT, not EXPECT: substr throws when its start lies beyond the end of a short or missing
    // file.
    ASSERT_EQ(exitfile.size(), 1592u);
    // The length is given since the literal would otherwise end at its zero byte; the word is 1,
    // low byte first.
    EXPECT_EQ(exitfile.substr(1476, 2), std::string("\x01\x00", 2));
    EXPECT_EQ(exitfile.substr(1478, 60), pad(message, 60));
    EXPECT_EQ(exitfile.substr(0, 40), pad("Writing to screen", 40));
  }
  bool debugged(const std::string& line) const {
    const std::vector<std::string> lines = debuglines();
    return std::find(lines.begin(), lines.end(), "    " + line) != lines.end();
  }
};

TEST_F(MissingCallerFile, EachReaderTakesFatalOneForAMissingOrEmptyFile) {
  const struct {
    void (*reader)(dorparmrecord&);
    const char* file;
    const char* trace;  // Maximus alone says why
  } rows[] = {
      {readmaxuser, "lastus01.bbs", "Max"},
      {readopususer, "lastus01.dat", nullptr},
      {readexitinfo, "exitinfo.bbs", nullptr},
  };
  for (const auto& r : rows) {
    const std::string name = std::string("BBS\\") + r.file;
    expectfatal1(runfatal(r.reader), "Cant Find " + name);
    if (r.trace) {
      EXPECT_TRUE(debugged(name + " doesn't exist!"));
    }
    EXPECT_FALSE(debugged(name + " has zero length!"));

    put(r.file, "");
    expectfatal1(runfatal(r.reader), "Cant Find " + name);
    if (r.trace) {
      EXPECT_TRUE(debugged(name + " has zero length!"));
    }
    EXPECT_TRUE(debugged("Fatal Error  1 => Cant Find " + name));
    std::filesystem::remove(dir() / "bbs" / r.file);
  }
}

TEST_F(MissingCallerFile, RemoteAccessNeedsDorinfoToo) {
  put("exitinfo.bbs", readerkit::record(480).counted(241, "Jane Doe").str());
  expectfatal1(runfatal(readexitinfo), "Cant Find BBS\\DORINFO1.DEF");
  // The caller was read before the port line was looked for.
  EXPECT_EQ(fieldtext(dorparm.firstname), pad("Jane", 36));
}

TEST_F(MissingCallerFile, SystemDirectoryIsTrimmedAndMayBeEmpty) {
  setfield(dorparm.tavernix.syspath, "");
  dorparm.tavernix.task = 3;
  // The lambda runs the reader before it gives the path, so the exit file exists when readfile
  // opens it.
  expectfatal1(readerkit::readfile([&] {
                 EXPECT_THROW(readopususer(dorparm), programend);
                 return dir() / "txexit3.$$1";
               }()),
               "Cant Find lastus03.dat");
  // Found in the current directory, the name in any case.
  std::ofstream(dir() / "LastUs03.Dat", std::ios::binary) << std::string(1083, '\0');
  // A NUL and a blank trim away to nothing, so this is the current directory again.
  setfield(dorparm.tavernix.syspath, std::string("\0 ", 2));
  readopususer(dorparm);
  EXPECT_EQ(dorparm.localcaller, -1);
}

}  // namespace
