// One command of the varkesh tool: it declares its subcommand with its options and help on the
// parser, and runs when it is the one chosen, returning the process exit status. Messages for
// the user go to standard error as "varkesh: <message>".
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <vector>

namespace varkesh::cli {

class Command {
 public:
  virtual ~Command() = default;

  // Adds the subcommand to `app`, and returns it.
  virtual CLI::App* Declare(CLI::App& app) = 0;
  virtual int Run() = 0;
};

std::unique_ptr<Command> HashCommand();
std::unique_ptr<Command> CipherCommand(bool encrypt);
std::unique_ptr<Command> GuessCommand();
std::unique_ptr<Command> SelfTestCommand();
std::unique_ptr<Command> AlgorithmsCommand();

}  // namespace varkesh::cli
