// Files written off the frame thread: a queue of writes and the worker threads that take them.
#include "host/file_writers.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>
#include "pc/dos_exit.h"

namespace {

std::mutex Lock;
std::condition_variable Changed;
std::deque<FileWrite> Waiting;
size_t MostWaiting = 1;
bool Stopping = false;
bool ExitRegistered = false;

// A process that ends without DosExit (a test) still lets its writers finish.
struct WorkerThreads {
    std::vector<std::thread> Threads;
    ~WorkerThreads() { FileWritersFinish(); }
};
WorkerThreads Workers;

void Work() {
    std::unique_lock<std::mutex> lock(Lock);
    for (;;) {
        Changed.wait(lock, [] { return Stopping || !Waiting.empty(); });
        if (Waiting.empty()) return;
        FileWrite write = std::move(Waiting.front());
        Waiting.pop_front();
        Changed.notify_all();
        lock.unlock();
        write();
        lock.lock();
    }
}

}  // namespace

void FileWritersStart(int workers, size_t mostWaiting) {
    FileWritersFinish();
    MostWaiting = mostWaiting > 0 ? mostWaiting : 1;
    Stopping = false;
    for (int i = 0; i < (workers > 0 ? workers : 1); ++i) Workers.Threads.emplace_back(Work);
    if (!ExitRegistered) AtDosExit(FileWritersFinish);
    ExitRegistered = true;
}

void FileWritersAdd(FileWrite write) {
    if (Workers.Threads.empty()) {
        write();
        return;
    }
    std::unique_lock<std::mutex> lock(Lock);
    Changed.wait(lock, [] { return Waiting.size() < MostWaiting; });
    Waiting.push_back(std::move(write));
    Changed.notify_all();
}

void FileWritersFinish() {
    {
        std::lock_guard<std::mutex> lock(Lock);
        Stopping = true;
    }
    Changed.notify_all();
    for (std::thread& worker : Workers.Threads) worker.join();
    Workers.Threads.clear();
}
