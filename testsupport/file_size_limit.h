#pragma once
// Lowers the file size limit of the test process while the object lives, with SIGXFSZ ignored,
// so that a write past the limit fails with EFBIG as it does on a full disk: a real failed
// write in a real file, without a special file or a mount.

#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace venra::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(uint64_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit lowered = previous_;
    lowered.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = SIG_DFL;
};

}  // namespace venra::test
