#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "floor_empty.h"

void EmptyInProcess(const std::string& dir) {
  DIR* stream = opendir(dir.c_str());
  if (!stream) return;
  const int fd = dirfd(stream);
  while (dirent* entry = readdir(stream)) {
    if (entry->d_name[0] == '.') continue;
    struct stat st;
    bool plain = entry->d_type == DT_REG;
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      plain = fstatat(fd, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
    }
    if (plain) unlinkat(fd, entry->d_name, 0);
  }
  closedir(stream);
}
