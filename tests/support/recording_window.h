#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "run/message_boxes.h"
#include "run/run_window.h"
#include "run/transcript.h"

namespace kavelin::testing {

// A main window that only remembers what the run did to it.
class RecordingWindow : public RunWindow {
 public:
  void SetProgressWidth(float twips) override { progressWidth = twips; }
  void ShowModeless() override { shown = true; }
  void AddLogLine(const std::string& text) override { log.push_back(text); }
  void AddTroubleLine(const std::string& text) override {
    log.push_back(text);
    trouble.push_back(text);
  }
  void ShowWaiting(const std::string& share) override { waitedFor.push_back(share); }
  void ListDown() override { ++listDowns; }
  void ShowStamps(const std::string& server, const std::string& local) override {
    label2 = server;
    label3 = local;
  }
  void ShowListing(const std::vector<std::string>& names) override { listing = names; }
  void SetStatus(const std::string& text) override { status = text; }
  void StartTimers(int closeIntervalMs, int progressIntervalMs) override {
    timer1 = closeIntervalMs;
    timer2 = progressIntervalMs;
  }

  float progressWidth = -1;
  bool shown = false;
  std::vector<std::string> log;
  std::vector<std::string> trouble;    // the lines of the log that tell of trouble
  std::vector<std::string> waitedFor;  // each share waited for, "" at each end of a wait
  int listDowns = 0;
  std::string label2 = "nicht verfügbar";
  std::string label3 = "nicht verfügbar";
  std::vector<std::string> listing;
  std::string status = "Label4";
  int timer1 = 0;
  int timer2 = 0;
};

// A transcript that keeps its lines; `flushed` is how many had been handed on
// at the last flush.
class RecordingTranscript : public Transcript {
 public:
  void Line(const std::string& text) override {
    if (!closed) lines.push_back(text);
  }
  void Flush() override { flushed = lines.size(); }
  void Close(const std::string& lastLine) override {
    if (closed) return;
    Line(lastLine);
    Flush();
    closed = true;
  }

  std::vector<std::string> lines;
  std::size_t flushed = 0;
  bool closed = false;
};

// Message boxes answered from a script; every prompt is remembered.
class ScriptedBoxes : public MessageBoxes {
 public:
  int MsgBox(const std::string& prompt, int style) override {
    prompts.push_back(prompt);
    styles.push_back(style);
    if (whileOpen) whileOpen(prompt);
    if (style != kStyleYesNo) return kAnswerOk;
    if (answers.empty()) return kAnswerNo;
    int answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::deque<int> answers;  // for the questions; Nein when it runs out
  // What happens while a box is open (someone at work in the folders).
  std::function<void(const std::string& prompt)> whileOpen;
  std::vector<std::string> prompts;
  std::vector<int> styles;
};

}  // namespace kavelin::testing
