// What model code needs from whoever runs it: a log and questions to the user.
// The editor's forms implement these; tests use fakes that record and answer.
#pragma once

#include <string>

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void AddLog(const std::string& Msg) = 0;
};

enum class Answer { Ok, Yes, No, Cancel };

class Prompter {
 public:
  virtual ~Prompter() = default;
  // A plain message box with OK.
  virtual void Message(const std::string& text) = 0;
  virtual Answer YesNo(const std::string& caption, const std::string& text) = 0;
  virtual Answer YesNoCancel(const std::string& caption, const std::string& text) = 0;
};

// What the geometry importers need: a log, boxes for refusals and failures,
// and the offset question asked before adding to existing geometry.
class ImportHost : public LogSink {
 public:
  virtual void Message(const std::string& text) = 0;
  virtual void Error(const std::string& text) = 0;
  // The offset for the added vertices; false when the user cancelled.
  virtual bool AskOffset(float& x, float& y, float& z) = 0;
};

enum class ImportOutcome {
  Done,
  Refused,    // the file was refused with a message; nothing changed
  Cancelled,  // the offset question was cancelled; nothing changed
};
