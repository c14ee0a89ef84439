// Placeholder until this file is written: every operation fails harmlessly.
#include "platform/kit.h"
#include "platform/internal.h"
#include "platform/backend.h"

int kit_play_movie(int, int) { return -1; }

namespace kit_internal {
bool is_movie_file(const std::string&) { return false; }
std::shared_ptr<Movie> open_movie(const std::string&, Picture&) { return nullptr; }
void movie_refresh(Picture&) {}
int movie_play(Picture&) { return -1; }
void movie_stop(Picture&) {}
}  // namespace kit_internal
