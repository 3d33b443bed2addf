#pragma once
// A copy's temporary files, "<folder>.kavelin-<16 hex digits>.tmp": each
// registered while it exists, so that a program ended meanwhile removes it,
// and swept from its folder once nobody holds it. The registry also keeps
// the step each commit in flight has reached, for the lines that tell what
// an end cut short.

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "copy/safe_copy.h"
#include "platform/copy_calls.h"

namespace kavelin {

// A name for a temporary file in `folder` that no other copy is likely to
// pick at the same moment.
std::string TemporaryPath(const std::string& folder);
// A new temporary file of a name of its own in `folder`.
copy_calls::Code CreateUniqueTemporary(const std::string& folder, copy_calls::File* file, std::string* path);
// Temporary files nobody holds any more were left by copies that died.
void RemoveAbandonedTemporaries(const copy_calls::FolderLock& lock, const std::string& folder);

// The temporary files of the copies in progress, for a program that is
// ended meanwhile. A copy puts its file in place only while it holds the
// registry's lock, so that an abandon is never half done.
class InProgress {
 public:
  static InProgress& Files() {
    static InProgress* files = new InProgress;  // never destroyed: an ending program may still use it
    return *files;
  }
  std::unique_lock<std::timed_mutex> Lock() { return std::unique_lock<std::timed_mutex>(mutex_); }
  void Add(const std::unique_lock<std::timed_mutex>&, const std::string& path, copy_calls::File* file) {
    files_[path] = file;
  }
  void Drop(const std::unique_lock<std::timed_mutex>&, const std::string& path) { files_.erase(path); }
  // Where a commit waits on a share that does not answer, the registry is
  // not had within `patience`: the program ends all the same, and what that
  // commit has done so far is told.
  std::vector<std::string> Abandon(std::chrono::milliseconds patience) {
    // For good: no copy puts anything in place any more. Once only: a
    // second end (a signal while the window closes) only tells.
    if (!abandoned_.exchange(true) && mutex_.try_lock_for(patience)) {
      for (auto& [path, file] : files_) file ? copy_calls::Discard(*file, path) : copy_calls::Remove(path);
      files_.clear();
    }
    return Commits().Told();
  }

  // The steps each commit in flight has reached, told under a lock of its
  // own that is never held across a call of the system.
  enum class Step { kKeepingOld, kPlacing, kPlaced, kDone };
  class CommitSteps {
   public:
    void Reached(const std::string& target, Step step) {
      std::lock_guard<std::mutex> lock(mutex_);
      steps_[target] = step;
    }
    void Over(const std::string& target) {
      std::lock_guard<std::mutex> lock(mutex_);
      steps_.erase(target);
    }
    std::vector<std::string> Told() {
      std::lock_guard<std::mutex> lock(mutex_);
      std::vector<std::string> lines;
      for (const auto& [target, step] : steps_) lines.push_back(Line(target, step));
      return lines;
    }

   private:
    static std::string Line(const std::string& target, Step step) {
      switch (step) {
        case Step::kKeepingOld: return target + " war beim Abbruch noch die alte Datei.";
        case Step::kPlacing:
          return target + " wurde beim Abbruch gerade ersetzt: sie ist die alte oder die neue Datei, ganz.";
        case Step::kPlaced:
          return target + " war beim Abbruch ersetzt; " + target + kBackupSuffix +
                 " wurde gerade erneuert (sie ist die vorige oder die ersetzte Fassung).";
        case Step::kDone: break;
      }
      return target + " war beim Abbruch ersetzt.";
    }
    std::mutex mutex_;
    std::map<std::string, Step> steps_;
  };
  CommitSteps& Commits() { return commits_; }

 private:
  std::timed_mutex mutex_;
  std::atomic<bool> abandoned_{false};
  std::map<std::string, copy_calls::File*> files_;
  CommitSteps commits_;
};

// A commit's steps in the registry while it lasts.
class CommitRecord {
 public:
  explicit CommitRecord(std::string target) : target_(std::move(target)) {}
  ~CommitRecord() { InProgress::Files().Commits().Over(target_); }
  void Reached(InProgress::Step step) { InProgress::Files().Commits().Reached(target_, step); }

 private:
  std::string target_;
};

// A temporary file of this copy's, registered while it exists.
class Temporary {
 public:
  ~Temporary() {
    if (path_.empty()) return;
    auto lock = InProgress::Files().Lock();
    if (!placed_) copy_calls::Discard(file_, path_);
    InProgress::Files().Drop(lock, path_);
  }
  copy_calls::Code Create(const std::string& folder) {
    auto lock = InProgress::Files().Lock();
    std::string path;
    if (copy_calls::Code code = CreateUniqueTemporary(folder, &file_, &path)) return code;
    path_ = std::move(path);
    InProgress::Files().Add(lock, path_, &file_);
    return 0;
  }
  copy_calls::File& file() { return file_; }
  const std::string& path() const { return path_; }
  // It has its final name now: nothing to remove.
  void Placed() { placed_ = true; }

 private:
  copy_calls::File file_;
  std::string path_;
  bool placed_ = false;
};

}  // namespace kavelin
