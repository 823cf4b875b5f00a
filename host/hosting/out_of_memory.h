// An allocation that fails in a command is the system's error box and exit status 1, never an abort.
#pragma once

namespace host::app {

// The error box that says the command ran out of memory, through the operator of the moment.
void ShowOutOfMemoryBox();

// From now on a reserve of memory is kept that the first failing allocation frees, so that the box can
// still be shown; and an exception that would end the program as a bad_alloc (one thrown where nothing
// catches it: a worker thread, a function that may not throw) shows the box, removes the files being
// written and ends the program with status 1.
void ReportOutOfMemoryAsError();

}  // namespace host::app
