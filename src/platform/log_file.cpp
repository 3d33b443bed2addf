#include "platform/log_file.h"

#include <iostream>
#include <streambuf>

namespace kavelin {
namespace {

// Gathers what is written until the stream is flushed, then appends it with
// one call.
class LineBuffer : public std::streambuf {
 public:
  LineBuffer(std::string path, std::intptr_t file) : path_(std::move(path)), file_(file) {}
  ~LineBuffer() override {
    sync();
    log_calls::Close(file_);
  }

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) pending_.push_back(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    pending_.append(s, static_cast<std::size_t>(n));
    return n;
  }
  int sync() override {
    if (pending_.empty() || failed_) {
      pending_.clear();
      return 0;
    }
    if (Outcome written = log_calls::Append(file_, pending_.data(), pending_.size()); !written) {
      // Once: a full disk would otherwise repeat it for every line.
      failed_ = true;
      std::cerr << "Die Protokolldatei " << path_ << " kann nicht weiter geschrieben werden: " << written.reason
                << std::endl;
    }
    pending_.clear();
    return 0;
  }

 private:
  std::string path_;
  std::intptr_t file_;
  std::string pending_;
  bool failed_ = false;
};

class LogStream : public std::ostream {
 public:
  LogStream(const std::string& path, std::intptr_t file) : std::ostream(nullptr), buffer_(path, file) {
    rdbuf(&buffer_);
  }

 private:
  LineBuffer buffer_;
};

}  // namespace

Outcome OpenLogFile(const std::string& path, std::unique_ptr<std::ostream>* stream) {
  std::intptr_t file = -1;
  if (Outcome opened = log_calls::Open(path, &file); !opened) return opened;
  *stream = std::make_unique<LogStream>(path, file);
  return Outcome::Ok();
}

}  // namespace kavelin
