// venra: the address book.
#include <QApplication>

#include "app/startup.h"
#include "platform/toolkit_language.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("Venra");
  venra::platform::useGermanToolkitTexts();
  return venra::runVenra();
}
