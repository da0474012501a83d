/*
 * Runs the client end of a DDE conversation over a window of its own. converse sends the initiate,
 * posts the commands without waiting, then the terminate; the replies reach windowProc later,
 * while a box pumps messages or drain runs. server_ decides which replies count, and outstanding_
 * keeps each posted block until its acknowledgement. initiate has to come first, because without a
 * server execute posts nothing.
 */
#include "groupsetup/setup_client.h"

#include <algorithm>

#include "groupsetup/setup_texts.h"
#include "platform/message_box.h"

namespace venra::groupsetup {
namespace {

constexpr std::size_t kServerNameRead = 20;

}  // namespace

SetupClient::SetupClient(DdeSystem& dde, ShowMessage show) : dde_(dde), show_(std::move(show)) {
  window_ = dde_.createWindow([this](const DdeMessage& m) { windowProc(m); });
}

SetupClient::~SetupClient() { dde_.destroyWindow(window_); }

void SetupClient::initiate() {
  const Atom application = dde_.addAtom(kProgmanService);
  const Atom topic = dde_.addAtom(kProgmanService);
  // Only an acknowledgement that arrives during the broadcast is taken as an answer to the
  // initiate.
  initiating_ = true;
  dde_.broadcast({kWmDdeInitiate, window_, application, topic});
  initiating_ = false;
  dde_.deleteAtom(application);
  dde_.deleteAtom(topic);
}

void SetupClient::execute(std::string_view command) {
  const MemoryHandle handle = dde_.allocate(command.size() + 1);
  if (handle == 0) {
    show({kNoMemoryText, kNoMemoryCaption, platform::kMbIconStop | platform::kMbSystemModal});
    return;
  }
  std::vector<char>& block = *dde_.block(handle);
  std::copy(command.begin(), command.end(), block.begin());
  // A posted block is freed when its acknowledgement comes; one that could not be posted gets
  // none, so it is freed at once.
  if (server_ != 0 && dde_.post(server_, {kWmDdeExecute, window_, 0, handle})) {
    outstanding_.insert(handle);
  } else {
    dde_.release(handle);
  }
}

void SetupClient::terminate() {
  if (server_ != 0) dde_.post(server_, {kWmDdeTerminate, window_, 0, 0});
}

void SetupClient::show(const SetupMessage& message) {
  show_(message, [this] { return dde_.dispatchOne(); });
}

void SetupClient::drain() {
  while (dde_.dispatchOne()) {
  }
}

void SetupClient::windowProc(const DdeMessage& message) {
  if (message.message == kWmDdeAck) {
    onAck(message);
  } else if (message.message == kWmDdeTerminate && server_ != 0 && message.sender == server_) {
    const WindowId server = server_;
    // terminate leaves server_ set so that acknowledgements still count; from here on onAck drops
    // them.
    server_ = 0;
    dde_.post(server, {kWmDdeTerminate, window_, 0, 0});
  }
}

void SetupClient::onAck(const DdeMessage& message) {
  if (initiating_ && message.sender != server_) {
    // An answer to the initiate: the first "PROGMAN" becomes the server; its atoms go.
    if (server_ == 0 && dde_.atomName(message.low, kServerNameRead) == kProgmanService) {
      server_ = message.sender;
    }
    dde_.deleteAtom(message.low);
    dde_.deleteAtom(message.high);
    return;
  }
  // Only the server acknowledges commands, and only blocks it was given come back.
  if (server_ == 0 || message.sender != server_) return;
  if ((message.low & kDdeAccepted) == 0) {
    // The open box pumps messages, so onAck may run again for a later command before this block is
    // freed.
    show({kRefusedText, kRefusedCaption, platform::kMbIconExclamation});
  }
  // Erasing first means a repeated or unknown handle is never released.
  if (outstanding_.erase(message.high) != 0) dde_.release(message.high);
}

void converse(DdeSystem& dde, const std::vector<std::string>& commands, const ShowMessage& show) {
  {
    SetupClient client(dde, show);
    client.initiate();
    for (const std::string& command : commands) client.execute(command);
    client.terminate();
    client.show({kDoneText, kDoneCaption, platform::kMbIconInformation});
    // Acknowledgements the box did not wait for are still handled before the window goes.
    client.drain();
  }
  // The message loop after the window is gone.
  while (dde.dispatchOne()) {
  }
}

}  // namespace venra::groupsetup
