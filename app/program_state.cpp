/*
 * Holds the run's shared state, built on the first call.
 */
#include "app/program_state.h"

namespace venra::app {

ProgramState& program() {
  static ProgramState state;
  return state;
}

}  // namespace venra::app
