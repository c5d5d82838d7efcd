// main() of the GUI tests: one QApplication for the whole run.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <link.h>

#include <QApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "wait_until.h"

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#define KESTRANO_LEAK_CHECK 1
#endif

namespace {

// Whether a thread of this name is among the process's threads.
bool ThreadRuns(const std::string& name) {
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string shown;
    if (std::getline(comm, shown) && shown == name) return true;
  }
  return false;
}

// Every library loaded stays mapped when it is unloaded later: the toolkit
// lets go of its plugins and the GL driver of its own when the application
// ends, and the leak check then reads the thread-local storage they had,
// which the system no longer keeps for them, and crashes now and then.
void KeepEveryLibraryLoaded() {
  std::vector<std::string> loaded;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* names) {
        if (info->dlpi_name && *info->dlpi_name) static_cast<std::vector<std::string>*>(names)->push_back(info->dlpi_name);
        return 0;
      },
      &loaded);
  // Not while the loader lists them: it holds its lock meanwhile.
  for (const std::string& name : loaded) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// The leak check stops every thread of the process, and one that is ending
// meanwhile can make it crash or hang, the more often the busier the
// machine. The toolkit's threads are detached, so waiting for one returns
// before the system has ended it: the X event reader ends with the
// application, others (the session bus's) only at exit. So the check is made
// here, once the reader is gone, while the others still run.
void CheckForLeaksWhileNoThreadEnds() {
  const auto deadline = std::chrono::steady_clock::now() + WaitDeadline;
  while (ThreadRuns("QXcbEventQueue") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
#ifdef KESTRANO_LEAK_CHECK
  __lsan_do_leak_check();  // the one at exit is then left out
#endif
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  int result = 0;
  {
    QApplication app(argc, argv);
    result = RUN_ALL_TESTS();
    KeepEveryLibraryLoaded();
  }
  CheckForLeaksWhileNoThreadEnds();
  return result;
}
