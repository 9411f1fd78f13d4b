// Random-access files of fixed-length records: record n (from 1) at
// (n - 1) x length. Reading past the end reads as far as the file goes and
// leaves zero bytes beyond; writing never truncates.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Read record n of the file into buf (length bytes, zero beyond the end).
// Returns false when the file does not exist.
bool readrecord(const std::string& dospath, std::size_t length, long n, uint8_t* buf);

// Write record n, creating the file when missing (owner-only when
// privatefile). The file is replaced whole by an updated copy, so a failure
// leaves it as it was; it raises a fault.
void writerecord(const std::string& dospath, std::size_t length, long n, const uint8_t* buf,
                 bool privatefile = false);
