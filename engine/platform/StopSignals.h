#pragma once
// SIGTERM, SIGINT and SIGHUP (the terminal closed) end the game cleanly: the handlers only raise a
// flag that the frame loops read, so the loop finishes its frame (and a drawing being saved), the
// trace and sound are closed and the exit code is 0.

namespace vt {

// Installs the handlers (again after a toolkit may have put its own) and clears the flag.
void installStopSignals();
bool stopSignalled();

} // namespace vt
