// Random settings files against a plain reference reading of the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "settings/readfile.h"

namespace {

// Serves one file from memory, in chunks whose sizes the input chooses.
class MemoryFileSystem : public kavelin::FileSystem {
 public:
  MemoryFileSystem(std::string content, std::size_t chunk) : content_(std::move(content)), chunk_(chunk) {}

  class Input : public kavelin::InputFile {
   public:
    Input(const std::string& content, std::size_t chunk) : content_(content), chunk_(chunk) {}
    kavelin::Outcome Read(char* buffer, std::size_t size, std::size_t* got) override {
      *got = std::min({size, chunk_, content_.size() - at_});
      std::memcpy(buffer, content_.data() + at_, *got);
      at_ += *got;
      return kavelin::Outcome::Ok();
    }

   private:
    const std::string& content_;
    std::size_t chunk_;
    std::size_t at_ = 0;
  };

  kavelin::Outcome OpenForInput(const std::string&, std::unique_ptr<kavelin::InputFile>* file) override {
    *file = std::make_unique<Input>(content_, chunk_);
    return kavelin::Outcome::Ok();
  }
  kavelin::Outcome QueryFileLength(const std::string&, std::uint64_t*) override { return No(); }
  kavelin::Outcome QueryAttributes(const std::string&, std::uint32_t*) override { return No(); }
  kavelin::Outcome CopyFile(const std::string&, const std::string&, bool) override { return No(); }
  kavelin::Outcome LastWriteTime(const std::string&, kavelin::SystemTime*) override { return No(); }
  kavelin::Outcome MakeDirectory(const std::string&) override { return No(); }
  kavelin::Outcome DeleteFile(const std::string&) override { return No(); }
  kavelin::Outcome ListPlainFiles(const std::string&, std::vector<std::string>*) override { return No(); }
  kavelin::Outcome CreateEmptyFile(const std::string&) override { return No(); }

 private:
  static kavelin::Outcome No() { return kavelin::Outcome::Failed("nein"); }
  std::string content_;
  std::size_t chunk_;
};

std::vector<std::string> ReferenceLines(std::string text) {
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunk = 1 + data[0] % 7 * (data[0] % 2 ? 1 : 997);
  std::string content(reinterpret_cast<const char*>(data) + 1, size - 1);
  MemoryFileSystem fs(content, chunk);
  const std::vector<std::string> expected = ReferenceLines(content);
  for (std::int32_t n = -1; n <= 10; ++n) {
    std::string got = kavelin::ReadNthLine(n, "kavelin.ini", fs);
    std::string want = n >= 1 && static_cast<std::size_t>(n) <= expected.size() ? expected[n - 1] : "";
    if (got != want) std::abort();
  }
  return 0;
}
