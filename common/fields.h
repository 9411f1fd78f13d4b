// Fixed-width text fields and little-endian integers of the record files.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

template <std::size_t N>
using textfield = std::array<char, N>;

// All N bytes of the field, padding included.
template <std::size_t N>
std::string fieldtext(const textfield<N>& f) {
  return std::string(f.data(), N);
}

// Assign: blank-padded, cut to the width.
template <std::size_t N>
void setfield(textfield<N>& f, std::string_view s) {
  std::size_t n = s.size() < N ? s.size() : N;
  std::memcpy(f.data(), s.data(), n);
  std::memset(f.data() + n, ' ', N - n);
}

std::string trimtext(std::string_view s);

// Field without blanks and NUL bytes at either end.
template <std::size_t N>
std::string fieldtrim(const textfield<N>& f) {
  return trimtext(std::string_view(f.data(), N));
}

// Trim the field, store it back left-justified and blank-padded, return it.
template <std::size_t N>
std::string trimfield(textfield<N>& f) {
  std::string t = fieldtrim(f);
  setfield(f, t);
  return t;
}

// Field with only trailing blanks removed (NUL bytes stay).
template <std::size_t N>
std::string fieldrtrim(const textfield<N>& f) {
  std::size_t n = N;
  while (n > 0 && f[n - 1] == ' ') --n;
  return std::string(f.data(), n);
}

// Field with blanks (only) removed from both ends.
template <std::size_t N>
std::string fieldblanktrim(const textfield<N>& f) {
  std::size_t b = 0, e = N;
  while (b < e && f[b] == ' ') ++b;
  while (e > b && f[e - 1] == ' ') --e;
  return std::string(f.data() + b, e - b);
}

inline int16_t geti16(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}
inline int32_t geti32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}
inline void puti16(uint8_t* p, int16_t v) {
  uint16_t u = static_cast<uint16_t>(v);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
}
inline void puti32(uint8_t* p, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

// The records' field tables are routines that call v(name, offset, field)
// for each field in the order of the record. Load, store and the layout
// test walk the same table, and so can a program that shows or edits one.

// Field codec for the tables: load from or store to the record image.
struct fieldloader {
  const uint8_t* base;
  void operator()(const char*, std::size_t off, int16_t& v) const { v = geti16(base + off); }
  void operator()(const char*, std::size_t off, int32_t& v) const { v = geti32(base + off); }
  template <std::size_t N>
  void operator()(const char*, std::size_t off, textfield<N>& f) const {
    std::memcpy(f.data(), base + off, N);
  }
};
struct fieldstorer {
  uint8_t* base;
  void operator()(const char*, std::size_t off, const int16_t& v) const { puti16(base + off, v); }
  void operator()(const char*, std::size_t off, const int32_t& v) const { puti32(base + off, v); }
  template <std::size_t N>
  void operator()(const char*, std::size_t off, const textfield<N>& f) const {
    std::memcpy(base + off, f.data(), N);
  }
};

// A visitor for a sub-record's table: the offsets of the record that holds it.
template <class V>
struct subrecordfields {
  std::size_t base;
  V& v;
  template <class F>
  void operator()(const char* name, std::size_t off, F& f) const {
    v(name, base + off, f);
  }
};
template <class V>
subrecordfields<V> fieldsat(std::size_t base, V& v) {
  return subrecordfields<V>{base, v};
}
