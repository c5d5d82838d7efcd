#include "driver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <string_view>

#include "conversion.h"
#include "errors.h"
#include "input_file.h"
#include "memory_budget.h"
#include "messagetext.h"
#include "outputfile.h"
#include "threedo_file.h"

namespace trivex {
namespace {

constexpr const char* kReportFileName = "trivexout.txt";
constexpr std::string_view kStatsFlag = "--stats";

struct Options {
  bool stats = false;
  uint64_t memoryBudget = kDefaultMemoryBudget;
  std::string input, output;
};

void Print(std::FILE* stream, const std::string& text) { std::fputs(text.c_str(), stream); }

// The text is out of our buffers too, or errno says why not.
bool PrintAll(std::FILE* stream, const std::string& text) {
  return std::fputs(text.c_str(), stream) >= 0 && std::fflush(stream) == 0;
}

// Standard output carries the converter's own messages; standard error says why.
void Explain(const std::string& text) { Print(stderr, "trivexc: " + text + "\n"); }

int Fail(ExitCode code, const std::string& explanation) {
  Explain(explanation);
  return code;
}

// Text from the command line or the environment, bounded and readable.
std::string Quoted(std::string_view text) { return Quote(text); }

// The report file, created empty in the current folder. It is never opened
// through a symbolic link, which would truncate the file the link points to,
// and nothing but a regular file is truncated.
int OpenReport(std::string& error) {
  const int fd = ::open(kReportFileName, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno == ELOOP ? std::string("it is a symbolic link, which is not followed") : std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    error = "it is not a regular file";
  } else if (::ftruncate(fd, 0) != 0) {
    error = std::strerror(errno);
  } else {
    return fd;
  }
  ::close(fd);
  return -1;
}

int ConvertAndWrite(const Options& options, const MemoryGauge& memory, InputBytes&& ase) {
  Conversion conversion;
  // Where the memory taken cannot be read, the polygons in the tree stand for it.
  if (memory.Measures()) {
    conversion.limits.memory = &memory;
    conversion.limits.maxPolygons = std::numeric_limits<int64_t>::max();
  } else {
    conversion.limits.maxPolygons = PolygonsWithin(options.memoryBudget);
  }
  Convert(std::move(ase), conversion);
  if (conversion.records.Empty()) {
    if (conversion.noSplitter) Print(stderr, "ARSE!\n");
    return Fail(kExitNoFace, ShownPath(options.input) + " holds no usable face; no 3DO file was written");
  }

  const std::string output3do = ShownPath(options.output);
  OutputFile output;
  std::string error;
  const auto waitForReader = [&](const std::string&) {
    Explain(output3do + " is a FIFO that no program reads yet; waiting for a reader");
  };
  if (!output.Open(options.output, error, waitForReader)) {
    Print(stdout, "Error when opening '" + output3do + "' for output.");
    std::fflush(stdout);
    return Fail(kExitOutput, "cannot write " + output3do + ": " + error);
  }
  FileSink sink(output.Stream());
  conversion.stats.fileBytes = WriteThreeDo(sink, conversion.vertices, conversion.planes, conversion.strings,
                                            conversion.records, conversion.collisions);
  conversion.stats.strings = conversion.strings.Count();
  if (sink.Failed()) {
    return Fail(kExitWrite, "writing " + output3do + " failed: " + output.Failure(output.WriteFailure(sink.ErrorNumber())));
  }
  // Made before the file is put in place: nothing may fail after that.
  std::string stats;
  if (options.stats) {
    for (const auto& [name, value] : conversion.stats.Lines()) stats += name + ": " + std::to_string(value) + "\n";
  }
  // The 3DO file may go to standard output or standard error itself: the
  // figures go where it does not, so that it stays whole.
  std::FILE* figures = !output.SameFileAs(STDOUT_FILENO)   ? stdout
                       : !output.SameFileAs(STDERR_FILENO) ? stderr
                                                           : nullptr;
  if (!output.Commit(error)) return Fail(kExitWrite, "writing " + output3do + " failed: " + output.Failure(error));
  // Figures asked for and lost (a full disk, a reader that went away) fail
  // the run as any failed write does; the 3DO file stays as written.
  if (options.stats && figures && !PrintAll(figures, stats)) {
    const std::string reason = std::strerror(errno);
    return Fail(kExitWrite, std::string("the figures could not be written to ") +
                                (figures == stdout ? "standard output" : "standard error") + ": " + reason + "; " +
                                output3do + " was written");
  }
  return kExitOk;
}

int Run(const Options& options) {
  std::string error;
  const int report = OpenReport(error);
  if (report < 0) {
    Print(stdout, "could not open output file 'trivexc.txt'\n");
    return Fail(kExitReportFile,
                std::string("cannot create ") + kReportFileName + " in the current folder: " + error);
  }
  struct ReportCloser {
    int fd;
    ~ReportCloser() { ::close(fd); }
  } closeReport{report};

  // What the program holds before it reads is not the conversion's.
  const MemoryGauge memory(options.memoryBudget);
  InputBytes ase;
  if (!ReadInputFile(options.input, ase, error)) {
    Print(stdout, "Error opening file: '" + ShownPath(options.input) + "'\n");
    return Fail(kExitInput, "cannot read " + ShownPath(options.input) + ": " + error);
  }
  try {
    return ConvertAndWrite(options, memory, std::move(ase));
  } catch (const ConversionError& e) {
    std::string why = ShownPath(options.input) + ": " + e.what() + "; no 3DO file was written";
    if (e.Code() == kExitTooComplex) {
      why += " (memory budget " + std::to_string(options.memoryBudget / kMiB) + " MiB, set by " +
             std::string(kMemoryBudgetOption) + "MIB or " + kMemoryBudgetVariable + ")";
    }
    return Fail(e.Code(), why);
  }
}

int Usage(const std::string& why) {
  if (!why.empty()) Explain(why);
  Print(stderr, "usage: trivexc [--stats] [" + std::string(kMemoryBudgetOption) + "MIB] <input.ase> <output.3do>\n");
  return kExitUsage;
}

// Options stand before the first path; arguments after the second path are
// ignored, as the editor expects. The budget option wins over the variable,
// which is then not read at all.
int ParseOptions(int argc, char** argv, Options& options) {
  int paths = 0;
  bool budgetGiven = false;
  for (int i = 1; i < argc && paths < 2; ++i) {
    const std::string_view arg = argv[i];
    if (paths == 0 && arg == kStatsFlag) {
      options.stats = true;
    } else if (paths == 0 && arg.starts_with(kMemoryBudgetOption)) {
      if (!ParseMemoryBudget(arg.substr(kMemoryBudgetOption.size()), options.memoryBudget)) {
        return Usage(Quoted(arg) + " does not give a whole number of MiB from 1 up");
      }
      budgetGiven = true;
    } else {
      (paths++ == 0 ? options.input : options.output) = arg;
    }
  }
  if (const char* budget = std::getenv(kMemoryBudgetVariable); !budgetGiven && budget && *budget) {
    if (!ParseMemoryBudget(budget, options.memoryBudget)) {
      return Usage(std::string(kMemoryBudgetVariable) + "=" + Quoted(budget) + " is not a whole number of MiB from 1 up");
    }
  }
  if (paths < 2) return Usage({});
  return kExitOk;
}

}  // namespace
}  // namespace trivex

int RunConverter(int argc, char** argv) {
  // Whatever fails, the run ends with a message and the older 3DO file kept:
  // the output is written to a temporary file until the end. By the time a
  // handler runs, everything the conversion held has been released.
  try {
    trivex::Options options;
    if (const int parsed = trivex::ParseOptions(argc, argv, options); parsed != trivex::kExitOk) return parsed;
    return trivex::Run(options);
  } catch (const std::bad_alloc&) {
    std::fputs("trivexc: out of memory; no 3DO file was written, an older one is kept\n", stderr);
  } catch (const std::exception& e) {
    std::fputs("trivexc: ", stderr);
    std::fputs(e.what(), stderr);
    std::fputs("; no 3DO file was written, an older one is kept\n", stderr);
  } catch (...) {
    std::fputs("trivexc: unexpected failure; no 3DO file was written, an older one is kept\n", stderr);
  }
  return trivex::kExitTooComplex;
}
