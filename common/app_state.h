// Process-wide settings of the program that the engine does not need:
// sound, animation, tray, disc style, and the network settings and the
// call dialog's remembered choices.
#pragma once

#include <QString>
#include <cstdint>

#include "sound_effects.h"  // SoundOn

extern bool AnimationOn;
extern bool UseTray;
// 0 flaming discs, 1 classic discs, 2 ancient discs.
extern std::int32_t DiscStyle;

// Network settings, given to the socket components.
extern std::int32_t NetPort;     // default 8173
extern QString NetService;       // when not empty, decides the port instead of NetPort

// The call dialog's choices: the caller plays light; the 8x8 board.
extern bool CallPlaysLight;
extern bool CallBoard8;

// Asking the home router to forward the listening port ("upnp" in
// "extras"); off unless the user switches it on.
extern bool RouterPortMapping;
// Comforts beyond the original game, in the [extras] section of the settings
// file: marking the cells where the player to move may play, marking the
// last move, and keeping an unfinished game across a restart.
extern bool ShowLegalMoves;  // default off
extern bool ShowLastMove;    // default off
extern bool KeepGame;        // default on
