#include "platform/host/dosfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>

#include "platform/host/dosdir.h"
#include "platform/host/fault.h"
#include "platform/host/settings.h"
#include "platform/host/testscratch.h"

namespace platform {
namespace {

// A scratch tree entered as the current directory, with drives C: and D:
// mapped into it through a parsed settings text.
class dosfiletest : public ::testing::Test {
 protected:
  dosfiletest() : s(true) {
    s.mkdir("c/OPUS/Misc");
    s.mkdir("d/Games/door1");
    s.file("c/OPUS/Misc/TAVERNIX.GBS", "menu");
    s.file("d/Games/door1/DOOR.SYS", "x");
    // The tree must exist before the drives point into it. The two lines differ on purpose: a bare
    // "C" and a lower-case "d:" with a trailing slash have to work alike, and results on D: must
    // show no doubled slash.
    setsettingsfortest(
        parsesettings("[drives]\nC = " + s / "c" + "\nd: = " + s / "d" + "/\n", "test.ini"));
  }
  // The destructor body runs before the members are destroyed, so the drive mapping is gone before
  // s is.
  ~dosfiletest() override { resetsettings(); }

  // Folds failure into the text "(not found)", so that a table row can expect a failure the same
  // way as a host path.
  std::string resolved(const std::string& dos, bool forcreate = false) {
    std::string host;
    return resolvepath(dos, host, forcreate) ? host : "(not found)";
  }

