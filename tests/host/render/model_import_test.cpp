/*
 * Writes small model files in several formats into a temporary folder, reads them with
 * ReadModelFile and checks the meshes, colours, textures and messages that come back. Files that a
 * model refers to, such as materials and images, must be written before the model is read, under
 * the names it uses. The later tests pass tight limits to check that costly files end in a
 * refusal, and that an unusable texture costs a mesh its image but not the whole import.
 */
#include "host/render/model_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/host/render/texture_fixtures.h"
#include "tests/support/temp_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;

class ModelImportTest : public ::testing::Test {
 protected:
  // The stream is a temporary that closes at the end of its statement, so the file is complete
  // before its path is returned. Binary mode keeps the bytes as given.
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  TempDir temp_;
  // Initialised from temp_, so it has to be declared after it.
  fs::path dir_ = temp_.path();
};

// A 10 by 10 floor in the plane z = 0 and an upright triangle reaching z = 5. The heights along Y
// and Z differ, so the tests can tell which axis became up.
const char kObj[] =
    "mtllib world.mtl\n"
    "v 0 0 0\nv 10 0 0\nv 10 10 0\nv 0 10 0\nv 0 0 5\n"
    "o Floor\nusemtl grass\nf 1 2 3 4\n"
    "o Mast\nusemtl red\nf 1 2 5\n";
const char kMtl[] =
    "newmtl grass\nKd 0.2 0.8 0.2\n"
    "newmtl red\nKd 1.0 0.0 0.0\n";

TEST_F(ModelImportTest, ObjGivesNamedColouredTriangles) {
  Write("world.mtl", kMtl);
  const std::string path = Write("world.obj", kObj);
  std::vector<ImportedMesh> meshes;
  std::string error;
  ASSERT_TRUE(ReadModelFile(path, ModelUpAxis::Auto, &meshes, &error)) << error;
  ASSERT_EQ(meshes.size(), 2u);
  // Finds the floor by name, because the order in which the importer returns the meshes is not
  // part of what is tested.
  const ImportedMesh* floor = meshes[0].name == "Floor" ? &meshes[0] : &meshes[1];
  const ImportedMesh* mast = floor == &meshes[0] ? &meshes[1] : &meshes[0];
  EXPECT_EQ(floor->name, "Floor");
  EXPECT_EQ(mast->name, "Mast");
  EXPECT_EQ(floor->mesh.faces.size(), 2u) << "the quad is split into triangles";
  EXPECT_EQ(mast->mesh.faces.size(), 1u);
  // Colour fractions are scaled by 255: 0.2 gives 51 and 0.8 gives 204.
  EXPECT_EQ(floor->colour, RGBColor(51, 204, 51));
  EXPECT_EQ(mast->colour, RGBColor(255, 0, 0));
  // OBJ keeps its coordinates: the mast's top stays at +Z.
  const Box3 box = mast->mesh.getBoundingBox();
  EXPECT_FLOAT_EQ(box.pmax.z, 5);
  EXPECT_FLOAT_EQ(box.pmax.x, 10);
  // OBJ indices count over the whole file, whereas an imported face must index its own mesh's
  // vertices.
  for (const Face& f : floor->mesh.faces)
    for (uint32_t v : f.v) EXPECT_LT(v, floor->mesh.verts.size());
}

TEST_F(ModelImportTest, YUpModelsAreTurnedUpright) {
  Write("world.mtl", kMtl);
  const std::string path = Write("world.obj", kObj);
  std::vector<ImportedMesh> meshes;
  std::string error;
  ASSERT_TRUE(ReadModelFile(path, ModelUpAxis::YUp, &meshes, &error)) << error;
  // Gathers the bounds of both meshes, since the tallest point along each axis may belong to
  // either. As an example of the turn, the mast's top at (0, 0, 5) ends at (0, -5, 0).
  Box3 box;
  for (const ImportedMesh& m : meshes) {
    const Box3 b = m.mesh.getBoundingBox();
    box += b.pmin;
    box += b.pmax;
  }
  // The file's +Y (0..10) becomes +Z; its +Z (0..5) becomes -Y.
  EXPECT_FLOAT_EQ(box.pmax.z, 10);
  EXPECT_FLOAT_EQ(box.pmin.y, -5);
  EXPECT_FLOAT_EQ(box.pmax.y, 0);

  // glTF is +Y up by definition: one triangle reaching up its +Y.
  const std::string gltf = Write("tri.gltf", R"({
    "asset": {"version": "2.0"},
    "scenes": [{"nodes": [0]}], "scene": 0,
    "nodes": [{"mesh": 0, "name": "Sail"}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "material": 0}]}],
    "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [0.0, 0.0, 1.0, 1.0]}}],
    "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAIEEAAAAA"}],
    "bufferViews": [{"buffer": 0, "byteLength": 36}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                   "min": [0, 0, 0], "max": [1, 10, 0]}]
  })");
  ASSERT_TRUE(ReadModelFile(gltf, ModelUpAxis::Auto, &meshes, &error)) << error;
  // The list was passed in still holding the OBJ's meshes, so a size of 1 also shows that a read
  // replaces the contents and does not append.
  ASSERT_EQ(meshes.size(), 1u);
  // The mesh itself has no name in this file, so the name comes from the node that places it.
  EXPECT_EQ(meshes[0].name, "Sail");
  EXPECT_EQ(meshes[0].colour, RGBColor(0, 0, 255));
  EXPECT_FLOAT_EQ(meshes[0].mesh.getBoundingBox().pmax.z, 10);
  // The same file read without turning keeps its height of 10 on Y, which shows that the turn
  // above came from Auto.
  ASSERT_TRUE(ReadModelFile(gltf, ModelUpAxis::AsStored, &meshes, &error)) << error;
  EXPECT_FLOAT_EQ(meshes[0].mesh.getBoundingBox().pmax.y, 10);
}

