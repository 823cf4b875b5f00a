// The movie lines of the path list: the links at a movie's two ends and the branches the viewer can take
// when it ends. All searches run over the sorted table, so "the first" means the first by camera name.
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "host/sdk/interface.h"
#include "plugin/common/load_text.h"
#include "plugin/common/message.h"
#include "plugin/production/camera_path_files.h"
#include "plugin/production/path_list.h"
#include "plugin/resources/text_ids.h"

namespace skelvane {

namespace {

// A rail line has room for three branches, left, forward and right, so WriteRailLine refuses a
// movie with a fourth exit.
constexpr int kMaxExits = 3;

// "%03d%c%03d" from two exit numbers, the letter v between.
struct VistaId {
  // Zero-filled at first, which is how WriteVistaLine can tell through Empty() that its search
  // found no branch.
  char text[kMovieIdentifierSize] = {};
  bool Empty() const { return text[0] == '\0'; }
};

// Each number is cut to three digits, so 12 and 34 give "012v034". The cast comes before the
// remainder: a negative number wraps to a large unsigned one, and no minus sign can widen the
// column.
VistaId MakeVistaId(int32_t from, int32_t to) {
  VistaId id;
  std::snprintf(id.text, sizeof id.text, "%03uv%03u", static_cast<unsigned>(from) % 1000u,
                static_cast<unsigned>(to) % 1000u);
  return id;
}

// The sign bit decides, but zero counts as not negative whatever its sign.
bool NotNegative(float value) { return !std::signbit(value) || value == 0.0f; }

bool IsRailOrApproach(const MovieRecord& movie) { return movie.kind == kRailMovie || movie.kind == kApproachMovie; }

// A movie that meets another at a gate: its table index, and '+' if it touches the gate with its
// start or '-' if it does so with its end.
struct Link {
  int index;
  char sign;
};

// One writer must serve all the sections: line numbers run on from one to the next, and vista
// lines read links that the earlier lines stored in the table. The gate index holds table
// positions, so the table must not be reordered, nor its gate numbers changed, while the writer is
// in use.
class SectionWriter {
 public:
  SectionWriter(TextStream stream, MovieTable& table, const char* camFolder, const char* c18Folder)
      : stream_(stream), table_(table), camFolder_(camFolder), c18Folder_(c18Folder) {
    for (int x = 0; x < table_.count; ++x) {
      const MovieRecord& movie = Movie(x);
      if (!IsRailOrApproach(movie)) continue;
      railsAt_[movie.startNumber].push_back(x);
      // A movie that starts and ends at the same gate is entered once, so that no search meets it
      // twice.
      if (movie.endNumber != movie.startNumber) railsAt_[movie.endNumber].push_back(x);
    }
  }

  bool WriteSection(int32_t kind) {
    for (int m = 0; m < table_.count; ++m) {
      if (table_.movies[m].kind != kind) continue;
      // The first line that fails ends the section; the text already sent to the stream stays
      // there.
      if (!WriteLine(m)) return false;
    }
    return true;
  }

 private:
  MovieRecord& Movie(int index) { return table_.movies[index]; }

  // The rail and approach movies that begin or end at a gate, in table order: every search for a link,
  // an exit or an entry looks at a gate, and a whole table for each line would grow with its square.
  const std::vector<int>& RailsAt(int32_t gate) const {
    // A gate without movies yields this shared empty list, so callers can loop over the result
    // without a test. It is static because the function returns a reference.
    static const std::vector<int> none;
    auto at = railsAt_.find(gate);
    return at == railsAt_.end() ? none : at->second;
  }

  // Identifiers live in a small ring so that a line's few identifiers can be used together.
  const char* Id(int index) {
    // The returned pointer stays good for the next seven calls; the eighth reuses its slot. Text
    // that must last longer has to be copied.
    char* id = ids_[next_++ % kIdRing];
    FormatMovieIdentifier(Movie(index), id);
    return id;
  }

  void Error(int textId, const char* value) {
    HostInterface* host = GetCOREInterface();
    ShowMessage(host ? host->GetMainWindow() : nullptr, kMessageError, LoadText(textId), value);
  }

  void VistaError(const MovieRecord& movie) {
    HostInterface* host = GetCOREInterface();
    ShowMessage(host ? host->GetMainWindow() : nullptr, kMessageError, LoadText(kTextEntranceExitMissing),
                movie.startNumber, movie.endNumber);
  }

