#include "settings/readfile.h"

#include <memory>

#include "settings/settings_text.h"

namespace kavelin {
namespace {

constexpr unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};

// Splits the bytes of a file into lines and keeps only the wanted one.
class LineFinder {
 public:
  explicit LineFinder(std::int64_t wanted) : wanted_(wanted) {}

  // False once the wanted line is complete.
  bool Feed(char c) {
    if (markMatched_ < sizeof kByteOrderMark) {
      // Every byte so far belongs to a possible mark at the very start.
      if (static_cast<unsigned char>(c) == kByteOrderMark[markMatched_]) {
        marked_ = ++markMatched_ == sizeof kByteOrderMark;
        return true;
      }
      EndOfMark();
    }
    if (c != '\n') {
      Content(c);
      return true;
    }
    if (counter_ + 1 == wanted_) return false;
    ++counter_;
    lineOpen_ = false;
    return true;
  }

  // The wanted line once the input has ended or Feed said it is complete.
  std::string Result(bool complete) {
    if (!complete) {
      if (markMatched_ < sizeof kByteOrderMark) EndOfMark();
      if (!lineOpen_ || counter_ + 1 != wanted_) return {};
    }
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    return SettingsLineAsUtf8(std::move(line_), marked_);
  }

 private:
  // No mark after all: the bytes that looked like one are content.
  void EndOfMark() {
    const std::size_t matched = markMatched_;
    markMatched_ = sizeof kByteOrderMark;
    for (std::size_t i = 0; i < matched; ++i) Content(static_cast<char>(kByteOrderMark[i]));
  }

  void Content(char c) {
    if (counter_ + 1 == wanted_) line_.push_back(c);
    lineOpen_ = true;
  }

  std::int64_t wanted_;
  std::int64_t counter_ = 0;  // lines ended so far
  bool lineOpen_ = false;     // bytes read since the last line end
  std::size_t markMatched_ = 0;  // bytes of a mark seen; complete means done with it
  bool marked_ = false;          // the file began with the mark
  std::string line_;
};

}  // namespace

std::string ReadNthLine(std::int32_t n, const std::string& path, FileSystem& fs) {
  std::unique_ptr<InputFile> file;
  if (Outcome opened = fs.OpenForInput(path, &file); !opened) {
    throw SettingsError(path, opened.reason);
  }
  LineFinder finder(n);
  char buffer[4096];
  for (;;) {
    std::size_t got = 0;
    if (Outcome read = file->Read(buffer, sizeof buffer, &got); !read) {
      throw SettingsError(path, read.reason);
    }
    if (got == 0) return finder.Result(false);
    for (std::size_t i = 0; i < got; ++i) {
      if (!finder.Feed(buffer[i])) return finder.Result(true);
    }
  }
}

}  // namespace kavelin
