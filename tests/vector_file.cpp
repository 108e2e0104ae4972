/*
 * Reads test-vector files and decodes their values. Every .vec file of a folder under the vector
 * directory is read in path order and line by line: [section] headers group the lines, "Key =
 * value" lines fill the current record, and the record is emitted once its last required key has
 * been read. The VectorRecord accessors then turn a stored value into bytes (quoted text, a
 * pattern or hex), a sha256(...) digest, text or a decimal number. FormatToolSample narrows the
 * formats folder's records to a smaller set.
 */
#include "tests/vector_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tests/vector_pattern.h"
#include "varkesh/hex.h"

namespace varkesh::test {

namespace {

// Strips spaces, tabs and the carriage returns that CRLF files leave. An all-blank line gives "".
std::string Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos)
    return {};
  const auto last = s.find_last_not_of(" \t\r");
  return std::string(s.substr(first, last - first + 1));
}

// Drops the first and last characters, which are the quotes. A backslash takes the next character
// literally, except that "\n" becomes a newline. A backslash right before the closing quote is
// kept as is, so "a\"b" gives a"b.
std::string Unquote(std::string_view quoted) {
  std::string out;
  for (size_t i = 1; i + 1 < quoted.size(); ++i) {
    char c = quoted[i];
    if (c == '\\' && i + 2 < quoted.size()) {
      c = quoted[++i];
      if (c == 'n')
        c = '\n';
    }
    out += c;
  }
  return out;
}

bool Contains(const std::vector<std::string>& keys, std::string_view key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

// The key must be present (see Has), because the result of find is dereferenced unchecked. A
// quoted value is tried first, then pattern(size, seed), then hex.
std::vector<uint8_t> VectorRecord::Bytes(std::string_view key) const {
  const std::string& raw = values.find(key)->second;
  if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') {
    const std::string text = Unquote(raw);
    return {text.begin(), text.end()};
  }
  unsigned long long size = 0, seed = 0;
  // The pattern is used only when sscanf reads both numbers. The seed is cut to 32 bits.
  if (std::sscanf(raw.c_str(), "pattern(%llu, %llu)", &size, &seed) == 2)
    return PatternBytes(size, static_cast<uint32_t>(seed));
  return FromHex(raw);
}

std::optional<std::vector<uint8_t>> VectorRecord::Sha256(std::string_view key) const {
  const std::string& raw = values.find(key)->second;
  constexpr std::string_view kPrefix = "sha256(";
  // A value not written as sha256(...) gives nullopt, so the caller treats it as plain bytes.
  if (!raw.starts_with(kPrefix) || !raw.ends_with(')'))
    return std::nullopt;
  return FromHex(std::string_view(raw).substr(kPrefix.size(), raw.size() - kPrefix.size() - 1));
}

std::string VectorRecord::Text(std::string_view key) const {
  const std::vector<uint8_t> bytes = Bytes(key);
  return {bytes.begin(), bytes.end()};
}

uint64_t VectorRecord::Number(std::string_view key) const {
  // stoull throws on a value that is not a number.
  return std::stoull(values.find(key)->second);
}

std::string VectorRecord::Name() const {
  std::string name;
  for (const char c : section) {
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return name + "_" + std::to_string(line);
}

std::ostream& operator<<(std::ostream& os, const VectorRecord& record) {
  os << record.file << ":" << record.line << " [" << record.section << "]";
  for (const auto& [key, value] : record.values) os << " " << key << "=" << value;
  return os;
}

std::string VectorDir() { return VARKESH_VECTOR_DIR; }

std::vector<VectorRecord> LoadVectors(std::string_view folder,
                                      const std::vector<std::string>& required,
                                      const std::vector<std::string>& optional) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(VectorDir()) / folder;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".vec")
      files.push_back(entry.path());
  }
  // Sorting the paths fixes the order of records across runs.
  std::sort(files.begin(), files.end());

  std::vector<VectorRecord> records;
  for (const fs::path& path : files) {
    std::ifstream in(path);
    VectorRecord current;
    current.file = (fs::path(folder) / path.filename()).string();
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::string text = Trim(line);
      const auto where = [&] { return current.file + ":" + std::to_string(number) + ": "; };
      if (text.empty() || text[0] == '#')
        continue;
      if (text.front() == '[' && text.back() == ']') {
        // A header starts an empty record, so keys never carry over from one section to the next.
        current.section = text.substr(1, text.size() - 2);
        current.values.clear();
        continue;
      }
      const auto eq = text.find('=');
      if (eq == std::string::npos)
        throw std::runtime_error(where() + "expected Key = value");
      const std::string key = Trim(std::string_view(text).substr(0, eq));
      const std::string value = Trim(std::string_view(text).substr(eq + 1));
      if (!Contains(required, key) && !Contains(optional, key)) {
        throw std::runtime_error(where() + "unknown key " + key);
      }
      // A repeated key overwrites the earlier value.
      current.values[key] = value;
      // The last required key completes a record, so each file must write that key last, and
      // required must not be empty.
      if (key != required.back())
        continue;
      for (const std::string& need : required) {
        if (!current.Has(need))
          throw std::runtime_error(where() + "record lacks " + need);
      }
      // The record's line is that of its completing key.
      current.line = number;
      records.push_back(current);
      // Only the optional keys are dropped. The required ones stay, so the next record in the
      // section needs only the keys that change.
      for (const std::string& opt : optional) current.values.erase(opt);
    }
  }
  return records;
}

// A negative key_hash keeps every key hash. "File" records are kept only with 8193 input bytes.
// Other records need more than 8 input bytes, no zero byte and an Out that is given directly
// rather than as sha256(...).
std::vector<VectorRecord> FormatToolSample(int key_hash) {
  std::vector<VectorRecord> sample;
  for (const VectorRecord& record :
       LoadVectors("formats", {"Cipher", "KeyHash", "PassPhrase", "In", "Out"})) {
    const std::vector<uint8_t> in = record.Bytes("In");
    const bool text_ok =
        in.size() > 8 && !record.Sha256("Out") && std::find(in.begin(), in.end(), 0) == in.end();
    if (key_hash >= 0 && record.Number("KeyHash") != static_cast<uint64_t>(key_hash))
      continue;
    if (record.section == "File" ? in.size() == 8193 : text_ok)
      sample.push_back(record);
  }
  return sample;
}

}  // namespace varkesh::test
