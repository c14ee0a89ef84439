// startup.h: the program's outer life: settings, the kit's start, fonts, loading, title, game, end.
#pragma once

#include <cstdint>

// The build's fixed values, defined by each program's main (and by the replay harness).
extern int32_t build_fullscreen_f;
extern int32_t build_test_mode;

// Sets the screen size and the kit's settings and starts the kit; exit(3) when it cannot start.
void dx_setup();

// Everything before the title: the settings from the build, the kit's start, the fonts, the cursor,
// the first mouse reading and the assets. Ends the process on the failures of those steps.
void start_up();

// The process entry. Never returns: ends with exit 0 after ESC, or with the codes of the failures.
int WinMain();
