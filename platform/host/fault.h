// An unexpected failure (a file that cannot be created, a full disk...).
// The program-wide handler reports where (line) and what (code).
#pragma once
#include <string>

namespace platform {

// Error numbers, in the numbering DOS BASIC programs reported.
enum faultcode : int {
  kFaultOverflow = 6,
  kFaultOutOfRange = 9,
  kFaultBadFileName = 52,
  kFaultFileNotFound = 53,
  kFaultDeviceIO = 57,
  kFaultDiskFull = 61,
  kFaultBadRecordNumber = 63,
  kFaultPermission = 70,
  kFaultPathAccess = 75,
  kFaultPathNotFound = 76,
};

struct fault {
  int line;          // source line that raised it
  int code;          // one of faultcode
  std::string what;  // host detail, for the sysop's eyes only
};

// Map an errno value to a fault code.
int faultfromerrno(int err);

[[noreturn]] void raisefault(int line, int code, const std::string& what);

}  // namespace platform

#define TX_FAULT(code, what) ::platform::raisefault(__LINE__, (code), (what))
