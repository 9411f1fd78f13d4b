#include "platform/host/sqlitelib.h"

#include <dlfcn.h>

namespace platform {

namespace {

constexpr const char* kLibrary = "libsqlite3.so.0";

template <class F>
bool find(void* lib, const char* name, F& fn) {
  fn = reinterpret_cast<F>(::dlsym(lib, name));
  return fn != nullptr;
}

}  // namespace

const sqliteapi* sqlitelibrary(std::string& why) {
  static sqliteapi api{};
  static std::string failure;
  static const bool loaded = [] {
    void* lib = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
      const char* e = ::dlerror();
      failure =
          std::string("SQLite cannot be loaded (package libsqlite3-0): ") + (e ? e : kLibrary);
      return false;
    }
    const bool all =
        find(lib, "sqlite3_open_v2", api.open_v2) && find(lib, "sqlite3_close", api.close) &&
        find(lib, "sqlite3_errmsg", api.errmsg) &&
        find(lib, "sqlite3_extended_result_codes", api.extended_result_codes) &&
        find(lib, "sqlite3_busy_timeout", api.busy_timeout) &&
        find(lib, "sqlite3_db_config", api.db_config) && find(lib, "sqlite3_exec", api.exec) &&
        find(lib, "sqlite3_free", api.free) && find(lib, "sqlite3_prepare_v2", api.prepare_v2) &&
        find(lib, "sqlite3_finalize", api.finalize) &&
        find(lib, "sqlite3_bind_text", api.bind_text) &&
        find(lib, "sqlite3_bind_int64", api.bind_int64) && find(lib, "sqlite3_step", api.step) &&
        find(lib, "sqlite3_column_int64", api.column_int64) &&
        find(lib, "sqlite3_column_text", api.column_text) &&
        find(lib, "sqlite3_column_bytes", api.column_bytes) &&
        find(lib, "sqlite3_changes", api.changes) &&
        find(lib, "sqlite3_last_insert_rowid", api.last_insert_rowid);
    if (!all) failure = std::string(kLibrary) + " lacks a function Tavernix needs (too old)";
    return all;
  }();
  why = failure;
  return loaded ? &api : nullptr;
}

}  // namespace platform
