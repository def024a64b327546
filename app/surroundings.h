// What the viewer needs from its surroundings before its window opens.
//
//   keepStandardDescriptorsTaken();
//   ignoreUnreadEcho();
//   echoProgramText(line);
//   startSdl();               // instead of SDL_Init(SDL_INIT_EVERYTHING)
//
// None of them ends the run: a failing echo is said on standard error (and
// the caller may end with a status that says so), and a failing start shows,
// as before, in SDL_SetVideoMode.
#pragma once

#include <string_view>

// Nobody reading the echo must not end the run before the window opens:
// a write to a closed pipe fails quietly instead of raising SIGPIPE.
void ignoreUnreadEcho();

// The program text and one line end on standard output. A reader that went
// away is nobody's fault; any other failure is said once on standard error
// and gives false.
bool echoProgramText(std::string_view line);

// SDL_Init of every subsystem, with three changes from SDL's defaults:
// - no crash handler ("parachute"): a fatal signal ends the process with that
//   signal at once, instead of shutting SDL down from inside the handler,
//   which can hang in the X library;
// - unless SDL_VIDEODRIVER names one, only drivers that open a real picture
//   are tried, never those that draw text art into the terminal;
// - unless SDL_AUDIODRIVER names one, the silent audio driver: the viewer
//   plays no sound, so a missing sound card is not worth eight lines.
// Returns SDL_Init's result.
int startSdl();
