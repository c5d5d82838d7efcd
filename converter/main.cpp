#include "driver.h"
#include "large_pages.h"
#include "outputfile.h"

int main(int argc, char** argv) {
  // Before anything is opened: a file opened now could take the place of a
  // closed standard output, and the messages would land in it.
  OpenClosedStandardDescriptors();
  // A message to a reader that went away ends nothing either.
  CatchWriteSignals();
  trivex::RestartWithLargePages(argv);
  return RunConverter(argc, argv);
}