TEST_F(ModelImportTest, UnreadableFilesAreRefusedWithTheReason) {
  std::vector<ImportedMesh> meshes;
  std::string error;
  EXPECT_FALSE(ReadModelFile((dir_ / "missing.obj").string(), ModelUpAxis::Auto, &meshes, &error));
  EXPECT_NE(error.find("missing.obj"), std::string::npos) << error;
  EXPECT_FALSE(ReadModelFile(dir_.string(), ModelUpAxis::Auto, &meshes, &error)) << "a folder";
  // The length of 20 is given explicitly because the text contains NUL bytes. After the magic and
  // version 2, the header claims a total length of 0x7fffffff bytes, far more than the file has.
  EXPECT_FALSE(ReadModelFile(Write("junk.glb", std::string("glTF\x02\x00\x00\x00\xff\xff\xff\x7f garbage", 20)),
                             ModelUpAxis::Auto, &meshes, &error));
  // A file that parses but holds just a line has no triangles to offer, and so counts as
  // unreadable.
  EXPECT_FALSE(ReadModelFile(Write("lines.obj", "v 0 0 0\nv 1 0 0\nl 1 2\n"), ModelUpAxis::Auto, &meshes, &error));
  EXPECT_NE(error.find("lines.obj"), std::string::npos) << error;
  // The face names vertices 7 and 9 where the file defines one.
  EXPECT_FALSE(ReadModelFile(Write("bad.obj", "v 0 0 0\nf 1 7 9\n"), ModelUpAxis::Auto, &meshes, &error));
  EXPECT_TRUE(meshes.empty());
}

// glTF nodes 0..levels, each listing the next twice; the last holds the triangle: 2^levels instances.
std::string DoublingGltf(int levels) {
  // With 3 levels, nodes 0, 1 and 2 each list their successor twice and node 3 holds the mesh. The
  // file has 4 nodes, but walking it visits 1 + 2 + 4 + 8 = 15 and places the triangle 8 times.
  std::string nodes;
  for (int i = 0; i < levels; ++i)
    nodes += "{\"children\": [" + std::to_string(i + 1) + ", " + std::to_string(i + 1) + "]},";
  nodes += "{\"mesh\": 0}";
  return R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "scene": 0, "nodes": [)" + nodes + R"(],
    "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
    "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAIEEAAAAA"}],
    "bufferViews": [{"buffer": 0, "byteLength": 36}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                   "min": [0, 0, 0], "max": [1, 10, 0]}]})";
}

TEST_F(ModelImportTest, HostileFilesEndInTheImportsOwnMessage) {
  // The time and memory bounds are set low so that a file that loops or swells is stopped quickly
  // and the test stays short.
  ModelImportLimits limits;
  limits.child.seconds = 10;
  limits.child.memoryBytes = size_t{512} << 20;
  limits.meshes = 1000;
  // The first file has a node that instantiates itself, the second nests 200000 brackets, and the
  // third expands 25 nodes to 2^24 = 16777216 instances. Each is tiny or modest on disk but costly
  // to follow.
  const struct {
    const char* name;
    std::string text;
  } files[] = {
      {"self.dae",
       R"(<?xml version="1.0"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
<library_visual_scenes><visual_scene id="s"><node id="n"><instance_node url="#n"/></node></visual_scene>
</library_visual_scenes><scene><instance_visual_scene url="#s"/></scene></COLLADA>)"},
      {"nested.gltf",
       R"({"asset": {"version": "2.0"}, "x": )" + std::string(200000, '[') + std::string(200000, ']') + "}"},
      {"doubling.gltf", DoublingGltf(24)},
  };
  for (const auto& file : files) {
    std::vector<ImportedMesh> meshes;
    std::string error;
    EXPECT_FALSE(ReadModelFile(Write(file.name, file.text), ModelUpAxis::Auto, &meshes, &error, limits)) << file.name;
    // A result of 0 from rfind with start 0 means that the message begins with this text. Which
    // limit or parser error ended the import is left open, since that may differ from file to
    // file.
    EXPECT_EQ(error.rfind("The model could not be read: ", 0), 0u) << error;
    EXPECT_NE(error.find(file.name), std::string::npos) << error;
    EXPECT_TRUE(meshes.empty()) << file.name;
  }
}

