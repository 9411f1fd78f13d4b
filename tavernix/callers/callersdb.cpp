/*
 * Stores the systems, their callers and the call running on each node in one SQLite file that
 * several nodes share. The constructor finds or makes the file and checks its schema version;
 * later methods prepare a statement, bind its values in order and step it. begincall and endcall
 * run in transactions, because a call's time moves from its calls row into the caller's
 * usedseconds for the day. usedtoday adds that stored time to calls still running on other nodes.
 * SQL errors reach the program as callersdberror with the path in front.
 */
#include "tavernix/callers/callersdb.h"

#include "platform/host/ownerfile.h"
#include "platform/host/sqlitelib.h"

namespace {

// The library, loaded by the first database opened (which checks it is there).
const platform::sqliteapi& sq() {
  std::string why;
  return *platform::sqlitelibrary(why);
}

// Other nodes write briefly; a logon waits for them rather than fail.
constexpr int kBusyMilliseconds = 10000;

// A caller is unique by tag and key together, and node as the primary key of calls allows one
// running call per node. usedseconds means something only together with usedday, the day it was
// counted for.
const char* const kSchema = R"(
CREATE TABLE systems(
  tag TEXT PRIMARY KEY,
  hash TEXT NOT NULL,
  address TEXT NOT NULL DEFAULT '',
  added INTEGER NOT NULL);
CREATE TABLE callers(
  id INTEGER PRIMARY KEY,
  tag TEXT NOT NULL,
  key TEXT NOT NULL,
  name TEXT NOT NULL,
  hash TEXT NOT NULL DEFAULT '',
  security INTEGER NOT NULL DEFAULT -1,
  minutes INTEGER NOT NULL DEFAULT -1,
  locked INTEGER NOT NULL DEFAULT 0,
  pending INTEGER NOT NULL DEFAULT 0,
  first INTEGER NOT NULL,
  last INTEGER NOT NULL,
  calls INTEGER NOT NULL DEFAULT 0,
  usedday TEXT NOT NULL DEFAULT '',
  usedseconds INTEGER NOT NULL DEFAULT 0,
  UNIQUE(tag, key));
CREATE TABLE calls(
  node INTEGER PRIMARY KEY,
  caller INTEGER NOT NULL,
  line TEXT NOT NULL,
  started INTEGER NOT NULL,
  seen INTEGER NOT NULL,
  oneshot INTEGER NOT NULL DEFAULT 0);
)";

