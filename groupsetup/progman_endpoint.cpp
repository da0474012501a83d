#include "groupsetup/progman_endpoint.h"

#include <algorithm>

#include "groupsetup/ascii.h"
#include "groupsetup/desktop_text.h"
#include "groupsetup/progman_command.h"

namespace venra::groupsetup {
namespace {

constexpr std::size_t kMaxNameRead = 255;

bool isBlank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

ProgmanEndpoint::ProgmanEndpoint(DdeSystem& dde, MenuLocations where)
    : dde_(dde), where_(std::move(where)) {
  window_ = dde_.createWindow([this](const DdeMessage& m) { windowProc(m); });
}

ProgmanEndpoint::~ProgmanEndpoint() { dde_.destroyWindow(window_); }

void ProgmanEndpoint::windowProc(const DdeMessage& message) {
  switch (message.message) {
    case kWmDdeInitiate:
      onInitiate(message);
      break;
    case kWmDdeExecute:
      onExecute(message);
      break;
    case kWmDdeTerminate:
      onTerminate(message);
      break;
    default:
      break;
  }
}

// Application and topic must both be "PROGMAN" (a missing topic stands for any).
void ProgmanEndpoint::onInitiate(const DdeMessage& message) {
  const bool application =
      equalsIgnoringCase(dde_.atomName(message.low, kMaxNameRead), kProgmanService);
  const bool topic = message.high == 0 ||
                     equalsIgnoringCase(dde_.atomName(message.high, kMaxNameRead), kProgmanService);
  if (!application || !topic || !dde_.isWindow(message.sender)) return;
  partners_.insert(message.sender);
  // The answer carries atoms of its own, which the client deletes.
  dde_.send(message.sender,
            {kWmDdeAck, window_, dde_.addAtom(kProgmanService), dde_.addAtom(kProgmanService)});
}

void ProgmanEndpoint::onExecute(const DdeMessage& message) {
  if (partners_.count(message.sender) == 0) return;  // not in a conversation with us
  bool accepted = false;
  if (const std::vector<char>* block = dde_.block(message.high)) {
    const auto end = std::find(block->begin(), block->end(), '\0');
    received_.emplace_back(block->begin(), end);
    accepted = carryOut(received_.back());
  }
  dde_.post(message.sender,
            {kWmDdeAck, window_, accepted ? kDdeAccepted : std::uint16_t{0}, message.high});
}

void ProgmanEndpoint::onTerminate(const DdeMessage& message) {
  if (partners_.erase(message.sender) == 0) return;
  dde_.post(message.sender, {kWmDdeTerminate, window_, 0, 0});
}

bool ProgmanEndpoint::carryOut(std::string_view commandText) {
  const std::optional<ProgmanCommand> command = parseCommand(commandText);
  if (!command) return false;
  if (sameCommand(command->name, "CreateGroup")) {
    groupSlug_.reset();
    const std::optional<std::string> name = toDesktopText(command->args[0]);
    if (!name || isBlank(*name) || !writeGroup(where_, *name)) return false;
    groupSlug_ = groupSlug(*name);
    return true;
  }
  if (sameCommand(command->name, "AddItem")) {
    if (!groupSlug_) return false;
    // The path names a file on disk: its bytes are kept, never re-read as another code page.
    const std::optional<std::string> path = toDesktopPath(command->args[0]);
    if (!path) return false;
    std::string itemName;
    if (command->args.size() > 1) {
      const std::optional<std::string> given = toDesktopText(command->args[1]);
      if (!given) return false;
      itemName = *given;
    }
    // Without a name the item is called after its file, as the program manager does.
    if (isBlank(itemName)) itemName = path->substr(path->rfind('/') + 1);
    if (isBlank(itemName)) return false;
    return writeItem(where_, *groupSlug_, *path, itemName);
  }
  return false;
}

}  // namespace venra::groupsetup
