#pragma once

namespace brasslark::platform {

// Sets up the program's answer to an interrupt: Ctrl-C, a closed terminal or
// a request to end (SIGINT, SIGHUP, SIGTERM). From now on these reach no
// thread of the program but one of their own, which calls cleanUp and then
// ends the process as the signal would have, so that whoever started it sees
// it stopped by that signal (a shell shows status 128 + the signal's number).
// Every other thread carries on meanwhile; cleanUp keeps them from writing
// files. An interrupt that was ignored when the program started (as under
// nohup) stays ignored.
//
// Call it at the start of main, before any other thread exists: a thread
// inherits what the thread that starts it is shielded from, and a thread
// started earlier could take an interrupt and end the process without the
// cleanup.
void HandleInterruptsOnOwnThread(void (*cleanUp)());

// Ends the above once the program writes no more files, on the thread that
// set it up: the interrupts' thread is told to go (and is not waited for),
// and an interrupt that comes after it ends the process at once, as the
// signal does by default. One that came before is still cleaned up and still
// ends the process, so that no interrupt goes unanswered while the program is
// on its way out.
void StopHandlingInterrupts();

}  // namespace brasslark::platform
