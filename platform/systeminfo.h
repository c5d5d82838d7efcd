// What the About box tells of the machine: the system's name and release,
// the processor, the memory, and the file and version of a loaded library.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace platform {

struct SystemFacts {
  std::string SystemName;  // uname: "Linux"
  std::string Release;     // uname: "6.1.0-18-amd64"
  std::string Machine;     // uname: "x86_64"
  std::string CpuModel;    // /proc/cpuinfo's first "model name"; empty when it has none
  long long MemTotalKB = 0;
  long long MemAvailableKB = 0;
};

SystemFacts ReadSystemFacts();

// The first "model name" of a /proc/cpuinfo text, trimmed; empty when none.
std::string CpuModelFromCpuInfo(std::string_view cpuinfo);
// MemTotal and MemAvailable of a /proc/meminfo text (MemFree where a kernel
// has no MemAvailable); false when MemTotal is missing or not a number.
bool MemoryFromMemInfo(std::string_view meminfo, long long& totalKB, long long& availableKB);

struct LibraryFacts {
  std::string Path;  // the real file, links resolved; empty when unknown
  // From the file name's ".so.1.7.0": 1, 7, 0, 0.
  bool HasVersion = false;
  std::array<int, 4> Version{};
};

// The file behind a path (links resolved) and its version.
LibraryFacts LibraryFactsOfPath(const std::string& path);
// The same for a library loaded with dlopen; empty facts for a null handle.
LibraryFacts LibraryFactsOfHandle(void* handle);

}  // namespace platform