  testscratch s;
};

// The rows ask for creation, where a missing last component is no error, so each failure comes
// from the drive or a directory. The text names the component that stopped the walk, not the whole
// path: existing directories in host spelling, the missing one as given.
TEST_F(dosfiletest, saysthehostpathandthereasonofapathnotfound) {
  const struct {
    std::string dos, why;
  } rows[] = {
      {"C:\\opus\\nodir\\x.dat", s / "c/OPUS/nodir" + ": No such file or directory"},
      {"C:\\opus\\misc\\tavernix.gbs\\x.dat", s / "c/OPUS/Misc/TAVERNIX.GBS" + ": Not a directory"},
      {"Q:\\x.dat", "drive Q: (not in [drives]): No such file or directory"},
  };
  for (const auto& r : rows) {
    std::string host, why;
    EXPECT_FALSE(resolvepath(r.dos, host, true, &why)) << r.dos;
    EXPECT_EQ(why, r.why);
  }
}

TEST_F(dosfiletest, translatespaths) {
  const std::string gbs = s / "c/OPUS/Misc/TAVERNIX.GBS";
  // s / gives a path starting with "/", so after the replacement this reads "Z:\..." and must lead
  // back to the very same file.
  std::string zform = "Z:" + gbs;
  std::replace(zform.begin(), zform.end(), '/', '\\');
  struct row {
    std::string dos;
    bool forcreate;
    std::string host;
  };
  // The last row gives its length, 18, so that the zero byte and the "x" after it stay in the
  // string. It must be refused even for creation, since a C call would see the name end at "tav".
  const row rows[] = {
      {"C:\\opus\\misc\\tavernix.gbs", false, gbs},
      {"c:/Opus/MISC/Tavernix.Gbs", false, gbs},
      {"\\OPUS\\MISC\\TAVERNIX.GBS", false, gbs},  // leading "\" = root of C:
      {"C:opus\\misc\\tavernix.gbs", false, gbs},  // no per-drive directory
      {"C:\\opus\\.\\misc\\\\tavernix.gbs", false, gbs},
      {zform, false, gbs},                           // Z: is the host root
      {s / "C/opus/misc/tavernix.gbs", false, gbs},  // host path, case folded
      {"D:\\GAMES\\DOOR1\\door.sys", false, s / "d/Games/door1/DOOR.SYS"},
      {"d:\\games\\door1", false, s / "d/Games/door1"},
      {"c:\\", false, s / "c"},
      {"c\\opus\\misc\\TAVERNIX.gbs", false, "c/OPUS/Misc/TAVERNIX.GBS"},  // relative
      {"E:\\anything", false, "(not found)"},                              // unmapped drive
      {"E:\\new.txt", true, "(not found)"},
      {"C:\\nodir\\tavernix.gbs", false, "(not found)"},
      {"C:\\nodir\\new.txt", true, "(not found)"},
      {"C:\\opus\\misc\\missing.txt", false, "(not found)"},
      {"C:\\opus\\misc\\tavernix.gbs\\x", false, "(not found)"},     // a file is no directory
      {"C:\\opus\\misc\\New.Txt", true, s / "c/OPUS/Misc/New.Txt"},  // spelling given
      {"c:\\opus\\misc\\tavernix.gbs", true, gbs},                   // existing spelling kept
      {"", false, "(not found)"},
      {std::string("C:\\opus\\misc\\tav\0x", 18), true, "(not found)"},
  };
  for (const row& r : rows) EXPECT_EQ(resolved(r.dos, r.forcreate), r.host) << r.dos;
}

TEST_F(dosfiletest, exactspellingwinsoverothercase) {
  s.file("File.txt", "mixed");
  s.file("FILE.TXT", "upper");
  EXPECT_EQ(resolved("File.txt"), "File.txt");
  EXPECT_EQ(resolved("FILE.TXT"), "FILE.TXT");
  std::string bytes;
  ASSERT_TRUE(readwholefile("file.TXT", bytes));
  EXPECT_TRUE(bytes == "mixed" || bytes == "upper");

  // A path found in its exact spelling, then replaced by others in another
  // case (its directory too), is found in the new spelling.
  s.mkdir("Sub");
  s.file("Sub/Door.Sys", "x");
  EXPECT_EQ(resolved("Sub\\Door.Sys"), "Sub/Door.Sys");
  EXPECT_EQ(resolved("Sub\\Door.Sys"), "Sub/Door.Sys");
  ASSERT_EQ(::unlink((s / "Sub/Door.Sys").c_str()), 0);
  ASSERT_EQ(::rename((s / "Sub").c_str(), (s / "SUB").c_str()), 0);
  s.file("SUB/DOOR.SYS", "y");
  EXPECT_EQ(resolved("Sub\\Door.Sys"), "SUB/DOOR.SYS");
}

// A search that finds a path in its exact spelling makes the next open of it
// cheap; what others or we do to the file afterwards is still seen.
TEST_F(dosfiletest, afilefoundbyasearchisopenedasitisnow) {
  s.mkdir("Bbs/N1");
  s.file("Bbs/N1/DOOR32.SYS", "a");
  const auto searched = [](const std::string& dos) {
    const std::vector<findentry> found = dosfind(dos, 0, false);
    return found.size() == 1 ? found[0].hostpath : "(not found)";
  };
  const auto read = [](const std::string& dos) {
    std::string bytes;
    return readwholefile(dos, bytes) ? bytes : "(not found)";
  };
  EXPECT_EQ(searched("bbs\\n1\\door32.sys"), "Bbs/N1/DOOR32.SYS");
  EXPECT_EQ(searched("Bbs\\N1\\DOOR32.SYS"), "Bbs/N1/DOOR32.SYS");
  EXPECT_EQ(read("Bbs\\N1\\DOOR32.SYS"), "a");
  writewholefile("Bbs\\N1\\DOOR32.SYS", "ours");
  EXPECT_EQ(read("Bbs\\N1\\DOOR32.SYS"), "ours");
  // Someone else writes it anew in another case (the directory's time moves
  // on, as it does at least by the next clock tick).
  ASSERT_EQ(::unlink((s / "Bbs/N1/DOOR32.SYS").c_str()), 0);
  s.file("Bbs/N1/door32.sys", "theirs");
  const timespec later[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 10, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (s / "Bbs/N1").c_str(), later, 0), 0);
  EXPECT_EQ(searched("Bbs\\N1\\DOOR32.SYS"), "Bbs/N1/door32.sys");
  EXPECT_EQ(read("Bbs\\N1\\DOOR32.SYS"), "theirs");
  EXPECT_EQ(read("BBS\\N1\\DOOR32.SYS"), "theirs");
}

TEST_F(dosfiletest, createwritesintotheexistingspelling) {
  // The old text is longer than the new one, so a create that failed to truncate would leave a
  // tail behind.
  s.file("LASTUS01.BBS", "old contents");
  {
    dosfile f;
    ASSERT_TRUE(f.open("lastus01.bbs", filemode::create));
    f.write("new");
  }
  EXPECT_EQ(testscratch::read(s / "LASTUS01.BBS"), "new");
  // Counts straight from the host directory, not through dosfind: had create made a second file in
  // the spelling given, the count would be 2.
  DIR* d = opendir(s.path().c_str());
  int count = 0;
  while (dirent* e = readdir(d))
    if (strcasecmp(e->d_name, "lastus01.bbs") == 0) ++count;
  closedir(d);
  EXPECT_EQ(count, 1);
}

// A directory is listed once; what we make there and what others change
// there after it was listed are seen by the next look-up in another case.
TEST_F(dosfiletest, listingsfollowchangesmadeafterthem) {
  s.mkdir("doors");
  EXPECT_EQ(resolved("doors\\door.sys"), "(not found)");  // lists doors/
  writewholefile("doors\\DOOR.SYS", "x");
  EXPECT_EQ(resolved("doors\\door.sys"), "doors/DOOR.SYS");
  {
    dosfile f;
    ASSERT_TRUE(f.open("doors\\Log.Txt", filemode::append));
  }
  EXPECT_EQ(resolved("DOORS\\LOG.TXT"), "doors/Log.Txt");
  EXPECT_EQ(dosmakedirs("doors\\Sub"), "");
  EXPECT_EQ(resolved("doors\\SUB\\x", true), "doors/sub/x");  // made lower case
  std::vector<std::string> names;  // hidden ones too: no temporary file is left
  for (const findentry& e : dosfind("doors\\*.*", kAttrDirectory | kAttrHidden))
    names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"DOOR.SYS", "Log.Txt", "sub"}));

  // Someone else makes one file and removes another; the directory's time
  // moves on, as it does at least by the next clock tick.
  s.file("doors/Other.Dat", "o");
  ASSERT_EQ(::unlink((s / "doors/DOOR.SYS").c_str()), 0);
  const timespec later[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 10, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (s / "doors").c_str(), later, 0), 0);
  EXPECT_EQ(resolved("doors\\OTHER.DAT"), "doors/Other.Dat");
  EXPECT_EQ(resolved("doors\\door.sys"), "(not found)");
}

