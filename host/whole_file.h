// Files the host writes, complete or not at all.
#pragma once
#include <cstdio>
#include <string>

// A file written under a temporary name beside its final one ("<name>.<pid>.part")
// and renamed to it once complete, so that a run ended at any moment, or a full disk,
// never leaves part of a file under the final name. The final name must hold a
// regular file or nothing: a FIFO, a device or a folder there is refused, so that
// opening never blocks and never writes into something that is not a file.
struct WholeFile {
    std::FILE* File = nullptr;  // open while it is being written
    std::string Path;           // the final name
    std::string TemporaryPath;
};

// Creates the temporary file. false and a one-line reason when it cannot be made.
bool WholeFileOpen(WholeFile* file, const std::string& path, std::string* error);
// Writes out, closes and renames to the final name; on any failure removes the
// temporary file and gives false and a one-line reason (the system's own words).
bool WholeFileFinish(WholeFile* file, std::string* error);
// Closes and removes the temporary file; the final name keeps what it had.
void WholeFileDiscard(WholeFile* file);
// The one-line reason for a failed write, from errno.
std::string WholeFileWriteError(const WholeFile& file);
