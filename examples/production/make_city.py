#!/usr/bin/env python3
"""Writes city.obj and city.mtl: a few streets of blocks on a ground, the world of the bundled production.

The model is kept in the repository; run this again only to change it. Coordinates are Z up, in the units of
the network (metres): streets run along x and y at -135, -45, 45 and 135, each 30 wide, with a plaza of
open ground in the middle block."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
STREETS = [-135.0, -45.0, 45.0, 135.0]
STREET_WIDTH = 30.0
EDGE = 180.0
GROUND_CELLS = 12

MATERIALS = {
    "ground": (0.33, 0.52, 0.30),
    "road": (0.22, 0.22, 0.24),
    "plaza": (0.78, 0.74, 0.64),
    "brick": (0.66, 0.28, 0.20),
    "stone": (0.72, 0.70, 0.66),
    "glass": (0.36, 0.52, 0.72),
    "ochre": (0.80, 0.62, 0.30),
    "roof": (0.30, 0.20, 0.18),
    "lamp": (0.95, 0.92, 0.70),
}
FACADES = ["brick", "stone", "glass", "ochre"]


class Random:
    """A small linear congruential generator, so the model is the same on every machine."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) % 2**31
        return self.state / 2**31

    def between(self, low, high):
        return low + (high - low) * self.next()


class Model:
    def __init__(self):
        self.vertices = []
        self.groups = {}  # material: faces; one mesh per material keeps the scene small

    def vertex(self, x, y, z):
        self.vertices.append((x, y, z))
        return len(self.vertices)

    def box(self, name, material, x0, y0, z0, x1, y1, z1, top=None):
        v = [self.vertex(x, y, z) for z in (z0, z1) for y in (y0, y1) for x in (x0, x1)]
        # Corners: index = 4 * top + 2 * y + x; faces wound counter-clockwise seen from outside.
        sides = [(0, 2, 3, 1), (0, 1, 5, 4), (1, 3, 7, 5), (3, 2, 6, 7), (2, 0, 4, 6)]
        faces = [tuple(v[i] for i in quad) for quad in sides]
        self.groups.setdefault(material, []).extend(faces)
        self.groups.setdefault(top or material, []).append(tuple(v[i] for i in (4, 5, 7, 6)))

    def grid(self, name, material, x0, y0, x1, y1, z, cells):
        rows = []
        for j in range(cells + 1):
            rows.append([self.vertex(x0 + (x1 - x0) * i / cells, y0 + (y1 - y0) * j / cells, z)
                         for i in range(cells + 1)])
        faces = [(rows[j][i], rows[j][i + 1], rows[j + 1][i + 1], rows[j + 1][i])
                 for j in range(cells) for i in range(cells)]
        self.groups.setdefault(material, []).extend(faces)

    def write(self, obj_path, mtl_path):
        with open(mtl_path, "w", newline="\n") as mtl:
            mtl.write("# Materials of the bundled city, written by make_city.py\n")
            for name, (r, g, b) in MATERIALS.items():
                mtl.write(f"\nnewmtl {name}\nKd {r:.3f} {g:.3f} {b:.3f}\n")
        with open(obj_path, "w", newline="\n") as obj:
            obj.write("# The bundled city, written by make_city.py (Z up)\n")
            obj.write(f"mtllib {os.path.basename(mtl_path)}\n")
            for x, y, z in self.vertices:
                obj.write(f"v {x:g} {y:g} {z:g}\n")
            for material, faces in self.groups.items():
                obj.write(f"o {material}\nusemtl {material}\n")
                for face in faces:
                    # Quads as two triangles: every importer reads triangles the same way.
                    a, b, c, d = face
                    obj.write(f"f {a} {b} {c}\nf {a} {c} {d}\n")


def block_bounds():
    """The blocks between the streets, as (x0, y0, x1, y1)."""
    edges = [-EDGE] + STREETS + [EDGE]
    half = STREET_WIDTH / 2
    for j in range(len(edges) - 1):
        for i in range(len(edges) - 1):
            x0 = edges[i] + (half if edges[i] in STREETS else 0)
            x1 = edges[i + 1] - (half if edges[i + 1] in STREETS else 0)
            y0 = edges[j] + (half if edges[j] in STREETS else 0)
            y1 = edges[j + 1] - (half if edges[j + 1] in STREETS else 0)
            yield i, j, (x0, y0, x1, y1)


def main():
    random = Random(20261222)
    model = Model()
    model.grid("ground", "ground", -EDGE, -EDGE, EDGE, EDGE, -0.02, GROUND_CELLS)
    half = STREET_WIDTH / 2
    for k, s in enumerate(STREETS):
        model.box(f"road_x{k}", "road", -EDGE, s - half, -0.02, EDGE, s + half, 0.0)
        model.box(f"road_y{k}", "road", s - half, -EDGE, -0.01, s + half, EDGE, 0.01)
    for i, j, (x0, y0, x1, y1) in block_bounds():
        if (i, j) == (2, 2):
            model.box("plaza", "plaza", x0, y0, 0.0, x1, y1, 0.05)
            continue
        # Four buildings a block, a lane between them.
        mx, my = (x0 + x1) / 2, (y0 + y1) / 2
        for qx, (bx0, bx1) in enumerate(((x0 + 3, mx - 2), (mx + 2, x1 - 3))):
            for qy, (by0, by1) in enumerate(((y0 + 3, my - 2), (my + 2, y1 - 3))):
                height = random.between(12, 60)
                facade = FACADES[int(random.between(0, len(FACADES)))]
                model.box(f"building_{i}{j}{qx}{qy}", facade, bx0, by0, 0.0, bx1, by1, height, top="roof")
    # Lamps along the streets, for something to pass close by.
    for k, s in enumerate(STREETS):
        for n, t in enumerate(range(-150, 151, 30)):
            model.box(f"lamp_x{k}_{n}", "lamp", t - 0.4, s + half - 1.4, 0.0, t + 0.4, s + half - 0.6, 6.0)
            model.box(f"lamp_y{k}_{n}", "lamp", s - half + 0.6, t - 0.4, 0.0, s - half + 1.4, t + 0.4, 6.0)
    model.write(os.path.join(HERE, "city.obj"), os.path.join(HERE, "city.mtl"))
    triangles = sum(2 * len(faces) for faces in model.groups.values())
    print(f"city.obj: {len(model.vertices)} vertices, {triangles} triangles")


if __name__ == "__main__":
    main()