TEST(dosfiledefaults, defaultdrivecismadeunderxdgdatahome) {
  testenv env{"XDG_DATA_HOME", "HOME"};
  testscratch s;
  // Empty settings leave C: unmapped, which is what brings the default drive into play; the
  // fixture's own mapping would hide it.
  setsettingsfortest(sitesettings{});
  setenv("XDG_DATA_HOME", (s / "data").c_str(), 1);
  std::string host;
  // Looking into the drive (or planning a directory on it) does not make it.
  EXPECT_FALSE(resolvepath("C:\\OPUS\\LASTUS01.DAT", host));
  ASSERT_TRUE(plandirectory("C:\\opus", host));
  EXPECT_EQ(host, s / "data/tavernix/drive_c/opus");
  struct stat st {};
  // Not even the topmost missing parent may have been made by the two calls above, so this check
  // must come before the root is resolved.
  EXPECT_NE(stat((s / "data").c_str(), &st), 0);
  // Its root is always there; writing on it makes it too.
  ASSERT_TRUE(resolvepath("C:\\", host));
  EXPECT_EQ(host, s / "data/tavernix/drive_c");
  EXPECT_EQ(stat(host.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  ASSERT_TRUE(resolvepath("\\NEW.TXT", host, true));
  EXPECT_EQ(host, s / "data/tavernix/drive_c/NEW.TXT");

  // A relative XDG_DATA_HOME is ignored, as the XDG rules say.
  setenv("XDG_DATA_HOME", "relative", 1);
  // The settings are not set again: the default drive follows the environment as it is at the time
  // of the call.
  setenv("HOME", (s / "home").c_str(), 1);
  ASSERT_TRUE(resolvepath("c:", host));
  EXPECT_EQ(host, s / "home/.local/share/tavernix/drive_c");

  // Z: works without any settings, while another unmapped letter such as Q: still fails.
  ASSERT_TRUE(resolvepath("z:\\", host));
  EXPECT_EQ(host, "/");
  EXPECT_FALSE(resolvepath("Q:\\x", host));
  resetsettings();
}

TEST_F(dosfiletest, dosfindmatcheswildcardsandattributes) {
  s.file("LASTUS01.BBS", "12345");
  s.file("lastus02.bbs");
  s.file("LASTUS1.DAT");
  s.file("README");
  s.file(".hidden");
  s.mkdir("Doors.d");
  chmod(s.file("LOCKED.BBS").c_str(), 0444);
  auto names = [](const std::string& pattern, int attr) {
    std::string out;
    for (const findentry& e : dosfind(pattern, attr)) out += e.name + " ";
    return out;
  };
  EXPECT_EQ(names("lastus0?.bbs", 0), "LASTUS01.BBS lastus02.bbs ");
  EXPECT_EQ(names("LAST*", 0), "LASTUS01.BBS LASTUS1.DAT lastus02.bbs ");
  EXPECT_EQ(names("*.BBS", 0), "LASTUS01.BBS LOCKED.BBS lastus02.bbs ");
  EXPECT_EQ(names("lastus?.dat", 0), "LASTUS1.DAT ");
  EXPECT_EQ(names("lastus?.bbs", 0), "");      // "?" is exactly one character
  EXPECT_EQ(names("readme.*", 0), "README ");  // no extension matches ".*"
  EXPECT_EQ(names("*.*", 0), "LASTUS01.BBS LASTUS1.DAT LOCKED.BBS README lastus02.bbs ");
  EXPECT_EQ(names("*.*", kAttrDirectory),
            "Doors.d LASTUS01.BBS LASTUS1.DAT LOCKED.BBS README c d lastus02.bbs ");
  EXPECT_EQ(names("*", kAttrHidden),
            ".hidden LASTUS01.BBS LASTUS1.DAT LOCKED.BBS README "
            "lastus02.bbs ");
  EXPECT_EQ(names("doors.D", 0x27), "");  // a directory is not a file
  EXPECT_EQ(names("doors.D", 0x16), "Doors.d ");
  EXPECT_EQ(names("C:\\OPUS\\MISC\\*.gbs", 0), "TAVERNIX.GBS ");
  EXPECT_EQ(names("C:\\nodir\\*.*", 0), "");
  EXPECT_EQ(names("E:\\*.*", 0), "");
  EXPECT_EQ(names("C:\\OPUS\\", 0x37), "");
  EXPECT_EQ(names("README\\*.*", 0x37), "");  // a file is no directory to search
  EXPECT_EQ(names("README\\readme", 0x37), "");

  const std::vector<findentry> one = dosfind("LASTUS01.bbs", 0x27);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].size, 5u);
  EXPECT_EQ(one[0].attr, kAttrArchive);
  EXPECT_EQ(one[0].hostpath, "./LASTUS01.BBS");
  EXPECT_GT(one[0].mtime, 0);
  const std::vector<findentry> ro = dosfind("locked.bbs", 0x27);
  ASSERT_EQ(ro.size(), 1u);
  EXPECT_EQ(ro[0].attr, kAttrArchive | kAttrReadOnly);
  const std::vector<findentry> dir = dosfind("DOORS.D", kAttrDirectory);
  ASSERT_EQ(dir.size(), 1u);
  EXPECT_EQ(dir[0].attr, kAttrDirectory);
  const std::vector<findentry> hid = dosfind(".HIDDEN", kAttrHidden);
  ASSERT_EQ(hid.size(), 1u);
  EXPECT_EQ(hid[0].attr, kAttrHidden | kAttrArchive);
}

