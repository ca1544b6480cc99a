// The files zattool reads (the movie). Each is opened without blocking,
// since opening a FIFO for reading waits for a writer that may never come,
// and must be a regular file: a FIFO or a device could hold the tool for
// ever or feed it endless bytes.
#pragma once

#include <string>

// Finds name whatever its case (as the DOS file layer does) and opens it
// for reading; returns the descriptor, the path it was found as in
// hostPath. A ToolFailure when the name cannot be looked up or opened (the
// system's reason, or absentText when the system says there is no such file
// and absentText is given) or when it is not a regular file.
int OpenToolInput(const std::string& name, std::string& hostPath, const std::string& absentText = "");
