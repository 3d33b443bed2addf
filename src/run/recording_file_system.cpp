#include "run/recording_file_system.h"

#include <algorithm>

#include "filefacts/stamp.h"
#include "platform/copy_calls.h"
#include "platform/paths.h"

namespace kavelin {
namespace {

// One spelling of a path for the changes: a directory with or without its
// trailing separator is the same.
std::string Key(const std::string& path) { return WithoutTrailingSeparator(path); }

// The folder that holds `path` (a folder too), with its separator; empty
// when it names none.
std::string FolderOf(const std::string& path) { return copy_calls::FolderOf(Key(path)); }

// `stamps` is empty for a target that is not there yet.
std::string WhatACopyDoes(CopyPlan plan, CopyMode mode, const std::string& from, const std::string& to,
                          const std::string& stamps) {
  const std::string head = "  " + to + ": " + (stamps.empty() ? "" : stamps + "; ");
  switch (plan) {
    case CopyPlan::kCreate: return head + "ein Start legt sie aus " + from + " an.";
    case CopyPlan::kLeave: return head + "ein Start lässt sie, wie sie ist: dieselben Bytes, dieselbe Zeit.";
    case CopyPlan::kRewrite:
      return head + "ein Start schreibt sie mit der Zeit von " + from + " neu (dieselben Bytes, keine Sicherung).";
    case CopyPlan::kReplace: break;
  }
  std::string line = head + "ein Start überschreibt sie mit " + from;
  // Named as the system names it: "config.pro " keeps its backup as config.pro.bak.
  if (mode == CopyMode::kReplaceKeepingBackup)
    line += "; die bisherige bleibt als " + copy_calls::NameUsed(to) + ".bak";
  return line + ".";
}

}  // namespace

// Null means no recorded change touched the path, so the real file system answers. A deleted path
// is still found, as an entry of kind kMissing, which keeps the file on disk from showing through.
const RecordingFileSystem::Made* RecordingFileSystem::Find(const std::string& path) const {
  const auto found = made_.find(Key(path));
  return found == made_.end() ? nullptr : &found->second;
}

// Looks through Inspect, so a folder that a recorded MakeDirectory would have made counts as
// there. A bare name has no folder to check and passes; anything other than a directory in the
// folder's place fails.
Outcome RecordingFileSystem::FolderThere(const std::string& path) {
  const std::string folder = FolderOf(path);
  if (folder.empty()) return Outcome::Ok();
  PathFacts facts;
  if (Outcome looked = Inspect(folder, &facts); !looked) return looked;
  if (facts.kind == PathKind::kDirectory) return Outcome::Ok();
  return Outcome::Failed("der Ordner " + folder + " ist nicht vorhanden", true);
}

void RecordingFileSystem::Record(const std::string& path, Made made, const std::string& line) {
  // The last change to a path decides its state, while changed_ takes every one: a file created
  // and then replaced is listed twice.
  made_[Key(path)] = std::move(made);
  changed_.push_back(path);
  if (tell_) tell_(line);
}

Outcome RecordingFileSystem::Inspect(const std::string& path, PathFacts* facts) {
  const Made* made = Find(path);
  if (!made) return next_.Inspect(path, facts);
  *facts = PathFacts{made->kind, made->size, made->written};
  return Outcome::Ok();
}

Outcome RecordingFileSystem::CopyFile(const std::string& existing, const std::string& target, CopyMode mode) {
  CopyPlan plan = CopyPlan::kLeave;
  // Into a folder this dry run would make, nothing is there yet: the file is
  // made (its source is read below).
  const Made* folder = Find(FolderOf(target));
  if (folder && folder->kind == PathKind::kDirectory) {
    plan = CopyPlan::kCreate;
  } else if (Outcome planned = next_.PlanCopy(existing, target, mode, &plan); !planned) {
    return planned;
  }
  Made made{PathKind::kPlainFile, 0, {}, existing};
  if (Outcome read = next_.ReadLastWriteTime(existing, &made.written, &made.size); !read) return read;
  std::string stamps;
  if (plan != CopyPlan::kCreate) {
    PathFacts old;
    const bool looked = Inspect(target, &old) && old.kind == PathKind::kPlainFile;
    stamps = "Server " + StampText(made.written) + ", lokal " +
             StampText(looked ? std::optional<FileTime>(old.lastWrite) : std::nullopt);
  }
  const std::string line = WhatACopyDoes(plan, mode, existing, target, stamps);
  if (plan == CopyPlan::kLeave) {
    if (tell_) tell_(line);
    return Outcome::Ok();
  }
  Record(target, made, line);
  return Outcome::Ok();
}

Outcome RecordingFileSystem::ReadLastWriteTime(const std::string& path, FileTime* written, std::uint64_t* size) {
  const Made* made = Find(path);
  if (!made) return next_.ReadLastWriteTime(path, written, size);
  if (made->kind != PathKind::kPlainFile) return Outcome::Failed("nicht vorhanden", true);
  *written = made->written;
  *size = made->size;
  return Outcome::Ok();
}

// A change that would fail is answered here; the real file system is never
// asked to change anything, not even where it would refuse.
Outcome RecordingFileSystem::MakeDirectory(const std::string& path) {
  PathFacts facts;
  if (Outcome looked = Inspect(path, &facts); !looked) return looked;
  if (facts.kind != PathKind::kMissing) return Outcome::Failed("ist schon vorhanden");
  if (Outcome there = FolderThere(path); !there) return there;
  Record(path, Made{PathKind::kDirectory, 0, {}, {}}, "  " + path + ": ein Start legt das Verzeichnis an.");
  return Outcome::Ok();
}

Outcome RecordingFileSystem::DeleteFile(const std::string& path) {
  PathFacts facts;
  if (Outcome looked = Inspect(path, &facts); !looked) return looked;
  if (facts.kind == PathKind::kMissing) return Outcome::Failed("ist nicht vorhanden", true);
  if (facts.kind != PathKind::kPlainFile) return NotAFile(facts.kind == PathKind::kDirectory);
  // A default Made is kMissing, so from here on the path reads as gone although the file still
  // lies on disk.
  Record(path, Made{}, "  " + path + ": ein Start löscht sie.");
  return Outcome::Ok();
}

Outcome RecordingFileSystem::HoldFolder(const std::string& dir, std::unique_ptr<HeldFolder>* held) {
  PathFacts facts;
  if (Outcome looked = Inspect(dir, &facts); !looked) return looked;
  if (facts.kind == PathKind::kMissing) return Outcome::Failed("ist nicht vorhanden", true);
  // Read for real through this file system, its deletes told; nothing is
  // deleted, so whatever the path leads to is left as it is.
  *held = std::make_unique<PathHeldFolder>(*this, dir, [] { return true; });
  return Outcome::Ok();
}

Outcome RecordingFileSystem::ListPlainFiles(const std::string& dir, std::vector<std::string>* names) {
  const Made* made = Find(dir);
  names->clear();
  // A directory the run would have made has nothing on disk to list, so its listing starts empty.
  if (!made || made->kind != PathKind::kDirectory) {
    if (Outcome listed = next_.ListPlainFiles(dir, names); !listed) return listed;
  }
  // What the changes put in or took out of it; then how many a start finds.
  const std::string key = Key(dir);
  // Corrects the listing by the entries directly inside `dir`. With a.1 and b.1 on disk, a
  // recorded delete of a.1 and a created c.1 give b.1 and c.1; a replaced b.1 is listed already
  // and is not added again.
  for (const auto& [path, change] : made_) {
    if (Key(FolderOf(path)) != key) continue;
    const std::string name = path.substr(FolderOf(path).size());
    const auto listed = std::find(names->begin(), names->end(), name);
    if (change.kind == PathKind::kPlainFile && listed == names->end()) names->push_back(name);
    if (change.kind != PathKind::kPlainFile && listed != names->end()) names->erase(listed);
  }
  if (tell_)
    tell_("  " + dir + ": " +
          (names->size() == 1 ? std::string("1 Datei") : std::to_string(names->size()) + " Dateien") + ".");
  return Outcome::Ok();
}

Outcome RecordingFileSystem::ReadStill(const std::string& path, std::size_t limit, const Deadline& deadline,
                                       std::string* bytes) {
  const Made* made = Find(path);
  if (!made) return next_.ReadStill(path, limit, deadline, bytes);
  bytes->clear();
  if (made->kind != PathKind::kPlainFile) return Outcome::Failed("nicht vorhanden", true);
  return made->from.empty() ? Outcome::Ok() : next_.ReadStill(made->from, limit, deadline, bytes);
}

Outcome RecordingFileSystem::CreateEmptyFile(const std::string& path) {
  PathFacts facts;
  if (Outcome looked = Inspect(path, &facts); !looked) return looked;
  if (facts.kind == PathKind::kPlainFile) return Outcome::Ok();  // kept as it is
  if (facts.kind != PathKind::kMissing) return NotAFile(facts.kind == PathKind::kDirectory);
  if (Outcome there = FolderThere(path); !there) return there;
  Record(path, Made{PathKind::kPlainFile, 0, {}, {}}, "  " + path + ": ein Start legt sie leer an.");
  return Outcome::Ok();
}

}  // namespace kavelin