TEST_F(dosfiletest, updatewritesrecordsinplaceandappendadds) {
  {
    dosfile f;
    ASSERT_TRUE(f.open("rec.dat", filemode::update));
    f.writeat(0, "AAAAAAAAAA", 10);
    f.writeat(15, "B", 1);  // past the end: the gap reads as zero bytes
  }
  // Ten "A", five zero bytes for offsets 10 to 14 and the "B" at 15 make 16. The length is given
  // because the text holds zero bytes.
  EXPECT_EQ(testscratch::read(s / "rec.dat"), std::string("AAAAAAAAAA\0\0\0\0\0B", 16));
  {
    dosfile f;
    // Opens the existing file under another case; the size of 16 below shows that update did not
    // truncate it.
    ASSERT_TRUE(f.open("REC.DAT", filemode::update));
    f.writeat(2, "xy", 2);
    EXPECT_EQ(f.size(), 16);
    char buf[8] = {};
    EXPECT_EQ(f.readat(0, buf, 5), 5);
    EXPECT_EQ(std::string(buf, 5), "AAxyA");
    // The file ends at 16, so only the bytes at 14 and 15 are left. Reading wholly past the end,
    // as on the next line, gives 0 and no fault.
    EXPECT_EQ(f.readat(14, buf, 8), 2);  // short at the end
    EXPECT_EQ(f.readat(40, buf, 8), 0);
  }
  EXPECT_EQ(testscratch::read(s / "rec.dat"), std::string("AAxyAAAAAA\0\0\0\0\0B", 16));

  // Each pass opens the file anew, so the second one also shows that append starts after what an
  // earlier handle wrote.
  for (const char* line : {"one\r\n", "two\r\n"}) {
    dosfile f;
    ASSERT_TRUE(f.open("Log.Txt", filemode::append));
    f.write(line);
    f.writeat(0, "+", 1);  // in append mode every write goes to the end
  }
  EXPECT_EQ(testscratch::read(s / "Log.Txt"), "one\r\n+two\r\n+");

  {
    dosfile f;
    ASSERT_TRUE(f.open("log.txt", filemode::create));
    f.write("ab");
    f.write("cd");  // sequential writes follow each other
  }
  EXPECT_EQ(testscratch::read(s / "Log.Txt"), "abcd");

  // A large write goes out whole.
  std::string big(3 << 20, 'z');
  // A zero byte inside the 3 MB catches any step that treats the data as a C string.
  big[12345] = '\0';
  {
    dosfile f;
    ASSERT_TRUE(f.open("big.bin", filemode::create));
    f.write(big);
  }
  std::string back;
  ASSERT_TRUE(readwholefile("BIG.BIN", back));
  EXPECT_TRUE(back == big);
}

