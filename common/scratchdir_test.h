// A unique scratch directory for one test, removed afterwards.
#pragma once
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

// Owns its directory: the constructor creates it and the destructor deletes it with everything
// inside.
struct scratchdir {
  std::filesystem::path path;
  scratchdir() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
      path = base / ("txcommon-" + std::to_string(rd()) + std::to_string(rd()));
      // False means the name was already taken, so another is drawn; other errors throw.
      if (std::filesystem::create_directory(path)) break;
    }
  }
  ~scratchdir() {
    std::error_code ec;
    // Owner rights are restored first, so a directory a test made read-only can still be emptied.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string& name) const { return (path / name).string(); }

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path / name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path / name, std::ios::binary);
    // A file that cannot be opened reads as empty text.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};