// One prepared statement, finalised at the end of its scope.
class statement {
 public:
  // The path is kept by reference, so the string must outlive the statement. If preparing fails
  // the destructor does not run, but SQLite leaves no statement to finalise then.
  statement(sqlite3* db, const std::string& path, const char* sql) : db_(db), path_(path) {
    if (sq().prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) fail();
  }
  ~statement() { sq().finalize(s_); }
  statement(const statement&) = delete;
  statement& operator=(const statement&) = delete;
  // Parameters are numbered from 1 and n_ advances with each call, so chained binds must follow
  // the order of the question marks. SQLITE_TRANSIENT makes SQLite copy the text, so a temporary
  // may be passed.
  statement& bind(const std::string& v) {
    check(sq().bind_text(s_, ++n_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    return *this;
  }
  statement& bind(long long v) {
    check(sq().bind_int64(s_, ++n_, v));
    return *this;
  }
  // True while a row is there.
  bool step() {
    // A statement that writes needs one step to run and gives false; any code but a row or the end
    // throws.
    const int rc = sq().step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail();
    return false;
  }
  long long integer(int col) { return sq().column_int64(s_, col); }
  std::string text(int col) {
    // Columns count from 0, unlike parameters. NULL becomes an empty string, and the length is
    // asked after the text so that it matches the converted value.
    const auto* t = sq().column_text(s_, col);
    return t ? std::string(reinterpret_cast<const char*>(t),
                           static_cast<std::size_t>(sq().column_bytes(s_, col)))
             : std::string();
  }
  [[noreturn]] void fail() { throw callersdberror(path_ + ": " + sq().errmsg(db_)); }

 private:
  void check(int rc) {
    if (rc != SQLITE_OK) fail();
  }
  sqlite3* db_;
  const std::string& path_;
  sqlite3_stmt* s_ = nullptr;
  int n_ = 0;
};

// BEGIN IMMEDIATE: the write lock is taken at once, so two nodes never both
// read and then both fail to write (busy waits do not help a deferred one).
class transaction {
 public:
  explicit transaction(callersdb& db) : db_(db) { db_.execute("BEGIN IMMEDIATE"); }
  // Leaving the scope without commit undoes the work. An error from ROLLBACK is swallowed, because
  // an exception leaving a destructor would end the program.
  ~transaction() {
    if (!done_) {
      try {
        db_.execute("ROLLBACK");
      } catch (const callersdberror&) {
      }
    }
  }
  transaction(const transaction&) = delete;
  transaction& operator=(const transaction&) = delete;
  void commit() {
    // done_ is set only after COMMIT succeeds, so a failed commit is still rolled back.
    db_.execute("COMMIT");
    done_ = true;
  }

 private:
  callersdb& db_;
  bool done_ = false;
};

const char* const kCallerColumns =
    "id, tag, key, name, hash, security, minutes, locked, pending, first, last, calls, usedday, "
    "usedseconds";

// The column numbers follow the order of kCallerColumns; change both together.
void readcaller(statement& s, callerrow& r) {
  r.id = s.integer(0);
  r.tag = s.text(1);
  r.key = s.text(2);
  r.name = s.text(3);
  r.hash = s.text(4);
  r.security = static_cast<long>(s.integer(5));
  r.minutes = static_cast<long>(s.integer(6));
  r.locked = s.integer(7) != 0;
  r.pending = s.integer(8) != 0;
  r.first = s.integer(9);
  r.last = s.integer(10);
  r.calls = static_cast<long>(s.integer(11));
  r.usedday = s.text(12);
  r.usedseconds = s.integer(13);
}

}  // namespace

// With no file and create false, it returns without opening a database.
callersdb::callersdb(const std::string& path, bool create) : path_(path) {
  if (std::string why; platform::sqlitelibrary(why) == nullptr)
    throw callersdberror(path + ": " + why);
  bool exists = false;
  const std::string why = platform::ownerfilestate(path, exists);
  if (!why.empty()) throw callersdberror(path + " " + why + ": not used");
  if (exists) {
    opendb(path);
    checkschema(false);
    return;
  }
  if (!create) return;
  // Made whole under another name and then linked in: another node never
  // finds a file without its tables.
  const std::string scratch = platform::scratchbeside(path);
  platform::removeownerfile(scratch);
  const std::string made = platform::makeownerfile(scratch);
  if (!made.empty()) throw callersdberror(path + ": cannot create it: " + made);
  try {
    opendb(scratch, true);  // its close leaves everything in the file
    checkschema(true);
  } catch (const callersdberror&) {
    // The destructor does not run for a constructor that throws, so the handle is closed here.
    // After a failure that already closed it, db_ is null and the close does nothing.
    sq().close(db_);
    db_ = nullptr;
    platform::removeownerfile(scratch);
    throw;
  }
  // Closing before the link matters: in WAL mode recent commits may sit in a side file, and this
  // last close brings them into the main file, the only one linked.
  sq().close(db_);
  db_ = nullptr;
  const std::string linked = platform::linkownerfile(scratch, path);
  if (!linked.empty()) throw callersdberror(path + ": cannot create it: " + linked);
  opendb(path);
  checkschema(false);
}

callersdb::~callersdb() { sq().close(db_); }

void callersdb::opendb(const std::string& file, bool scratch) {
  // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database. NOMUTEX means
  // that two threads must not use this connection at once.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
  if (sq().open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    // A failed open usually still yields a handle, which holds the reason and must be closed; it
    // is null only when memory ran out.
    const std::string why = db_ ? sq().errmsg(db_) : "out of memory";
    sq().close(db_);
    db_ = nullptr;
    throw callersdberror(path_ + ": " + why);
  }
  sq().extended_result_codes(db_, 1);
  sq().busy_timeout(db_, kBusyMilliseconds);
  // A call's end must not wait for the disk: in WAL mode NORMAL keeps the
  // file sound at a power cut (the last commits may be lost, never the
  // file), and the last node to close leaves the checkpoint to the next
  // commits rather than doing it on every call's way out (a new file being
  // made is whole in itself when it closes).
  if (!scratch) sq().db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  execute("PRAGMA synchronous = NORMAL");
}

void callersdb::checkschema(bool fresh) {
  try {
    long long version = 0;
    {
      // The inner scope finalises this read before the journal mode is changed and the transaction
      // begins.
      statement v(db_, path_, "PRAGMA user_version");
      if (v.step()) version = v.integer(0);
    }
    if (fresh) {
      // Must come before BEGIN, since SQLite cannot switch to WAL inside a transaction. The mode
      // is stored in the file, so later opens need not set it.
      execute("PRAGMA journal_mode = WAL");
      transaction t(*this);
      execute(kSchema);
      // Set in the same transaction as the tables, so a version number is never there without
      // them.
      execute(("PRAGMA user_version = " + std::to_string(kCallersSchema)).c_str());
      t.commit();
      return;
    }
    if (version > kCallersSchema)
      throw callersdberror(path_ + ": made by a newer Tavernix (schema " + std::to_string(version) +
                           "), not used");
    // SQLite reports user_version 0 for a file where it was never set, so a foreign or empty
    // database ends here.
    if (version < 1) throw callersdberror(path_ + ": not a callers database of Tavernix, not used");
    // Schema 1 is the first; a later one adds its steps here, each in a
    // transaction of its own, from the version found.
  } catch (const callersdberror&) {
    sq().close(db_);
    db_ = nullptr;
    throw;
  }
}

void callersdb::execute(const char* sql) {
  char* err = nullptr;
  if (sq().exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    // The message belongs to SQLite: it is copied first, then released with SQLite's own free.
    const std::string why = err ? err : sq().errmsg(db_);
    sq().free(err);
    throw callersdberror(path_ + ": " + why);
  }
}

bool callersdb::findsystem(const std::string& tag, systemrow& row) {
  statement s(db_, path_, "SELECT tag, hash, address, added FROM systems WHERE tag = ?");
  s.bind(tag);
  if (!s.step()) return false;
  row.tag = s.text(0);
  row.hash = s.text(1);
  row.address = s.text(2);
  row.added = s.integer(3);
  return true;
}

// An existing row with the same tag is replaced whole, its added time included.
void callersdb::putsystem(const systemrow& row) {
  statement s(db_, path_,
              "INSERT OR REPLACE INTO systems(tag, hash, address, added) VALUES(?, ?, ?, ?)");
  s.bind(row.tag).bind(row.hash).bind(row.address).bind(row.added);
  s.step();
}

bool callersdb::removesystem(const std::string& tag) {
  statement s(db_, path_, "DELETE FROM systems WHERE tag = ?");
  s.bind(tag);
  s.step();
  return sq().changes(db_) > 0;
}

std::vector<systemrow> callersdb::systems() {
  std::vector<systemrow> all;
  // The hash is not selected, so these rows carry none; findsystem does fetch it.
  statement s(db_, path_, "SELECT tag, address, added FROM systems ORDER BY tag");
  while (s.step()) {
    systemrow r;
    r.tag = s.text(0);
    r.address = s.text(1);
    r.added = s.integer(2);
    all.push_back(r);
  }
  return all;
}

// Tag and key match exactly, letter case included; row is left untouched when nothing is found.
bool callersdb::findcaller(const std::string& tag, const std::string& key, callerrow& row) {
  const std::string sql =
      std::string("SELECT ") + kCallerColumns + " FROM callers WHERE tag = ? AND key = ?";
  statement s(db_, path_, sql.c_str());
  s.bind(tag).bind(key);
  if (!s.step()) return false;
  readcaller(s, row);
  return true;
}

bool callersdb::findcallerbyid(long long id, callerrow& row) {
  const std::string sql = std::string("SELECT ") + kCallerColumns + " FROM callers WHERE id = ?";
  statement s(db_, path_, sql.c_str());
  s.bind(id);
  if (!s.step()) return false;
  readcaller(s, row);
  return true;
}

// calls, usedday and usedseconds start from the schema's defaults, whatever r holds. A tag and key
// already present break the UNIQUE rule and throw. The rowid returned is the new id, since id is
// the INTEGER PRIMARY KEY.
long long callersdb::addcaller(const callerrow& r) {
  statement s(db_, path_,
              "INSERT INTO callers(tag, key, name, hash, security, minutes, locked, pending, "
              "first, last) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  s.bind(r.tag).bind(r.key).bind(r.name).bind(r.hash).bind(r.security).bind(r.minutes);
  s.bind(r.locked ? 1LL : 0LL).bind(r.pending ? 1LL : 0LL).bind(r.first).bind(r.last);
  s.step();
  return sq().last_insert_rowid(db_);
}

std::vector<callerrow> callersdb::callers() {
  std::vector<callerrow> all;
  const std::string sql =
      std::string("SELECT ") + kCallerColumns + " FROM callers ORDER BY tag, key";
  statement s(db_, path_, sql.c_str());
  while (s.step()) {
    callerrow r;
    readcaller(s, r);
    all.push_back(r);
  }
  return all;
}

// Only these four fields are written; a changed name, hash or counter in r is ignored. False means
// no caller has the id.
bool callersdb::updatecaller(const callerrow& r) {
  statement s(db_, path_,
              "UPDATE callers SET security = ?, minutes = ?, locked = ?, pending = ? WHERE id = ?");
  s.bind(r.security).bind(r.minutes).bind(r.locked ? 1LL : 0LL).bind(r.pending ? 1LL : 0LL);
  s.bind(r.id);
  s.step();
  return sq().changes(db_) > 0;
}

namespace {

// The day's use of a caller with seconds more, in a transaction begun.
void addused(sqlite3* db, const std::string& path, long long caller, long long seconds,
             const std::string& today) {
  // The CASE sees the old usedday, as SQLite works out the new values before storing them. With
  // 600 seconds stored, adding 120 gives 720 when usedday is today, but 120 when it is another
  // day.
  statement s(db, path,
              "UPDATE callers SET usedseconds = CASE WHEN usedday = ?1 THEN usedseconds + ?2 "
              "ELSE ?2 END, usedday = ?1 WHERE id = ?3");
  s.bind(today).bind(seconds).bind(caller);
  s.step();
}

// Only reads the node's row and leaves it in place; c is unchanged when there is none.
bool takecall(sqlite3* db, const std::string& path, int node, callrow& c) {
  statement s(db, path, "SELECT caller, line, started, seen, oneshot FROM calls WHERE node = ?");
  s.bind(static_cast<long long>(node));
  if (!s.step()) return false;
  c.node = node;
  c.caller = s.integer(0);
  c.line = s.text(1);
  c.started = s.integer(2);
  c.seen = s.integer(3);
  c.oneshot = s.integer(4) != 0;
  return true;
}

// A clock set back gives 0, not a negative time: 100 to 160 is 60, 160 to 100 is 0.
long long spent(long long started, long long now) { return now > started ? now - started : 0; }

}  // namespace

void callersdb::begincall(const callrow& call, long long now, const std::string& today) {
  transaction t(*this);
  callrow old;
  // A call whose end was never told (a killed launcher) counts to the last
  // run of it that was seen.
  if (takecall(db_, path_, call.node, old))
    addused(db_, path_, old.caller, spent(old.started, old.seen), today);
  statement c(db_, path_,
              "INSERT OR REPLACE INTO calls(node, caller, line, started, seen, oneshot) "
              "VALUES(?, ?, ?, ?, ?, ?)");
  c.bind(static_cast<long long>(call.node)).bind(call.caller).bind(call.line).bind(call.started);
  // seen starts equal to started, so a call overtaken before any touchcall counts 0 seconds.
  c.bind(call.started).bind(call.oneshot ? 1LL : 0LL);
  c.step();
  statement u(db_, path_, "UPDATE callers SET calls = calls + 1, last = ? WHERE id = ?");
  u.bind(now).bind(call.caller);
  u.step();
  t.commit();
}

void callersdb::touchcall(int node, long long now) {
  statement s(db_, path_, "UPDATE calls SET seen = ? WHERE node = ?");
  s.bind(now).bind(static_cast<long long>(node));
  s.step();
}

bool callersdb::findcall(int node, callrow& call) { return takecall(db_, path_, node, call); }

bool callersdb::endcall(int node, long long now, const std::string& today) {
  transaction t(*this);
  callrow c;
  // Returning here rolls back a transaction that changed nothing.
  if (!takecall(db_, path_, node, c)) return false;
  // Adding the time and deleting the row commit together, so a call is neither counted twice nor
  // lost.
  addused(db_, path_, c.caller, spent(c.started, now), today);
  statement d(db_, path_, "DELETE FROM calls WHERE node = ?");
  d.bind(static_cast<long long>(node));
  d.step();
  t.commit();
  return true;
}

// The given node's own running call is left out. With 600 seconds stored for today and a call
// begun 200 seconds ago on another node, the result is 800; a usedday other than today contributes
// 0.
long long callersdb::usedtoday(long long caller, const std::string& today, int node,
                               long long now) {
  long long used = 0;
  statement s(db_, path_, "SELECT usedseconds FROM callers WHERE id = ? AND usedday = ?");
  s.bind(caller).bind(today);
  if (s.step()) used = s.integer(0);
  statement o(db_, path_, "SELECT started FROM calls WHERE caller = ? AND node <> ?");
  o.bind(caller).bind(static_cast<long long>(node));
  while (o.step()) used += spent(o.integer(0), now);
  return used;
}
