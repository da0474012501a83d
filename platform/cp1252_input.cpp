#include "platform/cp1252_input.h"

namespace venra::platform {

void guardCp1252Input(QWidget* /*field*/) {}

}  // namespace venra::platform
