// Answers the editor's message boxes and dialogs from a script and records
// every request, so GUI tests run without modal loops.
#pragma once

#include <deque>
#include <vector>

#include "prompts.h"

class ScriptedPrompts : public platform::PromptResponder {
 public:
  ScriptedPrompts() : previous_(platform::CurrentPromptResponder()) {
    platform::SetPromptResponder(this);
  }
  ~ScriptedPrompts() override { platform::SetPromptResponder(previous_); }
  ScriptedPrompts(const ScriptedPrompts&) = delete;
  ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

  // Queue the reply to the next request.
  ScriptedPrompts& Then(Answer a);
  ScriptedPrompts& ThenFile(const QString& path, int filterIndex = 0);
  ScriptedPrompts& ThenColor(const QColor& c);

  platform::PromptReply Respond(const platform::PromptRequest& request) override;

  // Whether the desktop has a program for the pages and addresses opened.
  bool urlsOpen = true;
  // Whether the event loop runs until idle before each box is answered, as
  // it does while a real modal box is up: windows open meanwhile catch up
  // with the project as it is at that moment.
  bool idleWhileAsked = false;
  // Every request seen, beeps included.
  std::vector<platform::PromptRequest> requests;
  // Requests that found no scripted reply (answered Cancel, or OK for a message).
  int unexpected = 0;
  // Texts of the plain message, warning and error boxes, in order.
  QStringList Texts() const;

 private:
  std::deque<platform::PromptReply> replies_;
  platform::PromptResponder* previous_;
};
