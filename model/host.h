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
