/*
 * Reads sum files in the md5sum/sha256sum formats, checks every listed file against its digest,
 * and builds the sum line the hash command prints. CheckSums runs CheckOne on each sum file.
 * CheckOne reads lines through LineReader and parses each with ParseLine, which tries the untagged
 * form and then ParseTagged. The hash comes from the first line that parses unless one was named,
 * and lines that do not fit it count as malformed. The listed files then go to HashFiles, and each
 * result is matched back to its entry by pointer offset before the verdicts and warnings are
 * printed.
 */
#include "cli/hash_check.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <optional>
#include <vector>

#include "cli/hash_files.h"
#include "cli/options.h"
#include "cli/process.h"
#include "files/files.h"
#include "varkesh/algorithms.h"

namespace varkesh::cli {

namespace {

// One accepted sum line. The digits are stored upper case by UpperHex, so a sum file written in
// lower case compares equal to the upper-case sums the hash produces.
struct SumEntry {
  std::string hex;  // uppercase
  std::string name;
};

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// ASCII only and independent of the locale, unlike std::toupper.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// "\\" and "\n" back to a backslash and a newline; nullopt for any other escape.
std::optional<std::string> Unescape(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] != '\\') {
      out += name[i];
      continue;
    }
    // A backslash at the very end of the name escapes nothing, so the whole line is rejected.
    if (++i == name.size())
      return std::nullopt;
    if (name[i] == '\\') {
      out += '\\';
    } else if (name[i] == 'n') {
      out += '\n';
    } else {
      return std::nullopt;
    }
  }
  return out;
}

std::string Escape(const std::string& name) {
  std::string out;
  for (const char c : name) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

// A sum line longer than this is no sum line: a file given by mistake (or /dev/zero).
constexpr size_t kLongestLine = 64 * 1024;

// The name a tagged line gives the hash: "SHA256", "RIPEMD160", ...
std::string TagName(const HashClass& hash) {
  for (const HashEntry& entry : HashTable()) {
    if (entry.cls == &hash) {
      std::string name;
      for (const char c : entry.class_name) name += Upper(c);
      return name;
    }
  }
  return "";
}

// One line of a sum file (without its line end), either form; nullopt when it is not a sum
// line. `hash` is the hash's class for a tagged line, null for an untagged one.
struct ParsedLine {
  SumEntry entry;
  const HashClass* hash = nullptr;
};

// An empty name makes the line no sum line, and so does an escaped name that fails to unescape.
std::optional<std::string> NameOf(const std::string& name, bool escaped) {
  if (name.empty())
    return std::nullopt;
  return escaped ? Unescape(name) : std::optional<std::string>(name);
}

// Needs a non-zero, even count of hex digits: "abc" is rejected, and "ab" becomes "AB".
std::optional<std::string> UpperHex(std::string_view digits) {
  if (digits.empty() || digits.size() % 2 != 0)
    return std::nullopt;
  std::string hex;
  for (const char c : digits) {
    if (!IsHexDigit(c))
      return std::nullopt;
    hex += Upper(c);
  }
  return hex;
}

// "ALGO (NAME) = HEX"
std::optional<ParsedLine> ParseTagged(const std::string& line, size_t i, bool escaped) {
  // The first " (" after the tag and the last ") = " bound the name. So "SHA256 (a) = b) = HEX"
  // keeps the name "a) = b". The close < open + 2 test rejects a line whose ") = " starts before
  // the name could.
  const size_t open = line.find(" (", i);
  const size_t close = line.rfind(") = ");
  if (open == std::string::npos || close == std::string::npos || close < open + 2)
    return std::nullopt;
  const HashEntry* named = FindHash(std::string_view(line).substr(i, open - i));
  // The tag must equal the upper-cased class name exactly, whatever other spellings FindHash
  // accepts.
  if (named == nullptr || line.substr(i, open - i) != TagName(*named->cls))
    return std::nullopt;
  std::optional<std::string> hex = UpperHex(std::string_view(line).substr(close + 4));
  std::optional<std::string> name = NameOf(line.substr(open + 2, close - open - 2), escaped);
  // The digit count must match the tagged hash: 256 bits give 64 digits.
  if (!hex || !name || hex->size() != static_cast<size_t>(named->cls->hash_size) / 4)
    return std::nullopt;
  return ParsedLine{{*hex, *name}, named->cls};
}

std::optional<ParsedLine> ParseLine(const std::string& line) {
  // Leading spaces and tabs are skipped, so a backslash after them still marks an escaped name.
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos)
    return std::nullopt;
  const bool escaped = line[i] == '\\';
  if (escaped)
    ++i;
  // Untagged: the digits, a space or tab, then a ' ' (text) or '*' (binary), which read the
  // same bytes on every system we run on, and the name.
  const size_t end = line.find_first_not_of("0123456789abcdefABCDEF", i);
  // The run of hex digits must end at a space or tab. A line such as "SHA256 (...)" stops at 'S'
  // and falls through to ParseTagged.
  if (end != std::string::npos && (line[end] == ' ' || line[end] == '\t')) {
    if (std::optional<std::string> hex = UpperHex(std::string_view(line).substr(i, end - i))) {
      size_t at = end + 1;
      // At most one mode marker is skipped. So "HEX  f", "HEX *f" and "HEX f" all name "f", while
      // "HEX   f" names " f".
      if (at < line.size() && (line[at] == ' ' || line[at] == '*'))
        ++at;
      if (std::optional<std::string> name = NameOf(line.substr(at), escaped))
        return ParsedLine{{*hex, *name}, nullptr};
    }
  }
  return ParseTagged(line, i, escaped);
}

// "-" always counts as present. A filesystem error also counts as present, so that file is still
// hashed and its failure reported. The bytes are taken as UTF-8 for the path.
bool DoesNotExist(const std::string& name) {
  if (name == "-")
    return false;
  std::error_code error;
  const std::u8string utf8(name.begin(), name.end());
  return !std::filesystem::exists(std::filesystem::path(utf8), error) && !error;
}

// Count(1, "line is", "lines are") gives "1 line is"; with 3 it gives "3 lines are".
std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The lines of a sum file, one at a time, each at most kLongestLine long.
class LineReader {
 public:
  // The name is held by reference, so the caller's string must outlive the reader.
  LineReader(files::InputFile& in, const std::string& name) : in_(in), name_(name) {}

  // Returns false only at end of input with no pending text. A last line without a newline is
  // still returned, and one trailing '\r' is dropped.
  bool Next(std::string& line) {
    line.clear();
    for (;;) {
      const size_t newline = buffer_.find('\n', at_);
      if (newline != std::string::npos) {
        line.append(buffer_, at_, newline - at_);
        at_ = newline + 1;
        break;
      }
      line.append(buffer_, at_);
      buffer_.clear();
      at_ = 0;
      if (line.size() > kLongestLine)
        throw Error(name_ + ": line " + std::to_string(number_ + 1) +
                    " is too long to be a sum line (more than 64 KiB)");
      buffer_.resize(64 * 1024);
      // Read returns the bytes it got, and the buffer shrinks to that; zero marks end of input.
      buffer_.resize(in_.Read(reinterpret_cast<uint8_t*>(buffer_.data()), buffer_.size()));
      if (buffer_.empty()) {
        if (line.empty())
          return false;
        break;
      }
    }
    ++number_;
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    return true;
  }

 private:
  files::InputFile& in_;
  const std::string& name_;
  std::string buffer_;
  size_t at_ = 0;
  // Lines returned so far; the error message numbers the offending line number_ + 1.
  size_t number_ = 0;
};

// The hashes whose digests have `digits` hexadecimal digits, by their short names.
std::vector<const HashEntry*> HashesOfLength(size_t digits) {
  std::vector<const HashEntry*> found;
  for (const HashEntry& entry : HashTable()) {
    if (static_cast<size_t>(entry.cls->hash_size) / 4 == digits)
      found.push_back(&entry);
  }
  return found;
}

// The hash of an untagged sum file whose hash was not named.
const HashClass& HashForDigits(const std::string& sums, size_t digits) {
  // 64 digits always choose SHA-256, even if other hashes share that length. Any other length
  // needs exactly one match, or an Error lists the "-a" choices or says none fits.
  const HashClass& fallback = HashByName("sha256");
  if (digits == static_cast<size_t>(fallback.hash_size) / 4)
    return fallback;
  const std::vector<const HashEntry*> found = HashesOfLength(digits);
  if (found.size() == 1)
    return *found.front()->cls;
  std::string names;
  for (const HashEntry* entry : found) {
    names += names.empty() ? "" : ", ";
    names += "-a ";
    for (const char c : entry->class_name)
      names += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  throw Error(sums + ": the sums have " + std::to_string(digits) + " hexadecimal digits" +
              (found.empty() ? ", which no hash here makes" : "; name the hash: " + names));
}

int CheckOne(const HashClass* named, const std::string& sums, const CheckOptions& options) {
  std::vector<SumEntry> entries;
  const HashClass* hash = named;
  size_t malformed = 0;
  {
    files::InputFile in = sums == "-" ? files::InputFile::StandardInput()
                                      : files::InputFile::Open(sums, files::Sharing::kReaders);
    LineReader lines(in, sums);
    std::string line;
    while (lines.Next(line)) {
      if (line.empty() || line[0] == '#')
        continue;
      std::optional<ParsedLine> parsed = ParseLine(line);
      // Only the first line that parses picks the hash. A line that fails to parse leaves it null,
      // and the short-circuit in fits then never dereferences it.
      if (parsed && hash == nullptr)
        hash =
            parsed->hash != nullptr ? parsed->hash : &HashForDigits(sums, parsed->entry.hex.size());
      // A tagged line for another hash, or digits of the wrong length, counts as malformed instead
      // of ending the check.
      const bool fits = parsed && (parsed->hash == nullptr || parsed->hash == hash) &&
                        parsed->entry.hex.size() == static_cast<size_t>(hash->hash_size) / 4;
      if (fits) {
        entries.push_back(std::move(parsed->entry));
      } else {
        ++malformed;
      }
    }
  }
  if (entries.empty()) {
    ReportError(sums + ": no properly formatted checksum lines found");
    return 1;
  }

  std::vector<std::string> names;
  std::vector<const SumEntry*> checked;
  // names and checked stay index-aligned; ignore_missing drops only names that do not exist.
  for (const SumEntry& entry : entries) {
    if (options.ignore_missing && DoesNotExist(entry.name))
      continue;
    names.push_back(entry.name);
    checked.push_back(&entry);
  }
  size_t unreadable = 0, mismatched = 0;
  const auto report_line = [&](const std::string& name, const char* verdict) {
    if (options.status)
      return;
    // A name holding a newline is printed escaped behind a leading backslash, as SumLine writes
    // it.
    if (name.find('\n') != std::string::npos) {
      std::cout << "\\" << Escape(name);
    } else {
      std::cout << name;
    }
    std::cout << ": " << verdict << "\n";
  };
  HashFiles(*hash, names, options.jobs, [&](const FileSum& file) {
    // file.name points into names, so its offset from names.data() is the entry's index in
    // checked.
    const SumEntry& entry = *checked[static_cast<size_t>(file.name - names.data())];
    if (!file.error.empty()) {
      ++unreadable;
      // Flushing first keeps the earlier verdicts on standard output ahead of the error.
      std::cout.flush();
      ReportError(file.error);
      report_line(entry.name, "FAILED open or read");
    } else if (file.sum != entry.hex) {
      ++mismatched;
      report_line(entry.name, "FAILED");
    } else if (!options.quiet) {
      report_line(entry.name, "OK");
    }
    // Returning false stops HashFiles once standard output has failed.
    return !StandardOutputFailed();
  });
  std::cout.flush();
  if (!options.status) {
    if (malformed != 0)
      ReportError("WARNING: " + Count(malformed, "line is", "lines are") + " improperly formatted");
    if (unreadable != 0) {
      ReportError("WARNING: " + Count(unreadable, "listed file", "listed files") +
                  " could not be read");
    }
    if (mismatched != 0) {
      ReportError("WARNING: " + Count(mismatched, "computed checksum", "computed checksums") +
                  " did NOT match");
    }
  }
  // Happens when ignore_missing skipped every entry; the status is 1 although nothing mismatched.
  if (names.empty()) {
    ReportError(sums + ": no file was verified");
    return 1;
  }
  // Malformed lines fail the check only with strict.
  const bool failed = unreadable != 0 || mismatched != 0 || (options.strict && malformed != 0);
  return failed ? 1 : 0;
}

}  // namespace

std::string SumLine(const HashClass& hash,
                    const std::string& sum,
                    const std::string& name,
                    SumStyle style) {
  std::string digits = sum;
  if (style.lower) {
    for (char& c : digits) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // For the name "a\nb" untagged, the line is "\\" + digits + "  a\\nb". The leading backslash is
  // the only sign that the name is escaped.
  const bool escaped = name.find_first_of("\\\n") != std::string::npos;
  const std::string shown = escaped ? Escape(name) : name;
  const std::string line =
      style.tag ? TagName(hash) + " (" + shown + ") = " + digits : digits + "  " + shown;
  return escaped ? "\\" + line : line;
}

int CheckSums(const HashClass* hash, const CheckOptions& options) {
  int status = 0;
  for (const std::string& sums : options.sums) {
    try {
      // A failing sum file does not stop the rest. The status is the largest one, so any failure
      // gives 1.
      status = std::max(status, CheckOne(hash, sums, options));
    } catch (const Error& e) {
      std::cout.flush();
      ReportError(e.what());
      status = 1;
    }
  }
  return status;
}

}  // namespace varkesh::cli
