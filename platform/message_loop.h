#pragma once
// The program's one message loop and its end.

#include <functional>

namespace venra::platform {

// Runs the loop until postQuitMessage; returns the code given there.
int runMessageLoop();
// Ends the loop with `code` once the current message returns.
void postQuitMessage(int code);
// Runs `call` from the loop after the current message returns.
void postCall(std::function<void()> call);
// Delivers everything that is waiting (for tests: lets posted messages arrive).
void processPendingMessages();

}  // namespace venra::platform