  bool WriteLine(int m) {
    MovieRecord& movie = Movie(m);
    WriteText(stream_, "%4d", ++lineNumber_);
    WriteText(stream_, " %s", Id(m));
    WriteText(stream_, " %5d", movie.frames);
    // The camera path files are written before the links are searched, so they can exist for a
    // movie whose line then fails.
    if (!WriteCameraPathFiles(movie, camFolder_, c18Folder_)) return false;
    bool written = false;
    switch (movie.kind) {
      case kRailMovie:
        written = WriteRailLine(m);
        break;
      case kApproachMovie:
        written = WriteApproachLine(m);
        break;
      default:
        written = WriteVistaLine(m);
        break;
    }
    if (written) WriteText(stream_, "\n");
    return written;
  }

  // Of the movies that begin where M begins, looking the same way, the one that goes on to the highest
  // number; or of those that end there, the one that came from the highest number.
  Link StartLink(int m) {
    const MovieRecord& movie = Movie(m);
    Link link{m, '+'};
    // The movie itself is the starting candidate, so another one wins only with a strictly higher
    // number. For a movie from 10 to 20, one from 10 to 35 takes over with '+' and raises the mark
    // to 35; one from 30 to 10 then loses, as 30 is not above 35. On a tie the earlier table entry
    // stays.
    int32_t best = movie.endNumber;
    for (int x : RailsAt(movie.startNumber)) {
      const MovieRecord& other = Movie(x);
      if (x == m || !IsRailOrApproach(other)) continue;
      if (other.startNumber == movie.startNumber) {
        // For directions of unit length, a product above 0.5 means less than 60 degrees apart.
        if (DotDirections(other.startDirection, movie.startDirection) > 0.5f && other.endNumber > best) {
          link = {x, '+'};
          best = other.endNumber;
        }
      } else if (other.endNumber == movie.startNumber) {
        if (DotDirections(other.endDirection, movie.startDirection) > 0.5f && other.startNumber > best) {
          link = {x, '-'};
          best = other.startNumber;
        }
      }
    }
    return link;
  }

  // The mirror of StartLink at M's end.
  Link EndLink(int m) {
    const MovieRecord& movie = Movie(m);
    // The default sign is '-', because the movie touches this gate with its own end.
    Link link{m, '-'};
    int32_t best = movie.startNumber;
    for (int x : RailsAt(movie.endNumber)) {
      const MovieRecord& other = Movie(x);
      if (x == m || !IsRailOrApproach(other)) continue;
      if (other.endNumber == movie.endNumber) {
        if (DotDirections(other.endDirection, movie.endDirection) > 0.5f && other.startNumber > best) {
          link = {x, '-'};
          best = other.startNumber;
        }
      } else if (other.startNumber == movie.endNumber) {
        if (DotDirections(other.startDirection, movie.endDirection) > 0.5f && other.endNumber > best) {
          link = {x, '+'};
          best = other.endNumber;
        }
      }
    }
    return link;
  }

  // " +<id>", or " +*      " when the movie links to itself.
  void WriteLink(int m, Link link) {
    if (link.index == m) {
      // The star and six spaces fill seven columns, the width of a three-digit, letter,
      // three-digit identifier, so the columns after it stay aligned.
      WriteText(stream_, " %c*      ", link.sign);
    } else {
      WriteText(stream_, " %c%s", link.sign, Id(link.index));
    }
  }

  void WriteStartLink(int m) {
    const Link link = StartLink(m);
    // Kept in the table as well as printed: WriteVistaLine later prints the start link of its
    // entry movies from here.
    Movie(m).startLink = link.index;
    Movie(m).startLinkSign = link.sign;
    WriteLink(m, link);
  }

  Link SetEndLink(int m) {
    const Link link = EndLink(m);
    Movie(m).endLink = link.index;
    Movie(m).endLinkSign = link.sign;
    return link;
  }

  bool WriteRailLine(int m) {
    const MovieRecord& movie = Movie(m);
    WriteStartLink(m);
    const Link endLink = SetEndLink(m);
    int exits[kMaxExits];
    int exitCount = 0;
    for (int x : RailsAt(movie.endNumber)) {
      const MovieRecord& other = Movie(x);
      if (x == m || !IsRailOrApproach(other) || other.startNumber != movie.endNumber) continue;
      // Exits up to 90 degrees off the end direction count. Written as a negated >=, the test also
      // drops a product that is not a number.
      if (!(DotDirections(other.startDirection, movie.endDirection) >= 0.0f)) continue;
      // Tested before the store, so the array is never overrun.
      if (exitCount == kMaxExits) {
        Error(kTextCameraHasMoreThanThreeExits, movie.cameraName);
        return false;
      }
      exits[exitCount++] = x;
    }
    // Without exits the link column reads "Exit", while the end link found above remains stored in
    // the table.
    if (exitCount == 0) {
      WriteText(stream_, " %c%-7s N", '+', "Exit");
    } else {
      WriteText(stream_, " %c%-7s N", endLink.sign, endLink.index == m ? "*" : Id(endLink.index));
    }
    WriteBranches(exits, exitCount);
    return true;
  }

