// Saves one file through the file layer, as our programs do, for tests that
// need another user (or a process of its own) to save.
//   write_file <target> <content>
// Ends with 0 once the file is written; else says why on standard error and
// ends with 1.
#include <cstdio>
#include <string>

#include "outputfile.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: write_file <target> <content>\n", stderr);
    return 2;
  }
  std::string error;
  if (WriteFileAtomic(argv[1], argv[2], error)) return 0;
  std::fprintf(stderr, "%s\n", error.c_str());
  return 1;
}
