#pragma once
// Waiting for a job in a nested event loop, so that the windows stay responsive while a server,
// the secret store or the window system answers.

#include <QEventLoop>
#include <functional>

namespace venra::platform {

// Calls `start`, which begins the job and gets `finish` for the job to call once it has ended,
// then runs the event loop until finish was called or timeoutMs passed (-1: no limit). True when
// the job finished. A job that could call finish after the return is ended by its owner first.
bool runNestedLoop(const std::function<void(const std::function<void()>& finish)>& start,
                   int timeoutMs = -1,
                   QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

// Runs the event loop until done() holds (asked every few milliseconds) or timeoutMs passed;
// true when it held.
bool waitUntil(const std::function<bool()>& done, int timeoutMs,
               QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

}  // namespace venra::platform