  // Writes the left, forward and right branches, then how many choices there are, then a
  // percentage and a target for each choice. The three branch columns are filled even when fewer
  // exits exist, by repeating one.
  void WriteBranches(const int* exits, int count) {
    if (count == 0) {
      WriteText(stream_, " %-7s %-7s %-7s 1 100 %7s", "Exit", "Exit", "Exit", "Exit");
      return;
    }
    if (count == 1) {
      const char* id = Id(exits[0]);
      WriteText(stream_, " %s %s %s 1 100 %s", id, id, id, id);
      return;
    }
    const float t0 = Movie(exits[0]).turn, t1 = Movie(exits[1]).turn;
    if (count == 2) {
      // The smaller turn is the left branch, and the turn nearer to zero also serves as forward.
      // Turns of -0.5 and 0.2 make the first exit left and the second both right and forward.
      const int left = t0 < t1 ? exits[0] : exits[1];
      const int right = left == exits[0] ? exits[1] : exits[0];
      const int forward = std::fabs(t0) < std::fabs(t1) ? exits[0] : exits[1];
      const char *l = Id(left), *f = Id(forward), *r = Id(right);
      WriteText(stream_, " %s %s %s 2  50 %s 50 %s", l, f, r, l, r);
      return;
    }
    const float t2 = Movie(exits[2]).turn;
    // With turns 0.1, -0.4 and 0.6, leftmost is 1, rightmost is 2 and forward is the remaining
    // index, 3 - 1 - 2 = 0. Three equal turns keep table order.
    int leftmost = (t0 <= t1 && t0 <= t2) ? 0 : (t1 <= t2 ? 1 : 2);
    int rightmost = (t0 > t1 && t0 > t2) ? 0 : (t1 > t2 ? 1 : 2);
    // Ordinary numbers cannot make both indexes equal; a turn that is not a number can. Table
    // order is then used, as the subtraction below needs two different indexes.
    if (leftmost == rightmost) leftmost = 0, rightmost = 2;
    const int forward = 3 - leftmost - rightmost;
    const char *l = Id(exits[leftmost]), *f = Id(exits[forward]), *r = Id(exits[rightmost]);
    WriteText(stream_, " %s %s %s 3  33 %s 34 %s 33 %s", l, f, r, l, f, r);
  }

  bool WriteApproachLine(int m) {
    const MovieRecord& movie = Movie(m);
    WriteStartLink(m);
    WriteLink(m, SetEndLink(m));
    WriteText(stream_, " N");
    // The forward branch is the first rail movie, not an approach, that leaves this movie's end
    // gate without turning back by more than 90 degrees.
    int forward = -1;
    for (int x : RailsAt(movie.endNumber)) {
      const MovieRecord& other = Movie(x);
      if (x != m && other.kind == kRailMovie && other.startNumber == movie.endNumber &&
          DotDirections(other.startDirection, movie.endDirection) >= 0.0f) {
        forward = x;
        break;
      }
    }
    if (forward < 0) {
      Error(kTextForwardBranchNotFound, movie.cameraName);
      return false;
    }
    // The gate where the forward rail ends selects the side branches: a vista qualifies if that
    // gate is its exitA and one of its own ends is this movie's end gate.
    const int32_t exitGate = Movie(forward).endNumber;
    int left = -1, right = -1;
    // Vistas are not in the gate index, so the whole table is scanned. There is no break: a later
    // match on the same side replaces an earlier one.
    for (int k = 0; k < table_.count; ++k) {
      const MovieRecord& vista = Movie(k);
      if (vista.kind != kVistaMovie || vista.exitA != exitGate) continue;
      if (movie.endNumber != vista.startNumber && movie.endNumber != vista.endNumber) continue;
      (NotNegative(vista.turn) ? right : left) = k;
    }
    if (left < 0) {
      Error(kTextLeftBranchNotFound, movie.cameraName);
      return false;
    }
    if (right < 0) {
      Error(kTextRightBranchNotFound, movie.cameraName);
      return false;
    }
    WriteText(stream_, " %s %s %s 1 0", Id(left), Id(forward), Id(right));
    return true;
  }

