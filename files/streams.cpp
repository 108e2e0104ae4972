/*
 * Wraps files as the framework's readers and writers: the path "-" selects standard input or
 * output, any other path opens a file shared with readers or creates one. FileWriter keeps its
 * output in an optional, so Close commits once and later writes throw; a writer destroyed without
 * Close never commits.
 */
#include <algorithm>
#include <optional>

#include "files/files.h"
#include "varkesh/io.h"

namespace varkesh {

struct FileReader::State {
  files::InputFile file;
};

FileReader::FileReader(const std::string& path)
    : state_(new State{path == "-" ? files::InputFile::StandardInput()
                                   : files::InputFile::Open(path, files::Sharing::kReaders)}) {}

FileReader::~FileReader() { delete state_; }

size_t FileReader::Read(uint8_t* buffer, size_t count) { return state_->file.Read(buffer, count); }

std::optional<uint64_t> FileReader::Size() const { return state_->file.Size(); }

struct FileWriter::State {
  std::optional<files::OutputFile> file;
};

FileWriter::FileWriter(const std::string& path)
    : state_(new State{path == "-" ? files::OutputFile::StandardOutput()
                                   : files::OutputFile::Create(path, files::Sharing::kReaders)}) {}

FileWriter::~FileWriter() { delete state_; }

void FileWriter::Write(const uint8_t* buffer, size_t count) {
  if (!state_->file)
    throw Error("The file was closed");
  state_->file->Write(buffer, count);
}

void FileWriter::Close() {
  if (state_->file) {
    state_->file->Commit();
    state_->file.reset();
  }
}

// Returns 0 once the span is used up, which readers take as the end.
size_t MemoryReader::Read(uint8_t* buffer, size_t count) {
  const size_t n = std::min(count, bytes_.size());
  std::copy_n(bytes_.data(), n, buffer);
  bytes_ = bytes_.subspan(n);
  return n;
}

void StringWriter::Write(const uint8_t* buffer, size_t count) {
  bytes_.append(reinterpret_cast<const char*>(buffer), count);
}

}  // namespace varkesh
