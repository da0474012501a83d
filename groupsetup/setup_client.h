#pragma once
// The setup program's side of the conversation: its hidden client window, the initiate to all
// windows, the execute commands, the acknowledgements and the terminate.

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "groupsetup/dde.h"

namespace venra::groupsetup {

struct SetupMessage {
  std::string_view text;  // Windows-1252
  std::string_view caption;
  unsigned style = 0;  // message box style word
};
// Shows a message box. While it is open, `pump` delivers one waiting message of the
// conversation per call (false when none waits), as a modal box's own message loop would.
using ShowMessage =
    std::function<void(const SetupMessage& message, const std::function<bool()>& pump)>;

class SetupClient {
 public:
  SetupClient(DdeSystem& dde, ShowMessage show);
  ~SetupClient();
  SetupClient(const SetupClient&) = delete;
  SetupClient& operator=(const SetupClient&) = delete;

  // Sends the initiate for application and topic "PROGMAN"; the first answer becomes the server.
  void initiate();
  // Posts one command to the server; without a server the command's memory is freed unused.
  void execute(std::string_view command);
  // Posts the terminate to the server, if there is one.
  void terminate();
  // Shows a box while delivering the conversation's messages.
  void show(const SetupMessage& message);
  // Delivers every waiting message.
  void drain();

  WindowId window() const { return window_; }
  WindowId server() const { return server_; }

 private:
  void windowProc(const DdeMessage& message);
  void onAck(const DdeMessage& message);

  DdeSystem& dde_;
  ShowMessage show_;
  WindowId window_ = 0;
  WindowId server_ = 0;
  bool initiating_ = false;
  std::set<MemoryHandle> outstanding_;  // command blocks posted and not yet acknowledged
};

// Steps of the run after the product choice: initiate, the commands, terminate, the completion
// message, and the end of the conversation.
void converse(DdeSystem& dde, const std::vector<std::string>& commands, const ShowMessage& show);

}  // namespace venra::groupsetup
