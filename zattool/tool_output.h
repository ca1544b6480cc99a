// The files zattool writes (a salvaged copy, a state file, a chart): each
// is written beside its place first and renamed over it, so that a failure
// leaves the file that was there, never half a file.
#pragma once

#include <functional>
#include <ostream>
#include <string>

// name: as given, for messages (and found whatever its case, as the DOS
// file layer finds names). write puts the whole content into the stream.
void WriteToolFile(const std::string& name, const std::function<void(std::ostream&)>& write);
