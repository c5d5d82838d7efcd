#include "driver.h"

#include <cstdio>

int RunConverter(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <file.ase> <file.3do>\n", argc > 0 ? argv[0] : "trivexc");
    return 1;
  }
  return 0;
}
