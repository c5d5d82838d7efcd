#include "driver.h"
#include "large_pages.h"

int main(int argc, char** argv) {
  trivex::RestartWithLargePages(argv);
  return RunConverter(argc, argv);
}
