// The temporary files of the OutputFiles still open, in a table a signal
// handler can read at any moment (plain storage), so that an interrupted
// program leaves none behind.
#pragma once

#include <string>

namespace output {

// The slot of `path` in the table, or -1 when the table is full or the path
// too long (the file is then only removed by its OutputFile).
int RegisterTemporary(const std::string& path);
void ForgetTemporary(int slot);

// Removes every temporary file of an OutputFile still open; safe in a signal
// handler.
void RemoveTemporaryFiles();

// Every signal that ends the process by its default action (SIGINT,
// SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1, SIGXFSZ, the real-time ones,
// ...) removes every temporary file of an OutputFile still open, then ends
// the process by the same signal as before. A signal found ignored stays so.
void RemoveTemporaryFilesOnSignals();

// A last word of the program's for those signals, called before the files
// are removed (a line on the terminal blanked, say): it must be safe in a
// signal handler.
void CallOnEndingSignals(void (*action)());

}  // namespace output
