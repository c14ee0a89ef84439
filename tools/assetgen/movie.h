// movie.h: the performance movies, Ogg Theora pictures with a Vorbis sound track.
#pragma once

namespace ag {

// Writes data/movie/win_big.ogv (640x480) and data/movie/st_start.ogv (320x240).
void make_movies();

}  // namespace ag
