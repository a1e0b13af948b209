// kantari-bench: command-line checks and measurements of the program's parts.
#include <cstdio>
#include <cstring>

#include "engine_commands.h"
#include "resource_commands.h"

namespace {

// name is matched against the first argument, run gets the remaining arguments, and usage is shown
// by Usage.
struct Command {
  const char* name;
  int (*run)(int argc, char** argv);
  const char* usage;
};

const Command Commands[] = {
    {"perft", RunPerft, "perft SIZE DEPTH"},
    {"search", RunSearch, "search SIZE LEVEL FILE [--engine literal|fast|both]"},
    {"selfplay", RunSelfPlay, "selfplay SIZE COUNT SEED"},
    {"sheets", RunSheets, "sheets"},
    {"resources", RunResources, "resources DIR"},
};

// Lists every command and returns 2, the code the commands use for usage errors.
int Usage() {
  std::fprintf(stderr, "usage: kantari-bench COMMAND ...\n");
  for (const Command& c : Commands) std::fprintf(stderr, "  kantari-bench %s\n", c.usage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  for (const Command& c : Commands)
    if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
  return Usage();
}