// Permission bits only, without the file type; -1 when the file is missing, which no real mode can
// equal.
int modeof(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

TEST_F(dosfiletest, wholefilesreplacetheoldoneandkeeptheirmode) {
  // Fixes the mask so that a plain new file gets 0666 less 022, that is 0644, whatever mask the
  // tests are started with.
  const mode_t old = umask(022);
  writewholefile("DOOR.SYS", "secret", true);
  writewholefile("plain.txt", "plain");
  chmod(s.file("OLD.SYS", "a much longer old text").c_str(), 0644);
  writewholefile("old.sys", "new", true);  // replaced by our own owner-only file
  // 0664 has the group write bit, which the mask of 022 would take from a new file, so finding it
  // afterwards proves the mode was carried over.
  chmod(s.file("KEEP.TXT", "old").c_str(), 0664);
  writewholefile("keep.txt", "new");
  umask(old);
  EXPECT_EQ(modeof(s / "DOOR.SYS"), 0600);
  EXPECT_EQ(modeof(s / "plain.txt"), 0644);
  EXPECT_EQ(modeof(s / "OLD.SYS"), 0600);
  EXPECT_EQ(modeof(s / "KEEP.TXT"), 0664);
  EXPECT_EQ(testscratch::read(s / "OLD.SYS"), "new");

  s.file("REC.DAT", "AAAAAAAAAA");
  updatewholefile("rec.dat", 2, "xy", 2);
  updatewholefile("rec.dat", 15, "B", 1);  // past the end: the gap is zero bytes
  updatewholefile("new.dat", 0, "N", 1);
  EXPECT_EQ(testscratch::read(s / "REC.DAT"), std::string("AAxyAAAAAA\0\0\0\0\0B", 16));
  EXPECT_EQ(testscratch::read(s / "new.dat"), "N");
  // The first record over a shorter file, and over a longer one whose tail stays.
  s.file("SHORT.DAT", "12345");
  s.file("LONG.DAT", "1234567890");
  updatewholefile("short.dat", 0, "abcdefg", 7);
  updatewholefile("long.dat", 0, "abc", 3);
  EXPECT_EQ(testscratch::read(s / "SHORT.DAT"), "abcdefg");
  EXPECT_EQ(testscratch::read(s / "LONG.DAT"), "abc4567890");

  // Nothing but the files themselves is left behind.
  std::vector<std::string> names;
  // Asks for hidden names so that a leftover temporary file starting with "." would show up;
  // without the directory bit, the fixture's c and d stay out.
  for (const findentry& e : dosfind("*.*", kAttrHidden)) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"DOOR.SYS", "KEEP.TXT", "LONG.DAT", "OLD.SYS",
                                             "REC.DAT", "SHORT.DAT", "new.dat", "plain.txt"}));
}

