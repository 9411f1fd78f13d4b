#include "platform/host/passhash.h"

#include <crypt.h>
#include <dlfcn.h>

#include <cstring>
#include <memory>

namespace platform {

namespace {

// yescrypt's cost: 3 is 4 MiB and about 4 ms a check, which keeps a whole
// logon within 15 ms; a stolen database still costs each guess that much
// memory and time. The hash names its cost, so a later change keeps old ones.
constexpr unsigned long kYescryptCost = 3;

// libcrypt, loaded by the first hash made or checked: only the door server
// needs it, and a menu run's loader is spared its tables.
struct cryptapi {
  decltype(&::crypt_rn) rn = nullptr;
  decltype(&::crypt_gensalt_rn) gensalt = nullptr;
};

const cryptapi* cryptlibrary() {
  static cryptapi api;
  static const bool loaded = [] {
    void* lib = ::dlopen("libcrypt.so.1", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return false;
    api.rn = reinterpret_cast<decltype(api.rn)>(::dlsym(lib, "crypt_rn"));
    api.gensalt = reinterpret_cast<decltype(api.gensalt)>(::dlsym(lib, "crypt_gensalt_rn"));
    return api.rn != nullptr && api.gensalt != nullptr;
  }();
  return loaded ? &api : nullptr;
}

bool sameintime(const char* a, std::size_t an, const char* b, std::size_t bn) {
  // Every byte of the longer one is looked at whatever the difference.
  const std::size_t n = an > bn ? an : bn;
  unsigned diff = an == bn ? 0U : 1U;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = i < an ? static_cast<unsigned char>(a[i]) : 0;
    const unsigned char y = i < bn ? static_cast<unsigned char>(b[i]) : 0;
    diff |= static_cast<unsigned>(x ^ y);
  }
  return diff == 0;
}

}  // namespace

std::string passwordhash(const std::string& password) {
  const cryptapi* c = cryptlibrary();
  char setting[CRYPT_GENSALT_OUTPUT_SIZE];
  if (c == nullptr ||
      c->gensalt("$y$", kYescryptCost, nullptr, 0, setting, sizeof setting) == nullptr)
    return "";
  auto data = std::make_unique<crypt_data>();
  const char* h = c->rn(password.c_str(), setting, data.get(), sizeof *data);
  if (h == nullptr || h[0] == '*') return "";
  return h;
}

bool passwordmatches(const std::string& password, const std::string& hash) {
  const cryptapi* c = cryptlibrary();
  if (c == nullptr || hash.size() < 4 || hash.compare(0, 3, "$y$") != 0) return false;
  auto data = std::make_unique<crypt_data>();
  const char* h = c->rn(password.c_str(), hash.c_str(), data.get(), sizeof *data);
  if (h == nullptr || h[0] == '*') return false;
  const bool same = sameintime(h, std::strlen(h), hash.data(), hash.size());
  std::memset(data.get(), 0, sizeof *data);
  return same;
}

const std::string& dummypasswordhash() {
  static const std::string h = passwordhash("no such caller");
  return h;
}

}  // namespace platform
