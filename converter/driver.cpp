#include "driver.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "conversion.h"
#include "errors.h"
#include "output_file.h"
#include "threedo_file.h"

namespace trivex {
namespace {

constexpr const char* kReportFileName = "trivexout.txt";
constexpr std::string_view kStatsFlag = "--stats";

void Print(std::FILE* stream, const std::string& text) { std::fputs(text.c_str(), stream); }

// Standard output carries the converter's own messages; standard error says why.
void Explain(const std::string& text) { Print(stderr, "trivexc: " + text + "\n"); }

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  uint8_t buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  const bool failed = std::ferror(file) != 0;
  if (failed) error = std::strerror(errno);
  std::fclose(file);
  return !failed;
}

int Fail(ExitCode code, const std::string& explanation) {
  Explain(explanation);
  return code;
}

int Run(const std::string& inputPath, const std::string& outputPath, bool stats) {
  std::FILE* report = std::fopen(kReportFileName, "wb+");
  if (!report) {
    Print(stdout, "could not open output file 'trivexc.txt'\n");
    return Fail(kExitReportFile, std::string("cannot create ") + kReportFileName + " in the current folder: " +
                                     std::strerror(errno));
  }
  struct ReportCloser {
    std::FILE* f;
    ~ReportCloser() { std::fclose(f); }
  } closeReport{report};

  std::vector<uint8_t> ase;
  std::string error;
  if (!ReadWholeFile(inputPath, ase, error)) {
    Print(stdout, "Error opening file: '" + inputPath + "'\n");
    return Fail(kExitInput, "cannot read " + inputPath + ": " + error);
  }

  Conversion conversion;
  try {
    Convert(std::move(ase), conversion);
    if (!conversion.root) {
      if (conversion.noSplitter) Print(stderr, "ARSE!\n");
      return Fail(kExitNoFace, inputPath + " holds no usable face; no 3DO file was written");
    }

    OutputFile output;
    if (!output.Open(outputPath, error)) {
      Print(stdout, "Error when opening '" + outputPath + "' for output.");
      std::fflush(stdout);
      return Fail(kExitOutput, "cannot write " + outputPath + ": " + error);
    }
    FileSink sink(output.Stream());
    conversion.stats.fileBytes = WriteThreeDo(sink, conversion.vertices, conversion.planes,
                                              conversion.strings, *conversion.root, conversion.collisions);
    conversion.stats.strings = conversion.strings.Count();
    if (sink.Failed()) {
      return Fail(kExitWrite, "writing " + outputPath + " failed: " + std::strerror(sink.ErrorNumber()) +
                                  "; the file was left as it was");
    }
    if (!output.Commit(error)) {
      return Fail(kExitWrite, "writing " + outputPath + " failed: " + error + "; the file was left as it was");
    }
  } catch (const ConversionError& e) {
    return Fail(e.Code(), inputPath + ": " + e.what() + "; no 3DO file was written");
  }

  if (stats) {
    for (const auto& [name, value] : conversion.stats.Lines()) {
      Print(stdout, name + ": " + std::to_string(value) + "\n");
    }
  }
  return kExitOk;
}

}  // namespace
}  // namespace trivex

int RunConverter(int argc, char** argv) {
  bool stats = false;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    if (paths.empty() && !stats && argv[i] == trivex::kStatsFlag) {
      stats = true;
    } else {
      paths.emplace_back(argv[i]);
    }
  }
  if (paths.size() < 2) {
    trivex::Print(stderr, "usage: trivexc [--stats] <input.ase> <output.3do>\n");
    return trivex::kExitUsage;
  }
  // Arguments after the second path are ignored, as the editor expects.
  return trivex::Run(paths[0], paths[1], stats);
}