// A link where a file is written is replaced, its target never touched; a
// linked directory is just the way there.
// A file found missing is made without another look; once made, the next
// write (in any case) finds it there: its mode and bytes count.
TEST_F(dosfiletest, afilewemadeisreplacedasonethatisthere) {
  const mode_t old = umask(022);
  s.mkdir("Doors");
  writewholefile("doors\\DOOR.SYS", "first");
  ASSERT_EQ(::chmod((s / "Doors/DOOR.SYS").c_str(), 0640), 0);
  writewholefile("doors\\door.sys", "second");
  updatewholefile("EXIT.DAT", 0, "ABCD", 4);
  updatewholefile("exit.dat", 1, "x", 1);
  umask(old);
  EXPECT_EQ(modeof(s / "Doors/DOOR.SYS"), 0640);
  EXPECT_EQ(testscratch::read(s / "Doors/DOOR.SYS"), "second");
  EXPECT_EQ(testscratch::read(s / "EXIT.DAT"), "AxCD");
  std::vector<std::string> names;
  for (const findentry& e : dosfind("doors\\*.*", kAttrHidden)) names.push_back(e.name);
  EXPECT_EQ(names, std::vector<std::string>{"DOOR.SYS"});
}

// A link where a file is written is replaced, its target never touched; a
// linked directory is just the way there.
TEST_F(dosfiletest, linksarereplacednotfollowed) {
  s.mkdir("real");
  const std::string target = s.file("real/victim", "victim's text");
  chmod(target.c_str(), 0644);
  ASSERT_EQ(symlink(target.c_str(), (s / "DOOR.SYS").c_str()), 0);
  ASSERT_EQ(symlink(target.c_str(), (s / "USERS").c_str()), 0);
  ASSERT_EQ(symlink((s / "nowhere").c_str(), (s / "DANGLING").c_str()), 0);
  ASSERT_EQ(symlink((s / "real").c_str(), (s / "drop").c_str()), 0);
  writewholefile("DOOR.SYS", "door", true);
  // Had the link been followed, the result would start with the victim's "v". Starting from no
  // file, offset 0 is filled with a zero byte, giving "\0u".
  updatewholefile("USERS", 1, "u", 1, true);  // the link's target is not the old file
  // The name is matched by its directory entry, in another case and although the link's target
  // does not exist; that target must not come into being either.
  writewholefile("dangling", "d");
  writewholefile("drop\\DOOR.SYS", "in the linked directory", true);
  EXPECT_EQ(testscratch::read(target), "victim's text");
  EXPECT_EQ(modeof(target), 0644);
  EXPECT_FALSE(std::ifstream(s / "nowhere").good());
  for (const char* name : {"DOOR.SYS", "USERS", "DANGLING"}) {
    struct stat st {};
    // lstat looks at the entry itself; stat would follow a link that was still there and report
    // its regular target.
    ASSERT_EQ(lstat((s / name).c_str(), &st), 0) << name;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
  }
  EXPECT_EQ(testscratch::read(s / "DOOR.SYS"), "door");
  EXPECT_EQ(testscratch::read(s / "USERS"), std::string("\0u", 2));
  EXPECT_EQ(testscratch::read(s / "real/DOOR.SYS"), "in the linked directory");
}

// A read past the end of a plain file stops there; what the file gains
// afterwards is read by the next read.
TEST_F(dosfiletest, readsendattheendofthefileasitisthen) {
  s.file("GROWS.TXT", "abc");
  dosfile f;
  ASSERT_TRUE(f.open("grows.txt", filemode::read));
  char buf[16] = {};
  EXPECT_EQ(f.readat(0, buf, sizeof buf), 3);
  EXPECT_EQ(std::string(buf, 3), "abc");
  {
    dosfile w;
    ASSERT_TRUE(w.open("GROWS.TXT", filemode::append));
    w.write("defg");
  }
  EXPECT_EQ(f.readat(1, buf, sizeof buf), 6);
  EXPECT_EQ(std::string(buf, 6), "bcdefg");
  EXPECT_EQ(f.readat(7, buf, sizeof buf), 0);
  std::string bytes;
  ASSERT_TRUE(readwholefile("grows.txt", bytes));
  EXPECT_EQ(bytes, "abcdefg");
}

