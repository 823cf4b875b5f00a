// Any bytes as what the editor's page sends: a command or answer body, the headers its guards read, and a
// mesh buffer. The readers take it without throwing or reading past it, and what they accept is sound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/editor/request_guards.h"
#include "host/editor/scene_feed.h"
#include "host/editor/window_views.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace host::editor;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Json body = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
  host::DialogAction action;
  ReadDialogAction(body, &action);
  MessageAnswerOf(body);
  PathAnswerOf(body);
  PickAnswerOf(body);
  NameAnswerOf(body);
  DragAnswerOf(body);
  const GuardedRequest request{"POST", bytes, bytes, bytes, bytes};
  const GuardVerdict verdict = GuardRequest(request, "0123456789abcdef0123456789abcdef", 47001);
  if (verdict.status == 0 && !HostAllowed(bytes, 47001)) std::abort();
  std::vector<FedMesh> meshes;
  if (DecodeMeshes(bytes, &meshes)) {
    std::vector<const FedMesh*> list;
    for (const FedMesh& m : meshes) list.push_back(&m);
    if (EncodeMeshes(list) != bytes) std::abort();
  }
  return 0;
}
