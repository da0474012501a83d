#pragma once
// Runs quick searches on a thread of their own, so that typing never waits for one: each new
// request stops the search still running, and only the newest request's outcome is kept. The
// owner is told, on the worker's thread, when an outcome is ready to take. No Qt here.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "search/quick_search.h"

namespace venra::search {

class SearchWorker {
 public:
  // done(generation) is called on the worker's thread after the search of that generation
  // finished and before anything newer was asked.
  using Done = std::function<void(uint64_t generation)>;
  SearchWorker(QuickSearch& search, std::size_t limit, Done done);
  // Stops the running search and waits for the thread to end: done is never called after.
  ~SearchWorker();
  SearchWorker(const SearchWorker&) = delete;
  SearchWorker& operator=(const SearchWorker&) = delete;

  void ask(std::string typed, int index, uint64_t generation);
  // The outcome of that generation, once, when it is the one the worker finished last.
  std::optional<SearchOutcome> take(uint64_t generation);

 private:
  struct Request {
    std::string typed;
    int index = 0;
    uint64_t generation = 0;
  };
  void loop(const std::stop_token& stopping);

  QuickSearch& search_;
  const std::size_t limit_;
  const Done done_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::optional<Request> next_;
  std::atomic<bool> stopRunning_ = false;
  std::optional<std::pair<uint64_t, SearchOutcome>> finished_;
  std::jthread thread_;  // last, so that it starts after everything it uses
};

}  // namespace venra::search
