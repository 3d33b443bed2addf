#include "settings/readfile.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "settings/settings_text.h"

namespace kavelin {
namespace {

constexpr unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
// The longest path Windows takes, in characters.
constexpr std::size_t kLongestLine = 32767;

// Splits the bytes of a file into its first lines, in one pass.
class LineFinder {
 public:
  // `utf8` says the bytes are UTF-8 already (decoded from UTF-16), mark or not.
  explicit LineFinder(std::size_t count, bool utf8 = false) : count_(count), marked_(utf8) {}

  // False once the wanted lines are complete, or a line is too long.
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
      return !TooLong();
    }
    EndLine();
    return lines_.size() < count_;
  }

  // A line longer than any path the system takes: no value, and no reason
  // to keep reading (a file without line ends would be read whole).
  bool TooLong() const { return characters_ > kLongestLine || bytes_ > 4 * kLongestLine; }
  // The number of the line being read: the one that is too long.
  std::size_t LineNumber() const { return lines_.size() + 1; }

  // Whether the text of the file was UTF-8 by its mark (or decoded from UTF-16).
  bool Marked() const { return marked_; }

  // Once the input has ended or Feed said enough: the wanted lines, each
  // without its line end, empty where the file has fewer lines.
  std::vector<std::optional<std::string>> Lines() {
    if (markMatched_ < sizeof kByteOrderMark) EndOfMark();
    if (lineOpen_ && !TooLong()) EndLine();  // the last line, without a line end
    std::vector<std::optional<std::string>> lines(count_);
    for (std::size_t i = 0; i < lines_.size(); ++i) lines[i] = SettingsLineAsUtf8(std::move(lines_[i]), marked_);
    return lines;
  }

 private:
  // No mark after all: the bytes that looked like one are content.
  void EndOfMark() {
    const std::size_t matched = markMatched_;
    markMatched_ = sizeof kByteOrderMark;
    for (std::size_t i = 0; i < matched; ++i) Content(static_cast<char>(kByteOrderMark[i]));
  }

  void Content(char c) {
    line_.push_back(c);
    lineOpen_ = true;
    // Not the CR of a line end; characters not inside a UTF-8 sequence.
    if (c != '\r') ++bytes_;
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && c != '\r') ++characters_;
  }

  void EndLine() {
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    if (lines_.size() < count_) lines_.push_back(std::move(line_));
    line_.clear();
    lineOpen_ = false;
    characters_ = bytes_ = 0;
  }

  std::size_t count_;
  std::vector<std::string> lines_;  // complete so far
  bool lineOpen_ = false;           // bytes read since the last line end
  std::size_t markMatched_ = 0;     // bytes of a mark seen; complete means done with it
  bool marked_ = false;             // the file began with the mark
  std::size_t characters_ = 0;      // of the line being read
  std::size_t bytes_ = 0;
  std::string line_;
};

// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Stands for a broken UTF-16 surrogate: a byte that UTF-8 never has, so that
// the line it is in is refused.
constexpr char kBrokenUnit = '\xFF';

// UTF-16 text (after its mark) as UTF-8.
std::string Utf8FromUtf16(const std::string& bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  auto unit = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t c = unit(i);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (c >= 0xD800 && c < 0xE000) {
      out.push_back(kBrokenUnit);
      continue;
    }
    AppendUtf8(out, c);
  }
  return out;
}

// Where the bytes of the settings file come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes; 0 at the end of the file.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

// The bytes read from the file, one version of it.
class BytesInput : public ByteSource {
 public:
  explicit BytesInput(const std::string& bytes) : bytes_(bytes) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t got = std::min(size, bytes_.size() - at_);
    std::copy_n(bytes_.data() + at_, got, buffer);
    at_ += got;
    return got;
  }

 private:
  const std::string& bytes_;
  std::size_t at_ = 0;
};

// Never more than `count` lines of the longest kind can matter (a character
// takes up to two units of two bytes, or four bytes): a file that goes on
// beyond is not read to its end.
std::size_t Enough(std::size_t count) { return count * (4 * kLongestLine + 4) + 4; }

