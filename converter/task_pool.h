// A small pool of worker threads for the BSP builder. Work is only ever
// split into independent pieces whose results are combined in a fixed order,
// so the output does not depend on the number of threads or their timing.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace trivex {

// The CPUs this process may run on: its affinity mask, as taskset or a
// container sets it, not the machine's count.
unsigned UsableCpus();

class TaskPool {
 public:
  // Tasks waited for together; the first exception of any is rethrown by Wait.
  class Group {
   public:
    bool Failed() const { return failed_.load(std::memory_order_relaxed); }

   private:
    friend class TaskPool;
    std::atomic<int64_t> pending_{0};
    std::atomic<bool> failed_{false};
    std::exception_ptr error_;
  };

  // With no workers every task runs on the thread that spawns it.
  explicit TaskPool(unsigned workers);
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  unsigned Workers() const { return static_cast<unsigned>(threads_.size()); }
  void Spawn(Group& group, std::function<void()> task);
  // Runs queued tasks while waiting, so waiting inside a task cannot deadlock.
  void Wait(Group& group);
  // fn(begin, end) over [0, n) in pieces of at least `grain`.
  void ParallelFor(size_t n, size_t grain, const std::function<void(size_t, size_t)>& fn);

  // The pool for the process: one worker less than the CPUs it may use.
  static TaskPool& Shared();

 private:
  struct Task {
    Group* group;
    std::function<void()> run;
  };
  void Execute(Task& task);
  // Waits for the group's tasks without rethrowing their error.
  void WaitQuietly(Group& group);
  bool RunOne();
  void Work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> queue_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

}  // namespace trivex
