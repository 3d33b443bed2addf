#include "support/memory_file_system.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "copy/copy_decision.h"
#include "copy/far_file.h"
#include "copy/forwarding_file_system.h"
#include "copy/read_ahead.h"
#include "platform/paths.h"

namespace kavelin::testing {
namespace {

Outcome Missing() { return Outcome::Failed("Datei oder Verzeichnis nicht gefunden", true); }
Outcome Refused(const char* why) { return Outcome::Failed(why); }

// The key of a path as the system resolves its spelling: "/" between its
// parts (a Windows build joins with "\\"), one for a run of them, "." and
// ".." gone (the fake has no links, so the spelling alone decides), no
// trailing separators, "/" for the root.
std::string Key(const std::string& path) {
  std::string spelled = path;
  std::replace(spelled.begin(), spelled.end(), '\\', '/');
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= spelled.size()) {
    const std::size_t end = std::min(spelled.find('/', at), spelled.size());
    const std::string part = spelled.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string key;
  for (const std::string& part : parts) key += "/" + part;
  return key.empty() ? "/" : key;
}

std::string ParentKey(const std::string& key) {
  const std::size_t slash = key.find_last_of('/');
  return slash == 0 || slash == std::string::npos ? "/" : key.substr(0, slash);
}

}  // namespace

MemoryFileSystem::MemoryFileSystem() { nodes_["/"].directory = true; }

void MemoryFileSystem::AddDirectory(const std::string& path) {
  for (std::string key = Key(path); key != "/"; key = ParentKey(key)) nodes_[key].directory = true;
}

void MemoryFileSystem::AddFile(const std::string& path, std::string content, FileTime written) {
  const std::string key = Key(path);
  AddDirectory(ParentKey(key));
  nodes_[key] = Node{false, std::move(content), written};
}

void MemoryFileSystem::Remove(const std::string& path) { nodes_.erase(Key(path)); }

std::optional<std::string> MemoryFileSystem::Content(const std::string& path) const {
  const Node* node = Find(path);
  if (!node || node->directory) return std::nullopt;
  return node->content;
}

std::optional<FileTime> MemoryFileSystem::WriteTime(const std::string& path) const {
  const Node* node = Find(path);
  if (!node || node->directory) return std::nullopt;
  return node->written;
}

const MemoryFileSystem::Node* MemoryFileSystem::Find(const std::string& path) const {
  if (path.empty() || path.front() != '/') return nullptr;
  auto found = nodes_.find(Key(path));
  if (found == nodes_.end()) return nullptr;
  if ((path.back() == '/' || path.back() == '\\') && !found->second.directory) return nullptr;
  return &found->second;
}

Outcome MemoryFileSystem::Look(const std::string& path, const Node** node, bool toCopy) {
  *node = nullptr;
  if (const auto kept = kept_.find(path); kept != kept_.end()) {
    if (!kept->second.answered) return NoAnswer();
    if (!toCopy || kept->second.read) {
      if (kept->second.node) *node = &*kept->second.node;
      return Outcome::Ok();
    }
  }
  if (neverAnswer.count(Key(path))) return NoAnswer();
  ++looks_[Key(path)];
  *node = Find(path);
  return Outcome::Ok();
}

int MemoryFileSystem::Looks(const std::string& path) const {
  auto found = looks_.find(Key(path));
  return found == looks_.end() ? 0 : found->second;
}

std::vector<std::string> MemoryFileSystem::KeepOpen(const std::vector<FileToKeep>& files, const Deadline&) {
  std::vector<std::string> silent;
  for (const FileToKeep& file : files) {
    if (kept_.count(file.path)) continue;
    Kept& kept = kept_[file.path];
    if (neverAnswer.count(Key(file.path))) {
      kept.answered = false;
      silent.push_back(file.path);
      continue;
    }
    ++looks_[Key(file.path)];
    if (const Node* node = Find(file.path)) kept.node = *node;
    // A missing file is kept as that answer; a file's bytes as the system's
    // kept files read them.
    const Node* like = file.unlessLike.empty() ? nullptr : Find(file.unlessLike);
    const bool alike = kept.node && like && !like->directory && like->content.size() == kept.node->content.size() &&
                       like->written == kept.node->written;
    // Read ahead or streamed from the file held: a copy takes it as it was.
    const bool plain = kept.node && !kept.node->directory;
    kept.read = !kept.node || ReadsAhead(plain, kept.node->content.size(), file.compared, alike) ||
                Streams(plain, kept.node->content.size(), file.compared, alike);
  }
  return silent;
}

bool MemoryFileSystem::ParentExists(const std::string& path) const {
  const Node* parent = Find(ParentKey(Key(path)));
  return parent && parent->directory;
}

Outcome MemoryFileSystem::Inspect(const std::string& path, PathFacts* facts) {
  *facts = PathFacts{};
  const Node* node = nullptr;
  if (Outcome looked = Look(path, &node); !looked) return looked;
  if (node) {
    facts->kind = node->directory ? PathKind::kDirectory : PathKind::kPlainFile;
    facts->size = node->content.size();
    facts->lastWrite = node->written;
  }
  return Outcome::Ok();
}

Outcome MemoryFileSystem::Plan(const Node& source, const std::string& target, CopyMode mode, CopyPlan* plan) const {
  if (source.directory) return Refused("Ist ein Verzeichnis").AtSource();
  // Judged as the system's copy judges it, and decided by the same rules.
  const Node* old = Find(target);
  const bool createOnly = mode == CopyMode::kCreateOnly;
  TargetJudgement judged;
  judged.exists = judged.looked = old != nullptr;
  judged.plain = old && !old->directory;
  judged.directory = old && old->directory;
  judged.sameBytes = judged.plain && old->content == source.content;
  judged.inStep = judged.sameBytes && old->written == source.written;
  const CopyPlan decided = PlanFor(judged, createOnly);
  if (decided != CopyPlan::kLeave) {
    if (Outcome may = MayGoOn(judged, createOnly); !may) return may;
    // What the copy meets before it writes: the folder of its temporary file.
    if (!ParentExists(target) || target.back() == '/' || target.back() == '\\') return Missing();
  }
  *plan = decided;
  return Outcome::Ok();
}

Outcome MemoryFileSystem::PlanCopy(const std::string& existing, const std::string& target, CopyMode mode,
                                   CopyPlan* plan) {
  const Node* source = nullptr;
  if (Outcome looked = Look(existing, &source, true); !looked) return std::move(looked).AtSource();
  if (!source) return Missing().AtSource();
  return Plan(*source, target, mode, plan);
}

Outcome MemoryFileSystem::CopyFile(const std::string& existing, const std::string& target, CopyMode mode) {
  const Node* found = nullptr;
  if (Outcome looked = Look(existing, &found, true); !looked) return std::move(looked).AtSource();
  if (!found) return Missing().AtSource();
  const Node source = *found;
  CopyPlan plan;
  if (Outcome planned = Plan(source, target, mode, &plan); !planned) return planned;
  if (plan == CopyPlan::kLeave) return Outcome::Ok();
  if (plan == CopyPlan::kReplace && mode == CopyMode::kReplaceKeepingBackup) {
    nodes_[Key(target) + ".bak"] = *Find(target);
  }
  nodes_[Key(target)] = source;
  return Outcome::Ok();
}

Outcome MemoryFileSystem::ReadLastWriteTime(const std::string& path, FileTime* written, std::uint64_t* size) {
  const Node* node = nullptr;
  if (Outcome looked = Look(path, &node); !looked) return looked;
  if (!node) return Missing();
  if (node->directory) return NotAFile(true);
  *written = node->written;
  *size = node->content.size();
  return Outcome::Ok();
}

Outcome MemoryFileSystem::MakeDirectory(const std::string& path) {
  if (Find(path)) return Refused("Die Datei existiert bereits");
  if (!ParentExists(path)) return Missing();
  nodes_[Key(path)].directory = true;
  return Outcome::Ok();
}

Outcome MemoryFileSystem::DeleteFile(const std::string& path) {
  const Node* node = Find(path);
  if (!node) return Missing();
  if (node->directory) return Refused("Ist ein Verzeichnis");
  nodes_.erase(Key(path));
  return Outcome::Ok();
}

Outcome MemoryFileSystem::ListPlainFiles(const std::string& dir, std::vector<std::string>* names) {
  names->clear();
  const Node* folder = Find(dir);
  if (!folder) return Missing();
  if (!folder->directory) return Refused("Ist kein Verzeichnis");
  const std::string key = Key(dir);
  const std::string prefix = key == "/" ? "/" : key + "/";
  for (auto it = nodes_.lower_bound(prefix); it != nodes_.end() && it->first.rfind(prefix, 0) == 0; ++it) {
    const std::string name = it->first.substr(prefix.size());
    if (name.find('/') == std::string::npos && name.front() != '.' && !it->second.directory) {
      names->push_back(name);
    }
  }
  return Outcome::Ok();
}

Outcome MemoryFileSystem::HoldFolder(const std::string& dir, std::unique_ptr<HeldFolder>* held) {
  const Node* folder = Find(dir);
  if (!folder) return Missing();
  if (!folder->directory) return Refused("Ist kein Verzeichnis");
  *held = std::make_unique<PathHeldFolder>(*this, dir, [this, dir, folder] { return Find(dir) == folder; });
  return Outcome::Ok();
}

Outcome MemoryFileSystem::ReadStill(const std::string& path, std::size_t limit, const Deadline&, std::string* bytes) {
  const Node* node = nullptr;
  if (Outcome looked = Look(path, &node, true); !looked) return looked;
  if (!node) return Missing();
  if (node->directory) return NotAFile(true);
  *bytes = node->content.substr(0, limit);
  return Outcome::Ok();
}

Outcome MemoryFileSystem::CreateEmptyFile(const std::string& path) {
  if (const Node* node = Find(path)) return node->directory ? Refused("Ist ein Verzeichnis") : Outcome::Ok();
  if (!ParentExists(path)) return Missing();
  nodes_[Key(path)] = Node{};
  return Outcome::Ok();
}

// One spelling a file: the same key is the same file, there or not yet.
Outcome MemoryFileSystem::SameFile(const std::string& a, const std::string& b, bool* same) {
  *same = (Find(a) != nullptr) == (Find(b) != nullptr) && Key(a) == Key(b);
  return Outcome::Ok();
}

}  // namespace kavelin::testing
