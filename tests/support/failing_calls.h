// System calls made to fail, for tests of what a program does when the
// system refuses it something that cannot be refused on demand otherwise (a
// disk error half-way through a file, a right it has on this machine).
#pragma once

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace failing_calls_detail {

// The filter's start: calls of another architecture pass; the call's number is loaded.
inline bool Begin(std::vector<sock_filter>& filter) {
#if defined(__x86_64__)
  constexpr unsigned Architecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr unsigned Architecture = AUDIT_ARCH_AARCH64;
#else
  return false;
#endif
  filter = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Architecture, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
  };
  return true;
}

inline sock_filter Fail(int error) {
  return BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA));
}

inline bool Install(std::vector<sock_filter>& filter) {
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

}  // namespace failing_calls_detail

// From now on, in the calling process and every program it starts, each
// listed system call (its number) fails with its error and does nothing.
// Meant for a child process of a test: it cannot be undone.
inline bool FailSystemCalls(const std::vector<std::pair<long, int>>& calls) {
  std::vector<sock_filter> filter;
  if (!failing_calls_detail::Begin(filter)) return false;
  for (const auto& [number, error] : calls) {
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(number), 0, 1));
    filter.push_back(failing_calls_detail::Fail(error));
  }
  return failing_calls_detail::Install(filter);
}

// The same for one system call, only where its argument `argument` (counted
// from 0) has one of the bits `flags` set: openat with O_EXCL, say, for a
// file system that has no room for a new file but lets old ones be written.
inline bool FailSystemCallWithFlag(long call, unsigned argument, unsigned flags, int error) {
  std::vector<sock_filter> filter;
  if (!failing_calls_detail::Begin(filter)) return false;
  // The argument's low 32 bits, where flags are: first on a little-endian machine.
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
  filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 3));
  filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS,
                            static_cast<unsigned>(offsetof(seccomp_data, args) + argument * sizeof(uint64_t))));
  filter.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, flags, 0, 1));
  filter.push_back(failing_calls_detail::Fail(error));
  return failing_calls_detail::Install(filter);
}
