#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/paths.h"

namespace kavelin {

std::string ApplicationDirectory() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::filesystem::current_path().string();
  return exe.parent_path().string();
}

bool IsPathSeparator(char c) { return c == '/'; }

char PreferredSeparator() { return '/'; }

namespace {

struct Mount {
  std::string source;
  std::string point;
  std::string type;
};

// "\040" and the like stand for blanks in the mount table.
std::string Unescaped(const std::string& field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string digits = field.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string::npos) {
        text.push_back(static_cast<char>(std::stoi(digits, nullptr, 8)));
        i += 3;
        continue;
      }
    }
    text.push_back(field[i]);
  }
  return text;
}

// The mount table as the program found it first; it does not move while a
// start waits.
const std::vector<Mount>& Mounts() {
  static const std::vector<Mount> mounts = [] {
    std::vector<Mount> found;
    std::ifstream table("/proc/self/mounts");
    for (std::string source, point, type, rest; table >> source >> point >> type && std::getline(table, rest);) {
      found.push_back({Unescaped(source), Unescaped(point), type});
    }
    return found;
  }();
  return mounts;
}

bool IsNetworkType(const std::string& type) {
  for (const char* network : {"cifs", "smb3", "smbfs", "nfs", "nfs4", "fuse.sshfs", "9p", "afs", "ceph"}) {
    if (type == network) return true;
  }
  return false;
}

// File systems known to be disks (or memory) of this machine.
bool IsLocalDiskType(const std::string& type) {
  for (const char* local : {"ext2", "ext3", "ext4", "xfs", "btrfs", "f2fs", "jfs", "reiserfs", "bcachefs", "zfs",
                            "vfat", "msdos", "exfat", "ntfs", "ntfs3", "hfsplus", "tmpfs", "ramfs", "overlay"}) {
    if (type == local) return true;
  }
  return false;
}

// The mount that holds `path` by its text: the longest mount point it begins with.
const Mount* MountHolding(const std::string& path) {
  const Mount* best = nullptr;
  for (const Mount& mount : Mounts()) {
    const std::string& at = mount.point;
    const bool holds = path.rfind(at, 0) == 0 && (at == "/" || path.size() == at.size() || path[at.size()] == '/');
    if (holds && (!best || at.size() > best->point.size())) best = &mount;
  }
  return best;
}

}  // namespace

bool LocalDiskRoot(const std::string& path, std::string* root) {
  if (path.empty() || path[0] != '/') return false;
  const Mount* mount = MountHolding(path);
  if (!mount || !IsLocalDiskType(mount->type)) return false;
  *root = mount->point;
  return true;
}

NameOnTheWay LookAtNameOnTheWay(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? NameOnTheWay::kMissing : NameOnTheWay::kUnknown;
  }
  return S_ISLNK(st.st_mode) ? NameOnTheWay::kLink : NameOnTheWay::kOther;
}

std::string ShareOf(const std::string& path) {
  const Mount* best = MountHolding(path);
  if (!best) return path;
  return IsNetworkType(best->type) ? best->source : best->point;
}

std::string FallbackDirectory(const std::string& name) {
  // The home as the session names it, as POSIX programs take it; the
  // password database only when HOME is unset.
  std::string home;
  if (const char* env = std::getenv("HOME"); env && *env) {
    home = env;
  } else if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && *user->pw_dir) {
    home = user->pw_dir;
  } else {
    home = "/tmp";
  }
  return JoinPath(home, name) + '/';
}

}  // namespace kavelin
