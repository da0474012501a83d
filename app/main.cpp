// venra: the address book.
#include <QApplication>

#include "app/startup.h"
#include "engine/bt_signals.h"

int main(int argc, char** argv) {
  btIgnoreFileSizeSignal();  // a save past the file-size limit fails with a message instead
  QApplication application(argc, argv);
  QApplication::setApplicationName("Venra");
  return venra::runVenra();
}
