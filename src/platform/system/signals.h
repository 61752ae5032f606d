// SIGINT and SIGTERM, as a request that the program can honour when it is safe to.
#pragma once

void CatchTerminationSignals();

// Stays true once one has come, until the signals are caught again. It costs no more than reading a variable.
bool TerminationRequested();
