#include "task_pool.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>

namespace trivex {

unsigned UsableCpus() {
  // The mask may be larger than the default set where the machine has more CPUs.
  for (int cpus = CPU_SETSIZE; cpus <= (1 << 20); cpus *= 2) {
    cpu_set_t* set = CPU_ALLOC(cpus);
    if (!set) break;
    const size_t size = CPU_ALLOC_SIZE(cpus);
    const bool got = ::sched_getaffinity(0, size, set) == 0;
    const int count = got ? CPU_COUNT_S(size, set) : 0, error = errno;
    CPU_FREE(set);
    if (got) return static_cast<unsigned>(std::max(1, count));
    if (error != EINVAL) break;
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

TaskPool::TaskPool(unsigned workers) {
  // Short of threads (or of memory for them) the pool works with those it got.
  try {
    threads_.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
  } catch (const std::exception&) {
  }
}

TaskPool::~TaskPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

TaskPool& TaskPool::Shared() {
  static TaskPool pool(UsableCpus() - 1);
  return pool;
}

void TaskPool::Execute(Task& task) {
  if (!task.group->Failed()) {
    try {
      task.run();
    } catch (...) {
      std::lock_guard lock(mutex_);
      if (!task.group->error_) task.group->error_ = std::current_exception();
      task.group->failed_ = true;
    }
  }
  {
    std::lock_guard lock(mutex_);
    --task.group->pending_;
  }
  wake_.notify_all();
}

bool TaskPool::RunOne() {
  Task task;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return false;
    task = std::move(queue_.front());
    queue_.pop_front();
  }
  Execute(task);
  return true;
}

void TaskPool::Work() {
  for (;;) {
    Task task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    Execute(task);
  }
}

void TaskPool::Spawn(Group& group, std::function<void()> task) {
  if (threads_.empty()) {
    ++group.pending_;
    Task t{&group, std::move(task)};
    Execute(t);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    // Counted only once queued: a task that could not be queued is never waited for.
    queue_.push_back({&group, std::move(task)});
    ++group.pending_;
  }
  wake_.notify_one();
}

void TaskPool::WaitQuietly(Group& group) {
  while (group.pending_ > 0) {
    if (RunOne()) continue;
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [&] { return group.pending_ == 0 || !queue_.empty(); });
  }
}

void TaskPool::Wait(Group& group) {
  WaitQuietly(group);
  if (group.error_) std::rethrow_exception(group.error_);
}

void TaskPool::ParallelFor(size_t n, size_t grain, const std::function<void(size_t, size_t)>& fn) {
  if (n == 0) return;
  const size_t pieces = threads_.empty() ? 1 : std::min((n + grain - 1) / grain, 4 * (threads_.size() + 1));
  if (pieces <= 1) {
    fn(0, n);
    return;
  }
  Group group;
  const size_t step = (n + pieces - 1) / pieces;
  // The pieces queued refer to fn: they must have ended before we leave,
  // also when queueing the next one or the caller's own piece fails.
  try {
    for (size_t begin = step; begin < n; begin += step) {
      Spawn(group, [&fn, begin, end = std::min(n, begin + step)] { fn(begin, end); });
    }
    // The caller takes the first piece itself.
    fn(0, std::min(n, step));
  } catch (...) {
    group.failed_ = true;
    WaitQuietly(group);
    throw;
  }
  Wait(group);
}

}  // namespace trivex
