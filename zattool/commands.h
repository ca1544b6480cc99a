// zattool's commands: each adds itself to the tool's command line.
#pragma once

#include <CLI/CLI.hpp>

void AddFrameCommand(CLI::App& app);
void AddExportCommand(CLI::App& app);
