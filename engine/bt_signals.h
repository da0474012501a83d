#pragma once
// For the programs built on the engine: a write past the file-size limit (ulimit -f) must arrive
// as a failed write that the engine reports and undoes, not as SIGXFSZ ending the process.
// Call once at the start of main.

void btIgnoreFileSizeSignal();
