/*
 * Each queued reply is handed out by Respond in the order the Then calls made, and every request
 * is kept in `requests` so tests can inspect the plain box texts afterwards.
 */
#include "scripted_prompts.h"

#include "event_loop.h"

ScriptedPrompts& ScriptedPrompts::Then(Answer a) {
  platform::PromptReply r;
  r.answer = a;
  replies_.push_back(r);
  return *this;
}

ScriptedPrompts& ScriptedPrompts::ThenFile(const QString& path, int filterIndex) {
  platform::PromptReply r;
  r.answer = Answer::Ok;
  r.path = path;
  r.filterIndex = filterIndex;
  replies_.push_back(r);
  return *this;
}

ScriptedPrompts& ScriptedPrompts::ThenColor(const QColor& c) {
  platform::PromptReply r;
  r.answer = Answer::Ok;
  r.color = c;
  replies_.push_back(r);
  return *this;
}

// The request is recorded before anything else, so beeps and URL openings show up in `requests`
// even though neither consumes a queued reply.
platform::PromptReply ScriptedPrompts::Respond(const platform::PromptRequest& request) {
  requests.push_back(request);
  if (request.kind == platform::PromptKind::Beep) return {};
  // Runs after the beep check, so only real boxes let pending events through; a beep never spins
  // the loop.
  if (idleWhileAsked) RunUntilIdle();
  // A URL opening is answered from urlsOpen alone and leaves the reply queue untouched.
  if (request.kind == platform::PromptKind::OpenUrl) {
    platform::PromptReply r;
    r.answer = urlsOpen ? Answer::Ok : Answer::Cancel;
    return r;
  }
  const bool plain = request.kind == platform::PromptKind::Message ||
                     request.kind == platform::PromptKind::Error || request.kind == platform::PromptKind::Warning;
  if (plain) return {};  // OK is the only answer a plain box has
  // An empty queue gives Cancel and bumps `unexpected`; plain boxes return earlier and are never
  // counted.
  if (replies_.empty()) {
    ++unexpected;
    platform::PromptReply r;
    r.answer = Answer::Cancel;
    return r;
  }
  platform::PromptReply r = replies_.front();
  replies_.pop_front();
  return r;
}

QStringList ScriptedPrompts::Texts() const {
  QStringList out;
  for (const auto& r : requests)
    if (r.kind == platform::PromptKind::Message || r.kind == platform::PromptKind::Error ||
        r.kind == platform::PromptKind::Warning)
      out << r.text;
  return out;
}
