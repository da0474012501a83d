#include "app/program_state.h"

namespace venra {

ProgramState& program() {
  static ProgramState state;
  return state;
}

}  // namespace venra
