/*
 * Spreads the numbered tasks of one job at a time over a fixed set of threads and the calling
 * thread. Start publishes a job under mutex_ and wakes the threads; they and the caller in Wait
 * draw indices from next_ until it reaches tasks_, and the job is over once running_ is back to 0.
 */
#include "data/index_workers.h"

#include <algorithm>
#include <system_error>

std::uint32_t IndexBuildThreads() {
  // hardware_concurrency may give 0 when the count is unknown; the clamp makes that 1.
  return std::clamp<std::uint32_t>(std::thread::hardware_concurrency(), 1, kMaxIndexBuildThreads);
}

IndexWorkers::IndexWorkers(std::uint32_t threads)
    : count_(std::clamp<std::uint32_t>(threads, 1, kMaxIndexBuildThreads)) {
  threads_.reserve(count_ - 1);
  for (std::uint32_t i = 1; i < count_; ++i) {
    try {
      threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      // The system gives no more threads: the build makes do with those it has.
      break;
    }
  }
  count_ = static_cast<std::uint32_t>(threads_.size()) + 1;
}

IndexWorkers::~IndexWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void IndexWorkers::Start(std::uint32_t tasks, std::function<void(std::uint32_t)> task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    task_ = std::move(task);
    tasks_ = tasks;
    next_ = 0;
    failed_ = false;
    ++job_;
  }
  if (!threads_.empty()) wake_.notify_all();
}

bool IndexWorkers::Wait() {
  TakeTasks();
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return running_ == 0; });
  task_ = nullptr;
  return !failed_;
}

// Takes tasks of the current job until none is left.
void IndexWorkers::TakeTasks() {
  while (true) {
    std::uint32_t index = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (next_ >= tasks_) return;
      index = next_++;
    }
    // The task runs without the lock, and a throw is caught here because one leaving a thread's
    // function would end the program.
    try {
      task_(index);
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      failed_ = true;
    }
  }
}

void IndexWorkers::Work() {
  std::uint64_t seen = 0;
  while (true) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // A thread that wakes late finds no task left and sleeps on, so running_ stays 0 once Wait
      // has seen it there.
      wake_.wait(lock, [&] { return stopping_ || (job_ != seen && next_ < tasks_); });
      if (stopping_) return;
      seen = job_;
      ++running_;
    }
    TakeTasks();
    std::lock_guard<std::mutex> lock(mutex_);
    if (--running_ == 0) done_.notify_all();
  }
}
