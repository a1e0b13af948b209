#pragma once

// kantari-bench sheets: how long a frame sheet takes to get ready.
int RunSheets(int argc, char** argv);
// kantari-bench resources DIR: every embedded resource, unpacked as the program does, into DIR.
int RunResources(int argc, char** argv);