TEST_F(ModelImportTest, WhatAnImportMakesIsCapped) {
  // Expands to 8 meshes of one triangle each, so a cap of 8 passes and 7 refuses.
  const std::string path = Write("doubling.gltf", DoublingGltf(3));
  std::vector<ImportedMesh> meshes;
  std::string error;
  ModelImportLimits limits;
  limits.meshes = 8;
  ASSERT_TRUE(ReadModelFile(path, ModelUpAxis::Auto, &meshes, &error, limits)) << error;
  EXPECT_EQ(meshes.size(), 8u);
  limits.meshes = 7;
  EXPECT_FALSE(ReadModelFile(path, ModelUpAxis::Auto, &meshes, &error, limits));
  EXPECT_NE(error.find("more than 7 meshes"), std::string::npos) << error;
  // Going back to the defaults before each cap makes sure that the message checked belongs to the
  // cap just set.
  limits = ModelImportLimits();
  limits.triangles = 7;
  EXPECT_FALSE(ReadModelFile(path, ModelUpAxis::Auto, &meshes, &error, limits));
  EXPECT_NE(error.find("more than 7 triangles"), std::string::npos) << error;
  limits = ModelImportLimits();
  // The file lists just 4 nodes, so exceeding 10 shows that the cap applies to the expanded tree,
  // where shared nodes count once for each path that leads to them.
  limits.nodes = 10;
  EXPECT_FALSE(ReadModelFile(path, ModelUpAxis::Auto, &meshes, &error, limits));
  EXPECT_NE(error.find("more than 10 nodes"), std::string::npos) << error;
  // The first read filled the list with 8 meshes, so it must have been cleared by the failures
  // that followed.
  EXPECT_TRUE(meshes.empty());
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The texel a vertex's texture coordinates name (v from the image's bottom).
uint32_t TexelAt(const ImportedMesh& mesh, size_t vertex) {
  // The mesh must have a texture and two coordinates for each vertex; neither is checked here.
  const TextureImage& image = *mesh.texture;
  const int x = std::clamp(static_cast<int>(mesh.uv[2 * vertex] * image.width), 0, image.width - 1);
  // Rows are stored from the top while v grows upwards, hence 1 - v. In an image 4 texels high, v
  // = 1 gives row 0 and v = 0 gives 4, which the clamp brings back to the last row, 3. The same
  // happens to u = 1 in the line above.
  const int y = std::clamp(static_cast<int>((1 - mesh.uv[2 * vertex + 1]) * image.height), 0, image.height - 1);
  return image.texels[static_cast<size_t>(y) * image.width + x];
}

TEST_F(ModelImportTest, TexturesComeFromBesideTheFileOrFromWithinIt) {
  const TextureImage board = Checkerboard(4, 4, 2, 0x0000ff, 0xff0000);
  WriteBytes(dir_ / "board.png", PngBytes(board));
  Write("quad.mtl", QuadMtl("board.png", "0.5 1 1"));
  const std::string obj = Write("quad.obj", TexturedQuadObj());
  const std::string gltf = Write("quad.gltf", TexturedQuadGltf(PngBytes(board), "0.5, 1, 1, 1"));
  const std::string fbx = Write("quad.fbx", TexturedQuadFbx("board.png", aiColor3D(0.5f, 1, 1)));
  // The OBJ and the FBX name the image file beside them, while the glTF is built with the PNG's
  // bytes. All three must lead to the same mesh.
  for (const std::string& path : {obj, gltf, fbx}) {
    std::vector<ImportedMesh> meshes;
    std::string error;
    // Read as stored, so the quad stays in the XY plane and its normals point along +Z whichever
    // axis the format takes as up.
    ASSERT_TRUE(ReadModelFile(path, ModelUpAxis::AsStored, &meshes, &error)) << error;
    ASSERT_EQ(meshes.size(), 1u) << path;
    const ImportedMesh& quad = meshes[0];
    EXPECT_TRUE(quad.note.empty()) << quad.note;
    ASSERT_TRUE(quad.texture) << path;
    EXPECT_EQ(quad.texture->texels, board.texels) << path;
    // 0.5 * 255 = 127.5, which is rounded up to 128.
    EXPECT_EQ(quad.colour, RGBColor(128, 255, 255)) << "the base colour factor, " << path;
    ASSERT_EQ(quad.uv.size(), 2 * quad.mesh.verts.size());
    ASSERT_EQ(quad.normals.size(), quad.mesh.verts.size());
    for (size_t v = 0; v < quad.mesh.verts.size(); ++v) {
      EXPECT_EQ(quad.normals[v], Point3(0, 0, 1));
      // The corner at the top left of the quad shows the image's top left texel, and so on.
      const Point3 p = quad.mesh.verts[v];
      // The quad is centred on the origin, so the signs of x and y pick the corner: the top left
      // is texel 0 and the bottom right is 3 * 4 + 3 = 15.
      const uint32_t expected = board.texels[(p.y > 0 ? 0 : 3) * 4 + (p.x < 0 ? 0 : 3)];
      EXPECT_EQ(TexelAt(quad, v), expected) << path << " vertex at " << p.x << " " << p.y;
    }
  }
}

