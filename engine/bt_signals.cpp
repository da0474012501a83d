#include "engine/bt_signals.h"

#include <csignal>

void btIgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }
