/*
 * Turns option strings into hash, cipher and code-page objects, converts UTF-8 texts into a code
 * page, and runs the hash, self-test and algorithms commands. The hash, key-hash and cipher
 * lookups go through AsUsage, so a bad name or index is reported as a usage error. RunHash takes
 * one of three paths: a text given on the command line or standard input, a check file, or files
 * hashed on `jobs` threads, with each result handed back through a callback.
 */
#include "cli/commands.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

#include "cli/hash_check.h"
#include "cli/hash_files.h"
#include "cli/process.h"
#include "formats/action_hashes.h"
#include "varkesh/algorithms.h"
#include "varkesh/formats.h"

namespace varkesh::cli {

void ReportError(const std::string& message) { std::cerr << "varkesh: " << message << "\n"; }

const text::CodePage& CodePageOption(const std::string& name) {
  const text::CodePage* page = text::FindCodePage(name);
  if (page == nullptr) {
    std::string known;
    // For an unknown name, the message lists every known page, each after a space, as in "(known:
    // a b)".
    for (const text::CodePage& p : text::CodePages()) known.append(" ").append(p.Name());
    throw UsageError("Unknown code page: " + name + " (known:" + known + ")");
  }
  return *page;
}

namespace {

// The lookup's error as a mistake in the call.
template <typename Lookup>
auto& AsUsage(const Lookup& lookup) {
  // A UsageError passes through unchanged; any other Error becomes a UsageError with the same
  // message.
  try {
    return lookup();
  } catch (const UsageError&) {
    throw;
  } catch (const Error& e) {
    throw UsageError(e.what());
  }
}

bool IsNumber(const std::string& text) {
  // Fewer than 10 digits keeps std::stoi within int: at most 999999999, below 2147483647.
  return !text.empty() && text.size() < 10 &&
         text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

const HashClass& HashOption(const std::string& name_or_index) {
  return AsUsage([&]() -> const HashClass& {
    // A number indexes the hashing actions' table, not HashTable as in KeyHashOption, so the same
    // number can name different hashes for -a and -k.
    return IsNumber(name_or_index) ? HashingActionHash(std::stoi(name_or_index))
                                   : HashByName(name_or_index);
  });
}

const HashClass& KeyHashOption(const std::string& name_or_index) {
  return AsUsage([&]() -> const HashClass& {
    return IsNumber(name_or_index) ? HashAt(std::stoi(name_or_index)) : HashByName(name_or_index);
  });
}

const CipherClass& CipherOption(const std::string& name_or_index) {
  return AsUsage([&]() -> const CipherClass& {
    return IsNumber(name_or_index) ? CipherAt(std::stoi(name_or_index))
                                   : CipherByName(name_or_index);
  });
}

std::string InCodePage(const text::CodePage& page, std::string_view utf8, std::string_view what) {
  try {
    return page.FromUtf8(utf8);
  } catch (const text::CodePageError& e) {
    // Valid UTF-8 means the page lacks a character; otherwise the bytes are not UTF-8 at all, and
    // the utf-8 page keeps them as they are.
    const char* advice = text::IsValidUtf8(utf8)
                             ? "; --code-page chooses another code page"
                             : "; --code-page utf-8 takes the bytes as they are";
    throw Error(std::string(what) + ": " + e.what() + advice);
  }
}

int RunHash(const HashOptions& options) {
  const HashClass& hash = HashOption(options.algorithm);
  if (options.has_text) {
    const text::CodePage& page = CodePageOption(options.code_page);
    const std::string text = options.text == "-" ? ReadStandardInput().value() : options.text;
    std::cout << HashSum(hash, InCodePage(page, text, "The text")) << "\n";
    return 0;
  }
  // CheckSums' status is returned as it is.
  if (options.has_check) {
    return CheckSums(hash, {options.check, options.jobs, options.quiet, options.status,
                            options.ignore_missing, options.strict});
  }
  int status = 0;
  // With no files named, standard input ("-") is hashed.
  const std::vector<std::string> files =
      options.files.empty() ? std::vector<std::string>{"-"} : ExpandWildcards(options.files);
  HashFiles(hash, files, options.jobs, [&](const FileSum& file) {
    if (!file.error.empty()) {
      // Flushing first keeps the sum lines already printed ahead of the error when both streams
      // share a terminal.
      std::cout.flush();
      ReportError(file.error);
      status = 1;
      // A file that fails sets status 1 and returns true, while a failed standard output returns
      // false.
      return true;
    }
    std::cout << SumLine(file.sum, *file.name) << "\n";
    return !StandardOutputFailed();
  });
  return status;
}

int RunSelfTest() {
  bool all_passed = true;
  const auto report = [&](std::string_view name, bool passed) {
    std::cout << name << ": " << (passed ? "pass" : "FAIL") << "\n";
    // Every test runs even after a failure; any FAIL makes the status 1.
    all_passed = all_passed && passed;
  };
  for (const HashEntry& entry : HashTable()) {
    report(entry.cls->algorithm, entry.cls->known_answer_test());
  }
  for (const CipherEntry& entry : CipherTable()) {
    report(entry.cls->algorithm, entry.cls->known_answer_test());
  }
  return all_passed ? 0 : 1;
}

int RunAlgorithms() {
  const auto print_hash = [](int index, const HashEntry& entry) {
    std::printf("  %-5d %-10.*s %-26.*s %4d  %d\n", index,
                static_cast<int>(entry.class_name.size()), entry.class_name.data(),
                static_cast<int>(entry.cls->algorithm.size()), entry.cls->algorithm.data(),
                entry.cls->id, entry.cls->hash_size);
  };
  std::printf("Key hashes (-k; by name also hash -a):\n");
  std::printf("  %-5s %-10s %-26s %4s  %s\n", "index", "class", "algorithm", "id", "bits");
  for (const HashEntry& entry : HashTable()) print_hash(entry.index, entry);
  std::printf("\nHashes of the hashing actions (hash -a by index):\n");
  std::printf("  %-5s %-10s %-26s %4s  %s\n", "index", "class", "algorithm", "id", "bits");
  int index = 0;
  // The table holds indices into HashTable; a row's index is its position in the hashing-action
  // table.
  for (const int key_hash : HashingActionTable()) {
    print_hash(index++, HashTable()[static_cast<size_t>(key_hash)]);
  }
  std::printf("\nCiphers (-c):\n");
  std::printf("  %-5s %-10s %-10s %4s  %-6s %s\n", "index", "class", "algorithm", "id", "block",
              "max key bits");
  for (const CipherEntry& entry : CipherTable()) {
    // A block size of 0 is shown as "stream".
    const std::string block =
        entry.cls->block_size > 0 ? std::to_string(entry.cls->block_size) : "stream";
    std::printf("  %-5d %-10.*s %-10.*s %4d  %-6s %d\n", entry.index,
                static_cast<int>(entry.class_name.size()), entry.class_name.data(),
                static_cast<int>(entry.cls->algorithm.size()), entry.cls->algorithm.data(),
                entry.cls->id, block.c_str(), entry.cls->max_key_size);
  }
  return 0;
}

}  // namespace varkesh::cli
