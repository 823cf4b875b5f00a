// The benchmarks' generated networks: a square grid of Gates (100 apart unless asked), facing +X, joined to
// their right and upper neighbours by Rails, with a Vista Point in every hundredth cell's centre.
#pragma once

#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/gate_name.h"

namespace bench {

inline std::string RailLine(int from, bool fromFront, int to, bool toFront) {
  char name[32];
  std::snprintf(name, sizeof name, "Rail%03dto%03d", from, to);
  return std::string("RAIL ") + name + " " + testing_support::GateName(from) + " " + (fromFront ? "1" : "0") + " 0 1 " +
         testing_support::GateName(to) + " " + (toFront ? "1" : "0") +
         " 0 1 * * * * * * 1 6 2 2 10 0 1 1 0 0.1 0.9 0.5 30 0 0 255\n";
}

// Gates 0 to gates - 1 on a grid `spacing` apart, facing +X; a Vista Point in every hundredth cell's centre.
// The first `diagonals` cells whose Gates no Vista Point uses also get a Rail to the upper right Gate (a
// Gate's front then has three Rails, the most a movie's end may branch into).
inline std::string GridNetwork(int gates, double spacing = 100, int diagonals = 0) {
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(gates))));
  std::ostringstream text;
  text << "GATE_X 1 0\nGATE_Y 1 0\nGATE_Z 1 0\n";
  auto gate = [&](int number, double x, double y, double yaw) {
    text << "GATE " << testing_support::GateName(number) << " " << x << " " << y << " 5 " << yaw
         << " 0 0 100 1 1 0 10 255 255 0\n";
  };
  for (int g = 0; g < gates; ++g) gate(g, (g % side) * spacing, (g / side) * spacing, 0);
  // Two vista gates at the centre of the cell right of and above Gate g.
  auto vistaCells = [&](auto visit) {
    for (int g = 0, vistas = 0; g + side + 1 < gates && vistas < 50; g += 100)
      if (g % side != side - 1) visit(g, vistas++);
  };
  vistaCells([&](int g, int vistas) {
    double x = (g % side) * spacing + spacing / 2, y = (g / side) * spacing + spacing / 2;
    gate(900 + 2 * vistas, x - 2, y, 0);
    gate(901 + 2 * vistas, x + 2, y, 90);
  });
  std::set<int> vistaGates;
  vistaCells([&](int g, int) { vistaGates.insert({g, g + 1, g + side, g + side + 1}); });
  for (int g = 0; g < gates; ++g) {
    if (g % side != side - 1 && g + 1 < gates) text << RailLine(g, true, g + 1, false);
    if (g + side < gates) text << RailLine(g, true, g + side, false);
  }
  for (int g = 0, made = 0; g + side + 1 < gates && made < diagonals; ++g) {
    if (g % side == side - 1 || vistaGates.count(g) || vistaGates.count(g + side + 1)) continue;
    text << RailLine(g, true, g + side + 1, false);
    ++made;
  }
  vistaCells([&](int g, int vistas) {
    int a = 900 + 2 * vistas, b = a + 1;
    // One Rail into the front and one into the back of each vista gate, from the cell's corners.
    text << RailLine(g, true, a, false) << RailLine(g + side + 1, false, a, true) << RailLine(g + 1, false, b, false)
         << RailLine(g + side, true, b, true);
    char name[32];
    std::snprintf(name, sizeof name, "VP%03dto%03d", a, b);
    text << "VIST " << name << " " << testing_support::GateName(a) << " " << testing_support::GateName(b)
         << " 32 255 0 255\n";
  });
  text << "END\n";
  return text.str();
}

}  // namespace bench
