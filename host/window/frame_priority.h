// The frame thread's priority: raised where the system lets a user, so it wakes in time for its retrace.
#pragma once

// Asks for round-robin real-time scheduling at the lowest real-time priority for
// the calling (frame) thread, as audio programs do, guarded as RealtimeKit guards
// it: a thread that runs 200 ms without a blocking call is put back to normal
// scheduling. Threads it starts later (the timer's, the audio device's) share it:
// one that holds the machine must not keep the frame thread waiting. Refused (no
// privilege, no real-time limit), it asks for a raised nice level instead;
// refused again, it goes on as it was.
void RaiseFramePriority();

// Once a frame: a frame thread that spent more than half of the last second
// running (a program that no longer waits for the retrace, left Shift held) goes
// back to normal scheduling for the rest of the run, so it never takes a core from
// the rest of the machine.
void FramePriorityCheck();
