// varkesh selftest and varkesh algorithms: what the library holds, and whether it works.
#include <cstdio>
#include <iostream>
#include <string>

#include "cli/command.h"
#include "formats/action_hashes.h"
#include "varkesh/algorithms.h"

namespace varkesh::cli {

namespace {

// Runs every hash and cipher test even after a failure, and returns 1 if any failed.
int RunSelfTest() {
  bool all_passed = true;
  const auto report = [&](std::string_view name, bool passed) {
    std::cout << name << ": " << (passed ? "pass" : "FAIL") << "\n";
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
    // The "%.*s" precision prints the string_view fields by their length, as they need not end in
    // a null.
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
  // The action table holds indices into HashTable. The printed index is the position in the action
  // table, the index that hash -a takes.
  for (const int key_hash : HashingActionTable()) {
    print_hash(index++, HashTable()[static_cast<size_t>(key_hash)]);
  }
  std::printf("\nCiphers (-c):\n");
  std::printf("  %-5s %-10s %-10s %4s  %-6s %s\n", "index", "class", "algorithm", "id", "block",
              "max key bits");
  for (const CipherEntry& entry : CipherTable()) {
    // A block size of zero or less is shown as "stream".
    const std::string block =
        entry.cls->block_size > 0 ? std::to_string(entry.cls->block_size) : "stream";
    std::printf("  %-5d %-10.*s %-10.*s %4d  %-6s %d\n", entry.index,
                static_cast<int>(entry.class_name.size()), entry.class_name.data(),
                static_cast<int>(entry.cls->algorithm.size()), entry.cls->algorithm.data(),
                entry.cls->id, block.c_str(), entry.cls->max_key_size);
  }
  return 0;
}

// Prints a pass/fail line per algorithm; the exit status reports whether all passed.
class SelfTest final : public Command {
 public:
  CLI::App* Declare(CLI::App& app) override {
    return app.add_subcommand("selftest", "Run the known-answer test of every hash and cipher");
  }

  int Run() override { return RunSelfTest(); }
};

// Prints three tables: key hashes, the hashing actions' hashes, and ciphers.
class Algorithms final : public Command {
 public:
  CLI::App* Declare(CLI::App& app) override {
    return app.add_subcommand("algorithms",
                              "List the hashes and ciphers with their indices and sizes");
  }

  int Run() override { return RunAlgorithms(); }
};

}  // namespace

std::unique_ptr<Command> SelfTestCommand() { return std::make_unique<SelfTest>(); }

std::unique_ptr<Command> AlgorithmsCommand() { return std::make_unique<Algorithms>(); }

}  // namespace varkesh::cli
