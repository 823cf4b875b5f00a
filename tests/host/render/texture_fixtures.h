// Small images written as PNG and JPEG bytes, and textured models made of them, for the tests of
// textures from decoding to the rendered frame.
#pragma once

#include <assimp/scene.h>
#include <jpeglib.h>
#include <png.h>

#include <assimp/Exporter.hpp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/render/texture_image.h"

namespace host {

inline std::vector<uint8_t> PngBytes(const TextureImage& image) {
  png_image png = {};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&png, nullptr, &size, 0, image.texels.data(), 0, nullptr);
  std::vector<uint8_t> bytes(size);
  png_image_write_to_memory(&png, bytes.data(), &size, 0, image.texels.data(), 0, nullptr);
  bytes.resize(size);
  return bytes;
}

inline std::vector<uint8_t> JpegBytes(const TextureImage& image, int quality = 95) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(image.width);
  info.image_height = static_cast<JDIMENSION>(image.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(image.width) * 3);
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < image.width; ++x) {
      const uint32_t t = image.texels[static_cast<size_t>(info.next_scanline) * image.width + x];
      row[3 * x] = t & 0xff;
      row[3 * x + 1] = (t >> 8) & 0xff;
      row[3 * x + 2] = (t >> 16) & 0xff;
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> bytes(out, out + size);
  std::free(out);
  return bytes;
}

// Squares of size texels, alternately a and b, a at the top left.
inline TextureImage Checkerboard(int width, int height, int size, uint32_t a, uint32_t b) {
  TextureImage image;
  image.width = width;
  image.height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.texels.push_back(((x / size + y / size) % 2 == 0 ? a : b) | 0xff000000u);
  return image;
}

inline std::string Base64(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const uint32_t n =
        (bytes[i] << 16) | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) | (i + 2 < bytes.size() ? bytes[i + 2] : 0);
    text += kDigits[(n >> 18) & 63];
    text += kDigits[(n >> 12) & 63];
    text += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    text += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
  }
  return text;
}

// A square quad of side 2 in the plane z = 0 centred on the origin, facing +Z, the texture's top left
// corner at (-1, 1), in an OBJ whose material (quad.mtl) names the texture file.
inline std::string TexturedQuadObj() {
  return "mtllib quad.mtl\n"
         "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n"
         "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
         "vn 0 0 1\n"
         "o Quad\nusemtl board\nf 1/1/1 2/2/1 3/3/1 4/4/1\n";
}
// The material's base colour factor as "r g b" in 0..1.
inline std::string QuadMtl(const std::string& texture, const char* factor = "1 1 1") {
  return "newmtl board\nKd " + std::string(factor) + "\n" + (texture.empty() ? "" : "map_Kd " + texture + "\n");
}

// The same quad as glTF, imported as stored, the image embedded as a data URI (none: a missing file).
inline std::string TexturedQuadGltf(const std::vector<uint8_t>& png, const char* factor = "1, 1, 1, 1") {
  // Positions, normals and texture coordinates of four vertices, then six indices.
  const float positions[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
  const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  // glTF's texture coordinates start at the image's top.
  const float uv[] = {0, 1, 1, 1, 1, 0, 0, 0};
  const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
  std::vector<uint8_t> buffer;
  auto append = [&buffer](const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    buffer.insert(buffer.end(), bytes, bytes + size);
  };
  append(positions, sizeof positions);
  append(normals, sizeof normals);
  append(uv, sizeof uv);
  append(indices, sizeof indices);
  return std::string(R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],)") +
         R"("nodes":[{"mesh":0,"name":"Quad"}],)" +
         R"("meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1,"TEXCOORD_0":2},"indices":3,"material":0}]}],)" +
         R"("materials":[{"name":"board","pbrMetallicRoughness":{"baseColorFactor":[)" + factor +
         R"(],"baseColorTexture":{"index":0}}}],)" + R"("textures":[{"source":0}],)" +
         (png.empty() ? std::string(R"("images":[{"uri":"missing.png"}],)")
                      : R"("images":[{"uri":"data:image/png;base64,)" + Base64(png) + R"("}],)") +
         R"("buffers":[{"byteLength":140,"uri":"data:application/octet-stream;base64,)" + Base64(buffer) + R"("}],)" +
         R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":48},{"buffer":0,"byteOffset":48,"byteLength":48},)" +
         R"({"buffer":0,"byteOffset":96,"byteLength":32},{"buffer":0,"byteOffset":128,"byteLength":12}],)" +
         R"("accessors":[{"bufferView":0,"componentType":5126,"count":4,"type":"VEC3","min":[-1,-1,0],"max":[1,1,0]},)" +
         R"({"bufferView":1,"componentType":5126,"count":4,"type":"VEC3"},)" +
         R"({"bufferView":2,"componentType":5126,"count":4,"type":"VEC2"},)" +
         R"({"bufferView":3,"componentType":5123,"count":6,"type":"SCALAR"}]})";
}

// The same quad as FBX, its material's diffuse texture the named file, written by the model library
// itself. As text: the library's binary writer leaves out the records that end each block, so its own
// reader refuses what it writes.
inline std::string TexturedQuadFbx(const std::string& texture, aiColor3D factor = aiColor3D(1, 1, 1)) {
  aiScene scene;
  scene.mRootNode = new aiNode("Root");
  auto* node = new aiNode("Quad");
  node->mParent = scene.mRootNode;
  node->mNumMeshes = 1;
  node->mMeshes = new unsigned[1]{0};
  scene.mRootNode->mNumChildren = 1;
  scene.mRootNode->mChildren = new aiNode* [1] { node };
  auto* mesh = new aiMesh;
  mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
  mesh->mNumVertices = 4;
  mesh->mVertices = new aiVector3D[4]{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  mesh->mNormals = new aiVector3D[4]{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  mesh->mTextureCoords[0] = new aiVector3D[4]{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  mesh->mNumUVComponents[0] = 2;
  mesh->mNumFaces = 2;
  mesh->mFaces = new aiFace[2];
  const unsigned corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (int f = 0; f < 2; ++f) {
    mesh->mFaces[f].mNumIndices = 3;
    mesh->mFaces[f].mIndices = new unsigned[3]{corners[f][0], corners[f][1], corners[f][2]};
  }
  scene.mNumMeshes = 1;
  scene.mMeshes = new aiMesh* [1] { mesh };
  auto* material = new aiMaterial;
  const aiString name("board"), file(texture);
  material->AddProperty(&name, AI_MATKEY_NAME);
  material->AddProperty(&factor, 1, AI_MATKEY_COLOR_DIFFUSE);
  material->AddProperty(&file, AI_MATKEY_TEXTURE_DIFFUSE(0));
  scene.mNumMaterials = 1;
  scene.mMaterials = new aiMaterial* [1] { material };
  Assimp::Exporter exporter;
  const aiExportDataBlob* blob = exporter.ExportToBlob(&scene, "fbxa");
  if (!blob) return "";  // the import then fails with the library's reason
  return std::string(static_cast<const char*>(blob->data), blob->size);
}

}  // namespace host
