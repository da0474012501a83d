#pragma once
// Starting the engine afresh within one process: for tests and the fuzz target, and apart from
// the engine's state itself so that code on Qt (where `slots` is a keyword) can include it.

namespace venra::engine {

// Closes every open file descriptor without writing anything and returns the whole state to its
// start: the files stay as a killed process would leave them.
void dropEngineState();

}  // namespace venra::engine