TEST_F(ModelImportTest, ATextureThatCannotBeUsedLeavesTheBaseColourAndANote) {
  std::vector<uint8_t> damaged = PngBytes(Checkerboard(4, 4, 2, 0, 0xffffff));
  damaged.resize(damaged.size() / 2);
  WriteBytes(dir_ / "damaged.png", damaged);
  fs::create_directories(dir_ / "inner");
  WriteBytes(dir_ / "inner" / "board.png", PngBytes(Checkerboard(2, 2, 1, 0, 0xffffff)));
  // This image exists one level above the model's folder, so the case that names it with ../
  // checks that the path is not followed, not merely that a file is absent.
  WriteBytes(dir_ / "outside.png", PngBytes(Checkerboard(2, 2, 1, 0, 0xffffff)));
  const struct {
    const char* texture;
    bool drawn;
  } cases[] = {
      {"missing.png", false},
      {"damaged.png", false},
      {"inner/board.png", true},
      // A name out of the model's folder is looked for beside the model (inner/outside.png is not there).
      {"../outside.png", false},
      {"/etc/passwd", false},
  };
  // The models get a folder of their own so that there is something outside it to point at.
  fs::create_directories(dir_ / "model");
  for (const auto& c : cases) {
    // The copies are repeated in every round, so files already there are skipped; without that
    // option the second round would throw.
    fs::copy_file(dir_ / "inner" / "board.png", dir_ / "model" / "board.png", fs::copy_options::skip_existing);
    // Written directly because Write puts its files in the outer folder. Opening the stream
    // empties the file left by the previous case.
    std::ofstream(dir_ / "model" / "quad.mtl") << QuadMtl(c.texture, "0.2 0.4 0.6");
    std::ofstream(dir_ / "model" / "quad.obj") << TexturedQuadObj();
    fs::create_directories(dir_ / "model" / "inner");
    fs::copy_file(dir_ / "inner" / "board.png", dir_ / "model" / "inner" / "board.png",
                  fs::copy_options::skip_existing);
    std::vector<ImportedMesh> meshes;
    std::string error;
    // The import must succeed in every case: a texture that cannot be used is reported in the
    // mesh's note, not as an error.
    ASSERT_TRUE(ReadModelFile((dir_ / "model" / "quad.obj").string(), ModelUpAxis::AsStored, &meshes, &error))
        << c.texture << ": " << error;
    ASSERT_EQ(meshes.size(), 1u);
    // 0.2, 0.4 and 0.6 of 255 give 51, 102 and 153. The material's colour is kept whether or not
    // the texture is drawn.
    EXPECT_EQ(meshes[0].colour, RGBColor(51, 102, 153)) << c.texture;
    EXPECT_EQ(static_cast<bool>(meshes[0].texture), c.drawn) << c.texture;
    // The note is empty exactly when the texture is drawn, so a mesh cannot lose its image
    // silently.
    EXPECT_EQ(meshes[0].note.empty(), c.drawn) << c.texture << ": " << meshes[0].note;
    if (!c.drawn) {
      EXPECT_NE(meshes[0].note.find("is not drawn"), std::string::npos) << meshes[0].note;
    }
  }
  std::vector<ImportedMesh> meshes;
  std::string error;
  // Built without image bytes, the glTF refers to a file by name instead. The note must give that
  // name so that the user can tell which image is absent.
  ASSERT_TRUE(ReadModelFile(Write("nofile.gltf", TexturedQuadGltf({})), ModelUpAxis::AsStored, &meshes, &error))
      << error;
  EXPECT_FALSE(meshes[0].texture);
  EXPECT_NE(meshes[0].note.find("missing.png"), std::string::npos) << meshes[0].note;
}

}  // namespace
}  // namespace host
