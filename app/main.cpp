// venra: the address book.
#include <QApplication>

#include "app/startup.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("Venra");
  return venra::runVenra();
}
