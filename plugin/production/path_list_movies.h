// The movie table of the path list: one record per expected production camera, measured from the
// camera's animation and sorted by camera name.
#pragma once

#include <cstddef>
#include <memory>

#include "plugin/production/movie_record.h"

namespace skelvane {

struct MovieTable {
  std::unique_ptr<MovieRecord[]> movies;
  int count = 0;
  MovieRecord* begin() const { return movies.get(); }
  MovieRecord* end() const { return movies.get() + count; }
};

// One record per set camera flag of every Rail and eight per Vista Point, in scene node list order, each
// with its camera node found by name. False after an error box.
bool BuildMovieTable(MovieTable& table);

// Refuses a record without camera, source or frames; takes the view directions at frames 0 and `frames`
// and the turn at the start; sorts by camera name, byte by byte. False after an error box.
bool MeasureMovies(MovieTable& table);

// The dot product of two directions.
float DotDirections(const float a[3], const float b[3]);

}  // namespace skelvane