  // The first rail or approach movie that comes from a vista gate to the exit.
  int Entry(int32_t exit) {
    for (int x : RailsAt(exit)) {
      const MovieRecord& other = Movie(x);
      // The list for a gate also holds movies that begin there, so the end number has to be tested
      // too.
      if (IsRailOrApproach(other) && other.startNumber >= 900 && other.endNumber == exit) return x;
    }
    return -1;
  }

  bool WriteVistaLine(int v) {
    const MovieRecord& movie = Movie(v);
    const int32_t a = movie.exitA, b = movie.exitB;
    const int entryA = Entry(a);
    if (entryA < 0) {
      VistaError(movie);
      return false;
    }
    // Reads the link stored by WriteStartLink, so the entry movie's own line must have been
    // written before.
    WriteText(stream_, " %c%s", Movie(entryA).startLinkSign, Id(Movie(entryA).startLink));
    const int entryB = Entry(b);
    if (entryB < 0) {
      VistaError(movie);
      return false;
    }
    WriteText(stream_, " %c%s", Movie(entryB).startLinkSign, Id(Movie(entryB).startLink));
    WriteText(stream_, " V");

    // The movie's own turn fixes one side, and the other comes from a vista that shares exit b.
    // With a = 12, b = 34 and a right turn, left is "034v012"; another vista with exits 34 and 56
    // and a positive turn makes right "034v056".
    const bool turnsRight = NotNegative(movie.turn);
    VistaId left, right;
    (turnsRight ? left : right) = MakeVistaId(b, a);
    // Either exit of the other vista may be b, and the identifier is always built with b first.
    // When b is its second exit, the turn's sign is tested the other way round, and a vista with
    // the same pair a and b is passed over.
    for (int k = 0; k < table_.count; ++k) {
      const MovieRecord& other = Movie(k);
      if (k == v || other.kind != kVistaMovie) continue;
      const int32_t ka = other.exitA, kb = other.exitB;
      if (turnsRight) {
        if (ka == b && other.turn > 0) {
          right = MakeVistaId(ka, kb);
        } else if (kb == b && ka != a && other.turn < 0) {
          right = MakeVistaId(kb, ka);
        }
      } else {
        if (ka == b && other.turn < 0) {
          left = MakeVistaId(ka, kb);
        } else if (kb == b && ka != a && other.turn > 0) {
          left = MakeVistaId(kb, ka);
        }
      }
    }
    if (left.Empty() || right.Empty()) {
      VistaError(movie);
      return false;
    }
    WriteText(stream_, " %s %s %s", left.text, Id(entryB), right.text);
    // In the example above the three choices are "034v012", "012v034" and, as forward, "034v056".
    // The shares 33, 33 and 34 add up to 100.
    const VistaId forward2 = turnsRight ? right : left;
    const VistaId left2 = turnsRight ? MakeVistaId(b, a) : MakeVistaId(a, b);
    const VistaId right2 = turnsRight ? MakeVistaId(a, b) : MakeVistaId(b, a);
    WriteText(stream_, " 3  33 %s 33 %s 34 %s", left2.text, right2.text, forward2.text);
    return true;
  }

  // Must be at least the number of identifiers used in one write; the largest such group here is
  // three.
  static constexpr int kIdRing = 8;
  TextStream stream_;
  MovieTable& table_;
  const char* camFolder_;
  const char* c18Folder_;
  int lineNumber_ = 0;
  char ids_[kIdRing][kMovieIdentifierSize] = {};
  int next_ = 0;
  std::unordered_map<int32_t, std::vector<int>> railsAt_;
};

}  // namespace

// The order of the sections is fixed by the data: vista lines use start links that the rail and
// approach lines store. On false the stream holds an incomplete list.
bool WriteMovieSections(TextStream stream, MovieTable& table, const char* camFolder, const char* c18Folder) {
  SectionWriter writer(stream, table, camFolder, c18Folder);
  if (!writer.WriteSection(kRailMovie)) return false;
  WriteText(stream, "%s", LoadText(kTextPathListDirectSection));
  if (!writer.WriteSection(kApproachMovie)) return false;
  WriteText(stream, "%s", LoadText(kTextPathListVistaSection));
  return writer.WriteSection(kVistaMovie);
}

}  // namespace skelvane
