// The path list PathList.TXT: the branch graph of the movies for the player and the work list of the batch
// rendering, one line per movie with its links and branches, written with every movie's camera path files.
#pragma once

#include "plugin/common/text_file.h"
#include "plugin/production/path_list_movies.h"

namespace skelvane {

constexpr char kPathListName[] = "PathList.TXT";

// The rendering panel's path list command: the scene check, the confirmation dialog, the project folder,
// then the whole list. The list is written beside PathList.TXT and put in its place only when complete,
// so a failure leaves an earlier list as it was. True when the whole file was written.
bool WritePathList();

// The lines of the rail, approach and vista sections for a measured and sorted table, each movie's camera
// path files written right after its frame count. Stops at the first failing line, after its error box.
bool WriteMovieSections(TextStream stream, MovieTable& table, const char* camFolder, const char* c18Folder);

}  // namespace skelvane
