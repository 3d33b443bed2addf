// The least a Qt program of this kind does: one window with a list box,
// shown, one line printed.
//
// qt_baseline [SOURCE TARGET]: given two paths it also replaces TARGET by a
// copy of SOURCE before it prints, making the file-system calls a crash-safe
// replacement needs in straight-line code: the floor of a start that writes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QListWidget>
#include <iostream>
#include <string>

namespace {

bool ReplaceWithCopy(const char* source, const std::string& target) {
  int in = open(source, O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (in < 0 || fstat(in, &st) != 0) return false;
  std::string temp = target.substr(0, target.rfind('/') + 1) + ".floor-XXXXXX";
  int out = mkostemp(temp.data(), O_CLOEXEC);
  if (out < 0) return false;
  char buffer[1 << 16];
  for (ssize_t got; (got = read(in, buffer, sizeof buffer)) > 0;) {
    if (write(out, buffer, static_cast<size_t>(got)) != got) return false;
  }
  close(in);
  const timespec times[2] = {st.st_atim, st.st_mtim};
  bool ok = fchmod(out, st.st_mode & 07777) == 0 && futimens(out, times) == 0 && fsync(out) == 0;
  ok = close(out) == 0 && ok;
  return ok && rename(temp.c_str(), target.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 1 && argc != 3) {
    std::cerr << "usage: qt_baseline [SOURCE TARGET]\n";
    return 2;
  }
  QWidget window;
  window.resize(419, 182);
  QListWidget list(&window);
  list.setGeometry(8, 12, 285, 121);
  list.addItem(QStringLiteral("ok."));
  window.show();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (argc == 3 && !ReplaceWithCopy(argv[1], argv[2])) return 1;
  std::cout << "ok." << std::endl;
  return 0;
}
