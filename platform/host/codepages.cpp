#include "platform/host/codepages.h"

#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

namespace {

// The executable's never-written spans, page-aligned, and what the release
// calls: through pointers, not the program's own call stubs, which would
// fault its code back in before the wait.
struct codespans {
  static constexpr int kMost = 8;
  uintptr_t from[kMost] = {};
  uintptr_t to[kMost] = {};
  int count = 0;
  uintptr_t page = 4096;
  int (*advise)(void*, size_t, int) = nullptr;
  int (*wait)(pollfd*, nfds_t, const timespec*, const sigset_t*) = nullptr;
};

bool relocatescode(const dl_phdr_info* info) {
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& p = info->dlpi_phdr[i];
    if (p.p_type != PT_DYNAMIC) continue;
    for (const auto* d = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + p.p_vaddr);
         d->d_tag != DT_NULL; ++d)
      if (d->d_tag == DT_TEXTREL || (d->d_tag == DT_FLAGS && (d->d_un.d_val & DF_TEXTREL) != 0))
        return true;
  }
  return false;
}

// The segments the program headers load without write access: code,
// constants and the headers the loader read. A page shared with a written
// segment (relocations, data) has no copy in the file: it is kept.
int collect(dl_phdr_info* info, std::size_t, void* context) {
  auto& s = *static_cast<codespans*>(context);
  if (relocatescode(info)) return 1;
  auto down = [&](uintptr_t a) { return a & ~(s.page - 1); };
  auto up = [&](uintptr_t a) { return (a + s.page - 1) & ~(s.page - 1); };
  for (int i = 0; i < info->dlpi_phnum && s.count < codespans::kMost; ++i) {
    const ElfW(Phdr)& p = info->dlpi_phdr[i];
    if (p.p_type != PT_LOAD || (p.p_flags & PF_W) != 0) continue;
    uintptr_t from = down(info->dlpi_addr + p.p_vaddr),
              to = up(info->dlpi_addr + p.p_vaddr + p.p_memsz);
    for (int j = 0; j < info->dlpi_phnum; ++j) {
      const ElfW(Phdr)& w = info->dlpi_phdr[j];
      if (w.p_type != PT_LOAD || (w.p_flags & PF_W) == 0) continue;
      const uintptr_t wfrom = down(info->dlpi_addr + w.p_vaddr),
                      wto = up(info->dlpi_addr + w.p_vaddr + w.p_memsz);
      if (wfrom < to && wto > from) {
        if (wfrom > from)
          to = wfrom;
        else
          from = to < wto ? to : wto;
      }
    }
    if (to > from) {
      s.from[s.count] = from;
      s.to[s.count] = to;
      ++s.count;
    }
  }
  return 1;  // the executable only: the first object named
}

// Read once from the program headers (not from /proc/self/smaps, which
// costs a walk of every page table).
const codespans& spans() {
  static const codespans s = [] {
    codespans c;
    c.page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    c.advise = &::madvise;
    c.wait = &::ppoll;
    ::dl_iterate_phdr(collect, &c);
    return c;
  }();
  return s;
}

// Plain arithmetic and calls through s only: from the first release to the
// wait nothing runs but this routine, whose pages are kept (it may cross
// into a second one).
__attribute__((noinline)) int releaseandwait(const codespans& s, pollfd* fds, nfds_t count,
                                             const timespec* limit, const sigset_t* mask) {
  const uintptr_t here = reinterpret_cast<uintptr_t>(&releaseandwait) & ~(s.page - 1);
  const uintptr_t kept = here + 2 * s.page;
  for (int i = 0; i < s.count; ++i) {
    const uintptr_t from = s.from[i], to = s.to[i];
    const uintptr_t before = to < here ? to : here, after = from > kept ? from : kept;
    if (before > from) s.advise(reinterpret_cast<void*>(from), before - from, MADV_DONTNEED);
    if (to > after) s.advise(reinterpret_cast<void*>(after), to - after, MADV_DONTNEED);
  }
  return s.wait(fds, count, limit, mask);
}

}  // namespace

int ppollreleasingcode(pollfd* fds, nfds_t count, const timespec* limit, const sigset_t* mask) {
  return releaseandwait(spans(), fds, count, limit, mask);
}

}  // namespace platform
