// The settings record and the path buffers: zero at process start.
#include "common/settings.h"

game_settings_t game_settings;
file_buffers_t file_buffers;
