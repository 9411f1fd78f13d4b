// The files of a hand-off are whole or absent: a full disk leaves no exit
// file and no half drop file and says so in the log; an exit file or drop
// file that is a symbolic link is replaced, its target never written.
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e_support.h"

namespace {

namespace fs = std::filesystem;
namespace p = e2e::prm;
namespace g = e2e::gam;

// A one-shot hand-off to door A of the given type, drop files in DOORS\,
// from the node directory root; the log lives outside it, in logdir.
struct handoff {
  std::string root, logdir;

  handoff(const std::string& noderoot, const std::string& logs, int doortype)
      : root(noderoot), logdir(logs) {
    writeprm(false);
    writefile("node.gam",
              e2e::gamesfile({e2e::door("A", "The door", doortype).text(g::path, 60, "DOORS\\")}));
    fs::create_directories(root + "/doors");
  }
  // With debugging on, the session record is copied to dorparm1.dat.
  void writeprm(bool debug) const {
    e2e::image prm = e2e::nodeprm();
    prm.text(p::logfile, 60, logdir + "/node.log");
    if (debug) prm.text(p::debugfile, 60, logdir + "/node.dbg");
    writefile("node.prm", prm.str());
  }
  void writefile(const std::string& name, const std::string& bytes) const {
    std::FILE* f = std::fopen((root + "/" + name).c_str(), "wb");
    ASSERT_NE(f, nullptr) << name;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  e2e::runresult run() const {
    e2e::runoptions o;
    o.cwd = root;
    o.args = {"/Pnode.prm", "/SA"};
    o.faketime = "1991-12-31 23:30:00";
    return e2e::run("tavernix", o);
  }
  std::string log() const { return e2e::readfile(logdir + "/node.log"); }
};

// A tmpfs of 64 KiB mounted on a directory of the scratch tree, filled to
// the last byte once the node's files are on it.
class smalldisk {
 public:
  explicit smalldisk(const std::string& at) : at_(at) {
    fs::create_directories(at);
    mounted_ = ::mount("tavernix-test", at.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0;
    if (!mounted_) why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
  }
  ~smalldisk() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  // Take every byte that is left, in pages and then in single bytes.
  void fill() const {
    std::FILE* f = std::fopen((at_ + "/filler").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::setvbuf(f, nullptr, _IONBF, 0);
    const std::string page(4096, 'F');
    while (std::fwrite(page.data(), 1, page.size(), f) == page.size()) {
    }
    while (std::fputc('F', f) != EOF) {
    }
    std::fclose(f);
  }

 private:
  std::string at_, why_;
  bool mounted_ = false;
};

// The log ends with the error handler's lines, the last naming the file that
// could not be written and why.
void expecterrorlogged(const std::string& log, const std::string& file) {
  const auto err = log.find(" cannot write ");
  ASSERT_NE(err, std::string::npos) << log;
  const std::string line = log.substr(err, log.find("\r\n", err) - err);
  EXPECT_NE(line.find(file + ": No space left on device"), std::string::npos) << line;
  EXPECT_EQ(log.find("\r\n", err) + 2, log.size()) << "the error is the last line:\n" << log;
}

#define SMALLDISK_OR_SKIP(disk)                                             \
  if (::geteuid() != 0) GTEST_SKIP() << "not root: no small tmpfs to fill"; \
  if (!(disk).mounted()) GTEST_SKIP() << (disk).why();

TEST(FullDisk, NoExitFileAndTheLogSaysWhy) {
  e2e::scratchdir dir;
  smalldisk disk(dir.file("disk"));
  SMALLDISK_OR_SKIP(disk);
  handoff h(dir.file("disk"), dir.path(), 0);  // no drop file: the exit file fails
  disk.fill();
  const e2e::runresult r = h.run();
  EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  EXPECT_NE(r.err.find("Error detected in line"), std::string::npos) << r.err;
  EXPECT_EQ(e2e::exitfiles(h.root), std::vector<std::string>{});
  const std::string log = h.log();
  EXPECT_NE(log.find("Sel: A [Exit]"), std::string::npos) << log;
  expecterrorlogged(log, "txexit1.A");
  // Nothing half-made is left on the disk either.
  EXPECT_EQ(e2e::listdir(h.root),
            (std::vector<std::string>{"doors", "filler", "node.gam", "node.prm"}));
}

TEST(FullDisk, DropFileAndDebugCopyAreWholeOrAbsent) {
  e2e::scratchdir dir;
  smalldisk disk(dir.file("disk"));
  SMALLDISK_OR_SKIP(disk);
  handoff h(dir.file("disk"), dir.path(), 16);
  h.writeprm(true);
  const std::string old = "an old DOOR.SYS\r\n";
  h.writefile("doors/DOOR.SYS", old);
  disk.fill();
  // The debug copy comes first and fails first.
  e2e::runresult r = h.run();
  EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  expecterrorlogged(h.log(), "dorparm1.dat");
  EXPECT_FALSE(e2e::exists(h.root + "/dorparm1.dat"));
  // Without it, the drop file fails and the old one stays as it was (the
  // parameter file keeps its size, so it fits where it was).
  h.writeprm(false);
  fs::remove(dir.file("node.log"));
  r = h.run();
  EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  EXPECT_EQ(e2e::readfile(h.root + "/doors/DOOR.SYS"), old);
  EXPECT_EQ(e2e::listdir(h.root + "/doors"), std::vector<std::string>{"DOOR.SYS"});
  EXPECT_EQ(e2e::exitfiles(h.root), std::vector<std::string>{});
  expecterrorlogged(h.log(), "DOOR.SYS");
}

// Links planted where the exit file, a drop file and a PCBoard users file go,
// pointing at a file of someone else's; the drop directory itself a link.
TEST(HandOffFiles, LinksAreReplacedAndTheirTargetsUntouched) {
  e2e::scratchdir dir;
  const std::string node = dir.mkdir("node");
  const std::string victim = dir.write("victim", "not yours\r\n");
  fs::permissions(victim, fs::perms(0644));
  handoff h(node, dir.path(), 7);  // PCBoard 12.1: PCBOARD.SYS, PCBOARD.DAT, USERS
  fs::remove(node + "/doors");
  fs::create_directory(dir.file("realdoors"));
  fs::create_directory_symlink(dir.file("realdoors"), node + "/doors");
  for (const char* name : {"realdoors/PCBOARD.DAT", "realdoors/USERS", "node/txexit1.A"})
    fs::create_symlink(victim, dir.file(name));
  const e2e::runresult r = h.run();
  EXPECT_TRUE(e2e::endednormally(r)) << r.err;
  EXPECT_EQ(e2e::readfile(victim), "not yours\r\n");
  EXPECT_EQ(e2e::filemode(victim), 0644);
  for (const char* name :
       {"realdoors/PCBOARD.SYS", "realdoors/PCBOARD.DAT", "realdoors/USERS", "node/txexit1.A"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.file(name))));
  }
  EXPECT_EQ(e2e::filemode(dir.file("realdoors/USERS")), 0600);
  EXPECT_EQ(fs::file_size(dir.file("realdoors/USERS")), 512u);  // two fresh records
  EXPECT_EQ(e2e::exitrecord(node + "/txexit1.A").gettext(e2e::exitrec::selection, 1), "A");
  EXPECT_EQ(e2e::listdir(dir.file("realdoors")),
            (std::vector<std::string>{"PCBOARD.DAT", "PCBOARD.SYS", "USERS"}));
}

}  // namespace
