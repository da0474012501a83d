#include "platform/single_instance.h"

namespace venra::platform {

struct SingleInstance::Listener {};

SingleInstance::SingleInstance(std::string_view /*name*/, std::string_view /*directory*/)
    : first_(true) {}
SingleInstance::~SingleInstance() = default;
bool SingleInstance::askFirstToRaise() { return false; }
void SingleInstance::onRaiseRequest(std::function<void()> /*handler*/) {}

}  // namespace venra::platform
