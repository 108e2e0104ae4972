// Files, standard streams and memory as the framework's byte streams.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "varkesh/export.h"
#include "varkesh/framework.h"

namespace varkesh {

/// Reads a file, or standard input for "-", to its end, whatever size the system reports; a file
/// that changes while it is read is an error. Errors are Error "Cannot open file "<full path>".
/// <reason>" and "Cannot read file ...".
class VARKESH_API FileReader final : public ByteReader {
 public:
  explicit FileReader(const std::string& path);
  ~FileReader() override;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  /// Fills the buffer unless the input ends first.
  size_t Read(uint8_t* buffer, size_t count) override;
  /// The size the system reports for a regular file; none for pipes and devices.
  std::optional<uint64_t> Size() const;

 private:
  struct State;
  State* state_;
};

/// Writes a file ("-": standard output). A regular file, new or existing, is written to a
/// temporary file beside it, which takes its place in Close, once everything reached the disk:
/// after any error, or without Close, an existing file is as it was and nothing is left behind.
/// Devices and FIFOs are written directly. Errors are Error "Cannot create file ..." and "Cannot
/// write file ...".
class VARKESH_API FileWriter final : public ByteWriter {
 public:
  explicit FileWriter(const std::string& path);
  ~FileWriter() override;
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  void Write(const uint8_t* buffer, size_t count) override;
  /// Everything written reaches the disk and takes the file's place.
  void Close();

 private:
  struct State;
  State* state_;
};

class VARKESH_API MemoryReader final : public ByteReader {
 public:
  explicit MemoryReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  explicit MemoryReader(std::string_view bytes)
      : bytes_(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) {}

  size_t Read(uint8_t* buffer, size_t count) override;

 private:
  std::span<const uint8_t> bytes_;
};

class VARKESH_API StringWriter final : public ByteWriter {
 public:
  void Write(const uint8_t* buffer, size_t count) override;

  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace varkesh
