// varkesh: reads and writes the plug-in's formats from the command line. Each command is a unit
// of its own (cli/*_command.cpp); this file only puts them on the parser and runs the chosen one.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/options.h"
#include "cli/process.h"
#include "cmdline/usage.h"
#include "varkesh/version.h"

int main(int argc, char** argv) {
  using namespace varkesh::cli;
  std::vector<std::string> arguments = PrepareProcess(argc, argv);
  std::vector<char*> argument_pointers;
  for (std::string& argument : arguments) argument_pointers.push_back(argument.data());

  CLI::App app{"Encrypt, decrypt and hash texts and files in the Varkesh formats.", "varkesh"};
  TidyHelp(app);
  app.set_version_flag("--version", std::string("varkesh ") + varkesh::Version());
  app.require_subcommand(1);

  std::vector<std::unique_ptr<Command>> commands;
  commands.push_back(HashCommand());
  commands.push_back(CipherCommand(true));
  commands.push_back(CipherCommand(false));
  commands.push_back(GuessCommand());
  commands.push_back(SelfTestCommand());
  commands.push_back(AlgorithmsCommand());
  std::vector<CLI::App*> subcommands;
  for (const std::unique_ptr<Command>& command : commands)
    subcommands.push_back(command->Declare(app));

  // The help and the version are output like any other: a failure to write them is an error.
  errno = 0;
  if (const std::optional<int> status =
          ParseArguments(app, static_cast<int>(argument_pointers.size()), argument_pointers.data()))
    return FinishStandardOutput(*status);

  int status = 0;
  std::string running;
  try {
    for (size_t i = 0; i < commands.size(); ++i) {
      if (subcommands[i]->parsed()) {
        running = subcommands[i]->get_name();
        status = commands[i]->Run();
      }
    }
  } catch (const UsageError& e) {
    status = ReportUsageError("varkesh", e.what(), running);
  } catch (const std::exception& e) {
    ReportError(e.what());
    status = 1;
  }
  return FinishStandardOutput(status);
}
