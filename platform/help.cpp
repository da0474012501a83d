#include "platform/help.h"

namespace venra::platform {
namespace {

ScriptedHelp* gScripted = nullptr;

}  // namespace

std::string helpAnchor(int command, int context) {
  if (command == kHelpContext) return "kontext-" + std::to_string(context);
  return {};
}

void winHelp(Dialog* /*owner*/, int command, int context) {
  if (gScripted != nullptr) {
    gScripted->calls_.push_back({command, context});
    return;
  }
}

bool helpViewerOpen() { return false; }
std::string helpViewerAnchor() { return {}; }

ScriptedHelp::ScriptedHelp() : previous_(gScripted) { gScripted = this; }
ScriptedHelp::~ScriptedHelp() { gScripted = previous_; }

}  // namespace venra::platform
