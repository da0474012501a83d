// venra: the address book.
#include <QApplication>
#include <csignal>

#include "app/startup.h"

int main(int argc, char** argv) {
  // A file grown past the size limit is a failed write the program reports, not its end.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication application(argc, argv);
  QApplication::setApplicationName("Venra");
  return venra::runVenra();
}
