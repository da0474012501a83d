#pragma once
// The engine's one cursor status word (btStatus) tells the form about the address book's own
// last step. The program's walks through databases of its own (the wastebasket, the text store,
// the sync state) keep it as they found it while they live, so that their steps never read to the
// form as one of its own (the start-up's matchcode list, a step on a database that is not open).

#include <cstdint>

namespace venra::engine {

class KeptCursorStatus {
 public:
  KeptCursorStatus();
  ~KeptCursorStatus();
  KeptCursorStatus(const KeptCursorStatus&) = delete;
  KeptCursorStatus& operator=(const KeptCursorStatus&) = delete;

 private:
  int16_t status_;
};

}  // namespace venra::engine
