// The threads an index build divides its work among. They are the build's private helpers:
// a task touches only the memory the build hands it (plain C++ containers, never a host
// object, the session's memory service or an engine global), and the build owns the
// threads, so they are joined before it returns. The thread that made the workers takes a
// share of every job, so one worker means no thread of its own at all.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// Never more threads than this, whatever the hardware has.
inline constexpr std::uint32_t kMaxIndexBuildThreads = 8;

// The threads a build uses: the hardware's, at most kMaxIndexBuildThreads, at least one.
std::uint32_t IndexBuildThreads();

class IndexWorkers {
 public:
  explicit IndexWorkers(std::uint32_t threads);
  ~IndexWorkers();
  IndexWorkers(const IndexWorkers&) = delete;
  IndexWorkers& operator=(const IndexWorkers&) = delete;

  std::uint32_t Count() const { return count_; }

  // Runs task(0) to task(tasks - 1), each once, spread over the threads, and returns when all
  // have ended. False when a task threw (memory ran out, say): what it was to produce is then
  // incomplete.
  bool Run(std::uint32_t tasks, std::function<void(std::uint32_t)> task) {
    Start(tasks, std::move(task));
    return Wait();
  }

  // The same in two halves: Start hands the tasks to the threads and returns at once, so that
  // the calling thread can do other work meanwhile; Wait takes the tasks still left and
  // returns when all have ended. One job at a time.
  void Start(std::uint32_t tasks, std::function<void(std::uint32_t)> task);
  bool Wait();

 private:
  void Work();
  void TakeTasks();

  std::uint32_t count_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::function<void(std::uint32_t)> task_;
  std::uint32_t tasks_ = 0;
  std::uint32_t next_ = 0;     // the next task to take
  std::uint32_t running_ = 0;  // threads inside the current job
  std::uint64_t job_ = 0;      // counts the jobs, so that a thread takes part in each once
  bool failed_ = false;
  bool stopping_ = false;
};