// A file as it stood when opened: still so until anyone replaces, rewrites,
// renames or removes it.
TEST_F(dosfiletest, afileisunchangeduntilitchanges) {
  const auto opened = [](const std::string& dos) {
    dosfile f;
    EXPECT_TRUE(f.open(dos, filemode::read));
    return f.openedstate();
  };
  s.file("NODE.GAM", "games");
  filestate was = opened("node.gam");
  EXPECT_TRUE(unchangedsince("node.gam", was));
  EXPECT_FALSE(unchangedsince("other.gam", was));
  writewholefile("node.gam", "GAMES");  // ours, in the same spelling
  EXPECT_FALSE(unchangedsince("node.gam", was));
  was = opened("node.gam");
  EXPECT_TRUE(unchangedsince("NODE.GAM", was));
  ASSERT_EQ(::rename((s / "NODE.GAM").c_str(), (s / "node.gam").c_str()), 0);
  EXPECT_FALSE(unchangedsince("node.gam", was));  // found in another spelling now
  was = opened("node.gam");
  ASSERT_EQ(::unlink((s / "node.gam").c_str()), 0);
  EXPECT_FALSE(unchangedsince("node.gam", was));
}

// Reading opens the name as spelled where it is there, else the entry of
// another case; a dangling link or a directory of that spelling is no file.
TEST_F(dosfiletest, readsfindtheexactspellingfirstthenanycase) {
  s.mkdir("Doors/Lord");
  s.file("Doors/Lord/Door.Sys", "mixed");
  const auto read = [](const std::string& dos) {
    std::string whole, regular;
    const bool found = readwholefile(dos, whole);
    const readresult r = readregularfile(dos, 100, regular);
    EXPECT_EQ(found, r == readresult::read) << dos;
    EXPECT_EQ(whole, regular) << dos;
    return found ? whole : "(not found)";
  };
  EXPECT_EQ(read("Doors\\Lord\\Door.Sys"), "mixed");
  EXPECT_EQ(read("DOORS\\LORD\\DOOR.SYS"), "mixed");
  EXPECT_EQ(read("doors/lord/door.sys"), "mixed");
  s.file("Doors/Lord/DOOR.SYS", "upper");
  EXPECT_EQ(read("Doors\\Lord\\DOOR.SYS"), "upper");
  EXPECT_EQ(read("Doors\\Lord\\Door.Sys"), "mixed");
  ASSERT_EQ(::unlink((s / "Doors/Lord/Door.Sys").c_str()), 0);
  EXPECT_EQ(read("Doors\\Lord\\Door.Sys"), "upper");
  ASSERT_EQ(symlink((s / "nowhere").c_str(), (s / "Doors/Gone.Txt").c_str()), 0);
  s.file("Doors/GONE.TXT", "other");
  EXPECT_EQ(read("Doors\\Gone.Txt"), "(not found)");
  s.mkdir("Doors/Dir.Txt");
  s.file("Doors/DIR.TXT", "x");
  std::string bytes;
  EXPECT_FALSE(readwholefile("Doors\\Dir.Txt", bytes));
}

TEST_F(dosfiletest, readingmissingthingsisnotfound) {
  // Starts with a text so that the check below can tell an untouched buffer from one cleared by
  // the failed read.
  std::string bytes = "kept";
  dosfile f;
  EXPECT_FALSE(f.open("missing.txt", filemode::read));
  EXPECT_FALSE(f.isopen());
  EXPECT_FALSE(f.open("c", filemode::read));  // a directory is not a file
  // An unmapped drive simply counts as missing when reading, while creating a file there raises a
  // fault.
  EXPECT_FALSE(f.open("E:\\x", filemode::read));
  EXPECT_FALSE(readwholefile("C:\\nodir\\x", bytes));
  EXPECT_EQ(bytes, "kept");
  s.file("empty.txt");
  // An empty file is a success and must clear the old contents, which keeps it distinct from a
  // missing one.
  EXPECT_TRUE(readwholefile("EMPTY.TXT", bytes));
  EXPECT_EQ(bytes, "");
}

// Returns 0 when fn raises nothing. Only a fault is caught; it must also carry a text.
int faultcode(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const fault& f) {
    EXPECT_FALSE(f.what.empty());
    return f.code;
  }
  return 0;
}

