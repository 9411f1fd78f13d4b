// The callers database of a board: the systems allowed to send callers, and
// every caller with his security, minutes and calls. One SQLite file beside
// the nodes, in WAL mode so that many nodes read and write it at once.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/programrun.h"

// Any failure of the database: the message names the file and the reason.
struct callersdberror : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct systemrow {
  std::string tag;  // upper case
  std::string hash;
  std::string address;  // the calling system's address, when it is known ("" any)
  long long added = 0;
};

struct callerrow {
  long long id = 0;
  std::string tag;     // the calling system's, "" for a caller of this board
  std::string key;     // the name as compared: upper case, trailing blanks cut
  std::string name;    // as first given
  std::string hash;    // password hash, "" for a caller vouched for by his system
  long security = -1;  // -1: the settings' value
  long minutes = -1;   // minutes a day, -1: the settings' value
  bool locked = false;
  bool pending = false;           // signed up, waiting for the sysop
  long long first = 0, last = 0;  // UTC seconds
  long calls = 0;
  std::string usedday;        // local date "YYYY-MM-DD" of usedseconds
  long long usedseconds = 0;  // of calls ended that day
};

// A call in progress on a node: its runs of tavernix (menu, doors, menu)
// know each other by the connection they are on.
struct callrow {
  int node = 0;
  long long caller = 0;
  std::string line;
  long long started = 0;  // UTC seconds
  long long seen = 0;     // the last run of the call began then
  bool oneshot = false;   // one door, then the call ends
};

class callersdb {
 public:
  // Open the file; create it (owner-only) when missing and create is set.
  // A file that is damaged, not ours or newer than this program is refused
  // (callersdberror) and left as it is. Without create a missing file
  // leaves the database closed (isopen false).
  callersdb(const std::string& path, bool create);
  ~callersdb();
  callersdb(const callersdb&) = delete;
  callersdb& operator=(const callersdb&) = delete;
  bool isopen() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }

  bool findsystem(const std::string& tag, systemrow& row);
  void putsystem(const systemrow& row);  // added or replaced
  bool removesystem(const std::string& tag);
  std::vector<systemrow> systems();

  bool findcaller(const std::string& tag, const std::string& key, callerrow& row);
  bool findcallerbyid(long long id, callerrow& row);
  long long addcaller(const callerrow& row);  // the new id
  std::vector<callerrow> callers();
  // The sysop's changes: security, minutes (-1 back to the settings),
  // locked, pending. False when no such caller.
  bool updatecaller(const callerrow& row);

  // A call begins: the caller's calls and last call counted, the node's row
  // written. An older call still on the node is ended first, at its last
  // run seen.
  void begincall(const callrow& call, long long now, const std::string& today);
  // Another run of the node's call (after a door) began now.
  void touchcall(int node, long long now);
  bool findcall(int node, callrow& call);
  // The call on the node ends at now: its seconds are added to its caller's
  // use of the day of today, once (the row goes in the same transaction).
  // False when no call was on the node.
  bool endcall(int node, long long now, const std::string& today);
  // Seconds the caller used today: calls ended today, and calls in progress
  // on other nodes than node up to now.
  long long usedtoday(long long caller, const std::string& today, int node, long long now);

  void execute(const char* sql);  // a statement without results (tests, schema)

 private:
  void opendb(const std::string& path, bool scratch = false);
  void checkschema(bool fresh);
  struct sqlite3* db_ = nullptr;
  std::string path_;
  unwindguard unwind_;  // a fatal end closes the file on its way out
};

// The schema version this program writes; an older file is brought to it.
constexpr int kCallersSchema = 1;
