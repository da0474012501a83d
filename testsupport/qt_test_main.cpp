// Test main for widget tests: one QApplication for the whole test program, on the offscreen
// platform unless the environment chose another (the Xvfb tests choose xcb), speaking German as
// the programs do.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "platform/toolkit_language.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  venra::platform::useGermanToolkitTexts();
  return RUN_ALL_TESTS();
}
