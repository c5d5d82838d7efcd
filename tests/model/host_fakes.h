// Fakes for the host interfaces: a log that records and prompts that answer
// from a script and record what they were asked.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "host.h"

struct RecordingLog : LogSink {
  std::vector<std::string> lines;
  void AddLog(const std::string& Msg) override { lines.push_back(Msg); }
};

struct ScriptedPrompter : Prompter {
  std::deque<Answer> answers;  // for YesNo and YesNoCancel; Cancel when empty
  std::vector<std::string> asked;  // message texts and question captions: texts

  void Message(const std::string& text) override { asked.push_back(text); }
  Answer YesNo(const std::string& caption, const std::string& text) override {
    return Next(caption, text);
  }
  Answer YesNoCancel(const std::string& caption, const std::string& text) override {
    return Next(caption, text);
  }

 private:
  Answer Next(const std::string& caption, const std::string& text) {
    asked.push_back(caption + ": " + text);
    if (answers.empty()) return Answer::Cancel;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
};

// An importer's host: records the log and the boxes, answers the offset
// question with `offset` (or Cancel when `acceptOffset` is false).
struct ScriptedImportHost : ImportHost {
  std::vector<std::string> log, messages, errors;
  int offsetAsked = 0;
  bool acceptOffset = true;
  float offset[3] = {0, 0, 0};

  void AddLog(const std::string& Msg) override { log.push_back(Msg); }
  void Message(const std::string& text) override { messages.push_back(text); }
  void Error(const std::string& text) override { errors.push_back(text); }
  bool AskOffset(float& x, float& y, float& z) override {
    ++offsetAsked;
    if (!acceptOffset) return false;
    x = offset[0];
    y = offset[1];
    z = offset[2];
    return true;
  }
};
