// The form in which the importer's child process hands its meshes back. The parent trusts none of it: a
// reply is read only when every count fits the bytes that follow and the import's caps (textures'
// sizes and texels included), every face names vertices of its own mesh and every mesh a texture sent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/render/model_import.h"

namespace host {

std::vector<uint8_t> EncodeImportedMeshes(const std::vector<ImportedMesh>& meshes);
// The importer's own reason for refusing the file, in place of meshes.
std::vector<uint8_t> EncodeImportRefusal(const std::string& reason);

enum class ImportReply {
  Meshes,   // meshes holds what was imported
  Refused,  // refusal holds the importer's reason
  Damaged,  // not a reply the importer gives: refusal says what is wrong with it
};

ImportReply DecodeImportReply(const uint8_t* data, size_t size, const ModelImportLimits& limits,
                              std::vector<ImportedMesh>* meshes, std::string* refusal);

}  // namespace host
