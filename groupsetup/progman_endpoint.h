#pragma once
// The program manager's side of the conversation on this desktop: a window that answers the
// initiate for "PROGMAN", carries out CreateGroup and AddItem by writing desktop menu files,
// acknowledges each execute (accepted bit set or clear) and answers the terminate.

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "groupsetup/dde.h"
#include "groupsetup/menu_files.h"

namespace venra::groupsetup {

class ProgmanEndpoint {
 public:
  // The menu folders must exist (prepareLocations).
  ProgmanEndpoint(DdeSystem& dde, MenuLocations where);
  ~ProgmanEndpoint();
  ProgmanEndpoint(const ProgmanEndpoint&) = delete;
  ProgmanEndpoint& operator=(const ProgmanEndpoint&) = delete;

  WindowId window() const { return window_; }
  // Command texts in the order they arrived, accepted or not.
  const std::vector<std::string>& received() const { return received_; }

 private:
  void windowProc(const DdeMessage& message);
  void onInitiate(const DdeMessage& message);
  void onExecute(const DdeMessage& message);
  void onTerminate(const DdeMessage& message);
  bool carryOut(std::string_view commandText);

  DdeSystem& dde_;
  MenuLocations where_;
  WindowId window_ = 0;
  std::set<WindowId> partners_;
  std::optional<std::string> groupSlug_;  // the group that AddItem adds to
  std::vector<std::string> received_;
};

}  // namespace venra::groupsetup
