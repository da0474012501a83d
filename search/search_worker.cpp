#include "search/search_worker.h"

namespace venra::search {

SearchWorker::SearchWorker(QuickSearch& search, std::size_t limit, Done done)
    : search_(search),
      limit_(limit),
      done_(std::move(done)),
      thread_([this](const std::stop_token& stopping) { loop(stopping); }) {}

SearchWorker::~SearchWorker() {
  stopRunning_ = true;
  thread_.request_stop();
  thread_.join();
}

void SearchWorker::ask(std::string typed, int index, uint64_t generation) {
  {
    std::lock_guard lock(mutex_);
    next_ = Request{std::move(typed), index, generation};
    stopRunning_ = true;
  }
  wake_.notify_one();
}

std::optional<SearchOutcome> SearchWorker::take(uint64_t generation) {
  std::lock_guard lock(mutex_);
  if (!finished_ || finished_->first != generation) return std::nullopt;
  std::optional<SearchOutcome> outcome = std::move(finished_->second);
  finished_.reset();
  return outcome;
}

void SearchWorker::loop(const std::stop_token& stopping) {
  for (;;) {
    Request request;
    {
      std::unique_lock lock(mutex_);
      if (!wake_.wait(lock, stopping, [this] { return next_.has_value(); })) return;
      request = std::move(*next_);
      next_.reset();
      stopRunning_ = false;
    }
    SearchOutcome outcome = search_.run(request.typed, request.index, limit_, &stopRunning_);
    {
      std::lock_guard lock(mutex_);
      if (outcome.stopped || next_ || stopping.stop_requested()) continue;
      finished_.emplace(request.generation, std::move(outcome));
    }
    done_(request.generation);
  }
}

}  // namespace venra::search
