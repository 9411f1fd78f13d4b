// The fixed-length records of the PCBoard files: a record of blanks with
// fields overlaid at 1-based byte positions, written by record number into a
// random-access file that keeps the records beyond the ones written.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct pcbrecord {
  std::vector<uint8_t> bytes;
};

pcbrecord blankrecord(std::size_t length);

// Each overlay writes at most width bytes at the 1-based position and never
// past the record's end; a shorter text leaves the rest of the field as it was.
void overlaytext(pcbrecord& rec, std::size_t position, std::size_t width, std::string_view text);
void overlaybyte(pcbrecord& rec, std::size_t position, uint8_t value);
void overlayint(pcbrecord& rec, std::size_t position, int16_t value);    // little-endian
void overlaysingle(pcbrecord& rec, std::size_t position, double value);  // MBF, 4 bytes
void overlaydouble(pcbrecord& rec, std::size_t position, double value);  // MBF, 8 bytes

// Write the record as record n (from 1) of a file of records of its length,
// owner-only: these files carry passwords.
void writepcbrecord(const std::string& path, long n, const pcbrecord& rec);