TEST_F(dosfiletest, creationfailuresarefaults) {
  auto create = [](const std::string& name) {
    return [name] {
      dosfile f;
      f.open(name, filemode::create);
    };
  };
  EXPECT_EQ(faultcode(create("C:\\nodir\\new.txt")), kFaultPathNotFound);
  EXPECT_EQ(faultcode(create("E:\\new.txt")), kFaultPathNotFound);
  // OPUS is an existing directory, so the path is found but cannot be opened as a file to write.
  EXPECT_EQ(faultcode(create("C:\\OPUS")), kFaultPathAccess);
  EXPECT_EQ(faultcode([] { writewholefile("C:\\OPUS", "x"); }), kFaultPathAccess);
  EXPECT_EQ(faultcode([] { updatewholefile("C:\\nodir\\x", 0, "x", 1); }), kFaultPathNotFound);
  // A closed dosfile must refuse a write with a fault instead of dropping the data.
  EXPECT_EQ(faultcode([] {
              dosfile f;
              f.open("x", filemode::append);
              f.close();
              f.write("late");
            }),
            kFaultBadFileName);
}

// Run fn in a child without root's override of permissions; its fault code
// comes back as the exit status.
int faultcodeunprivileged(const std::function<void()>& fn) {
  // Giving up root cannot be undone, so it happens in a child and the test process keeps its
  // rights.
  const pid_t pid = fork();
  if (pid == 0) {
    // The group goes first, because after setuid the process may no longer change it. If either
    // call fails, the child leaves with 99 and does not run fn as root.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
    int code = 0;
    try {
      fn();
    } catch (const fault& f) {
      code = f.code;
    }
    // _exit skips the exit handlers and buffered output inherited from the test process. Only the
    // low 8 bits of the code reach the parent.
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(dosfiletest, readonlydirectoryandfilegivepermissionfaults) {
  s.mkdir("ro");
  chmod(s.file("ro/LOCKED.DAT", "x").c_str(), 0444);
  // Must come after LOCKED.DAT is made, since 0555 allows listing and entering the directory but
  // no new entries.
  chmod((s / "ro").c_str(), 0555);
  // Write-only: the look-up finds the file and only opening it for reading fails, which must be a
  // fault and not "missing".
  chmod(s.file("NOREAD.DAT", "x").c_str(), 0200);
  s.mkdir("closed");
  s.file("closed/INSIDE.DAT", "x");
  // Without search permission nobody but root can tell whether INSIDE.DAT exists, so false would
  // be a wrong answer here too.
  chmod((s / "closed").c_str(), 0);
  const std::string dir = s / "ro";
  EXPECT_EQ(faultcodeunprivileged([&] {
              dosfile f;
              f.open(dir + "/NEW.TXT", filemode::create);
            }),
            kFaultPermission);
  EXPECT_EQ(faultcodeunprivileged([&] {
              dosfile f;
              f.open(dir + "/locked.dat", filemode::update);
            }),
            kFaultPermission);
  // A file in a directory we may not write cannot be replaced: it stays.
  EXPECT_EQ(faultcodeunprivileged([&] { writewholefile(dir + "/LOCKED.DAT", "new"); }),
            kFaultPermission);
  EXPECT_EQ(testscratch::read(dir + "/LOCKED.DAT"), "x");
  EXPECT_EQ(faultcodeunprivileged([&] {
              std::string bytes;
              readwholefile(s / "noread.dat", bytes);
            }),
            kFaultPermission);
  EXPECT_EQ(faultcodeunprivileged([&] {
              std::string bytes;
              readwholefile(s / "closed/INSIDE.DAT", bytes);
            }),
            kFaultPermission);
}

// The count includes ".", ".." and the handle of this listing itself, so only the difference
// between two calls means anything.
int openfds() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  while (readdir(d)) ++n;
  closedir(d);
  return n;
}

TEST_F(dosfiletest, nohandleleaks) {
  const int before = openfds();
  // Each round goes through successful opens, a reopen, a directory read as a file, a search and a
  // failed create, so a handle lost on one of these paths adds up to 50.
  for (int i = 0; i < 50; ++i) {
    dosfile f;
    f.open("leak.txt", filemode::append);
    f.write("x");
    f.open("leak.txt", filemode::read);  // reopening closes the first handle
    std::string bytes;
    readwholefile("leak.txt", bytes);
    readwholefile("c", bytes);
    dosfind("*.*", 0x37);
    faultcode([] {
      dosfile g;
      g.open("C:\\OPUS", filemode::create);
    });
  }
  EXPECT_EQ(openfds(), before);
}

}  // namespace
}  // namespace platform
