// SQLite (Debian's libsqlite3), loaded the first time a program needs it:
// a menu run that never opens the callers database pays nothing for it at
// start-up, where linking it in would cost every run's loader its
// relocations and pages.
#pragma once
#include <sqlite3.h>

#include <string>

namespace platform {

struct sqliteapi {
  decltype(&::sqlite3_open_v2) open_v2;
  decltype(&::sqlite3_close) close;
  decltype(&::sqlite3_errmsg) errmsg;
  decltype(&::sqlite3_extended_result_codes) extended_result_codes;
  decltype(&::sqlite3_busy_timeout) busy_timeout;
  decltype(&::sqlite3_db_config) db_config;
  decltype(&::sqlite3_exec) exec;
  decltype(&::sqlite3_free) free;
  decltype(&::sqlite3_prepare_v2) prepare_v2;
  decltype(&::sqlite3_finalize) finalize;
  decltype(&::sqlite3_bind_text) bind_text;
  decltype(&::sqlite3_bind_int64) bind_int64;
  decltype(&::sqlite3_step) step;
  decltype(&::sqlite3_column_int64) column_int64;
  decltype(&::sqlite3_column_text) column_text;
  decltype(&::sqlite3_column_bytes) column_bytes;
  decltype(&::sqlite3_changes) changes;
  decltype(&::sqlite3_last_insert_rowid) last_insert_rowid;
};

// The library's functions, or nullptr with why set (not installed, too old).
const sqliteapi* sqlitelibrary(std::string& why);

}  // namespace platform
