// Files written off the frame thread: by one worker in the order given, or by several.
#pragma once
#include <cstddef>
#include <functional>

// Work that writes a file and reports its own failure (HostFailure, a line of its own).
using FileWrite = std::function<void()>;

// Starts `workers` threads (at least 1; with one, writes happen in the order given);
// at most `mostWaiting` writes wait at once, more make FileWritersAdd wait. The
// writers finish their work at DosExit.
void FileWritersStart(int workers, size_t mostWaiting);
// Hands a write over (done at once when no writers run).
void FileWritersAdd(FileWrite write);
// Waits until every write handed over is done, and stops the writers.
void FileWritersFinish();
