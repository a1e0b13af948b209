/*
 * Defines, with their starting values, the process-wide settings that the header declares for the
 * program outside the engine.
 */
#include "app_state.h"

bool AnimationOn = true;
bool UseTray = true;
std::int32_t DiscStyle = 0;

std::int32_t NetPort = 8173;
QString NetService;

bool CallPlaysLight = true;
bool CallBoard8 = true;

bool RouterPortMapping = false;
bool ShowLegalMoves = false;
bool ShowLastMove = false;
bool KeepGame = true;
