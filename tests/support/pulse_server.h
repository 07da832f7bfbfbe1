// A private PulseAudio server with one null sink, for the tests that play through one.
#pragma once
#include <sys/types.h>

#include <string>

// A private PulseAudio server (its own folder and socket, no other modules) with a
// null sink at its default settings, for as long as the object lives. Clients reach
// it with PULSE_SERVER=unix:<Socket>.
class NullSinkServer {
public:
    NullSinkServer();
    NullSinkServer(const NullSinkServer&) = delete;
    NullSinkServer& operator=(const NullSinkServer&) = delete;
    ~NullSinkServer();
    bool Running() const;
    std::string Socket;

private:
    pid_t Pid = -1;
};