// The file's first bytes, as much as `count` lines can take, read while the
// file held still: one version of it, whatever an editor does meanwhile.
std::string ReadBytes(std::size_t count, const std::string& path, FileSystem& fs, const Deadline& deadline) {
  std::string bytes;
  if (Outcome read = fs.ReadStill(path, Enough(count) + 2, deadline, &bytes); !read) {
    throw SettingsError(path, read.reason);
  }
  return bytes;
}

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    char32_t code = length == 1 ? c : c & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return false;
    i += length;
  }
  return true;
}

// A line that cannot be a path is a settings error: a NUL would cut the
// path short, and text that is not text names no file the user meant.
void Check(const std::optional<std::string>& line, bool utf8, std::size_t n, const std::string& path) {
  if (!line) return;
  const std::string number = "Zeile " + std::to_string(n);
  if (line->find('\0') != std::string::npos) throw SettingsError(path, number + " enthält ein NUL-Zeichen");
  if (utf8 && !IsUtf8(*line)) throw SettingsError(path, number + " ist kein gültiger Text (UTF-8 oder UTF-16)");
}

// The lines a finder found, those from line `checked` on checked in order; a
// line too long is refused after the lines before it.
std::vector<std::optional<std::string>> Finished(LineFinder& finder, std::size_t checked, const std::string& path) {
  const bool tooLong = finder.TooLong();
  const std::size_t longLine = finder.LineNumber();
  std::vector<std::optional<std::string>> lines = finder.Lines();
  for (std::size_t i = checked - 1; i < lines.size(); ++i) Check(lines[i], finder.Marked(), i + 1, path);
  if (tooLong) {
    throw SettingsError(
        path, "Zeile " + std::to_string(longLine) + " ist länger als " + std::to_string(kLongestLine) + " Zeichen");
  }
  return lines;
}

// Lines 1 to `count` of the bytes `input` gives, read from their start; those
// from line `checked` on must be able to name a path.
std::vector<std::optional<std::string>> LinesOf(std::size_t count, std::size_t checked, ByteSource& input,
                                                const std::string& path) {
  char buffer[4096];
  // The first two bytes tell UTF-16 (Notepad's "Unicode", with its mark) from
  // the byte-wise encodings. A whole buffer at once: a small file is read in
  // one go.
  std::size_t head = 0;
  while (head < 2) {
    const std::size_t got = input.Read(buffer + head, sizeof buffer - head);
    if (got == 0) break;
    head += got;
  }
  const auto first = static_cast<unsigned char>(buffer[0]), second = static_cast<unsigned char>(buffer[1]);
  if (head >= 2 && ((first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF))) {
    const std::size_t enough = Enough(count);
    std::string bytes(buffer + 2, head - 2);
    for (std::size_t got; bytes.size() < enough && (got = input.Read(buffer, sizeof buffer)) > 0;) {
      bytes.append(buffer, got);
    }
    const std::string text = Utf8FromUtf16(bytes, first == 0xFE);
    LineFinder finder(count, true);
    for (char c : text) {
      if (!finder.Feed(c)) break;
    }
    return Finished(finder, checked, path);
  }
  LineFinder finder(count);
  for (std::size_t got = head; got > 0; got = input.Read(buffer, sizeof buffer)) {
    for (std::size_t i = 0; i < got; ++i) {
      if (!finder.Feed(buffer[i])) return Finished(finder, checked, path);
    }
  }
  return Finished(finder, checked, path);
}

}  // namespace

std::vector<std::optional<std::string>> ReadFirstLines(std::int32_t count, const std::string& path, FileSystem& fs,
                                                       const Deadline& deadline) {
  const std::string bytes = ReadBytes(static_cast<std::size_t>(std::max(count, 1)), path, fs, deadline);
  if (count < 1) return {};
  BytesInput input(bytes);
  return LinesOf(static_cast<std::size_t>(count), 1, input, path);
}

std::string ReadNthLine(std::int32_t n, const std::string& path, FileSystem& fs) {
  const std::string bytes = ReadBytes(static_cast<std::size_t>(std::max(n, 1)), path, fs, Deadline());
  // No line has a number below 1.
  if (n < 1) return std::string();
  const auto wanted = static_cast<std::size_t>(n);
  BytesInput input(bytes);
  return LinesOf(wanted, wanted, input, path).back().value_or(std::string());
}

}  // namespace kavelin
