// The PC's sound cards and where their sound goes, from the host settings.
#pragma once
#include <string>

// installedCards (RETRACE_CARDS): nullptr or empty for all four; "none"; or a comma
// list of gus, pas, wss, sb. wavPath (RETRACE_WAV): nullptr or empty for none, else
// the file every played frame goes to. headless: virtual time, no host audio device.
// Puts the cards on their ports and opens the WAV file. false and a one-line reason
// naming the variable when a value is bad; nothing is changed then.
bool SoundCardsConfigure(const char* installedCards, const char* wavPath, bool headless, std::string* error);

// Closes the host's audio and completes the WAV file; DosExit runs it too.
void SoundCardsShutdown();
