// The host's own scene file: save, load, and an empty scene.
#include "host/core/scene_file.h"
#include "host/script/standard_language.h"

namespace host::app {
namespace {

bool Save(ScriptContext& context, const ScriptLine& line) {
  std::string error;
  if (!SaveSceneFile(context.GetHost(), line.words[2], &error))
    return context.Fail("the scene was not saved to \"" + line.words[2] + "\": " + error);
  return true;
}

bool Load(ScriptContext& context, const ScriptLine& line) {
  Host& host = context.GetHost();
  // A scene that loads replaces the objects being edited: the host closes their panels as it clears.
  SceneLoadResult result = LoadSceneFile(host, line.words[2]);
  if (!result.ok) return context.Fail("the scene was not loaded from \"" + line.words[2] + "\": " + result.error);
  for (const std::string& warning : result.warnings) context.Print("scene warning: " + warning);
  // As after opening a file, the views show the loaded scene (where Rails and Vista Points update).
  host.RedrawViews(host.GetTime());
  return true;
}

}  // namespace

void AddSceneFileLines(ScriptLanguage& language) {
  language.Add("scene save", {"scene save PATH", 3, 3}, Save);
  language.Add("scene load", {"scene load PATH", 3, 3}, Load);
  language.Add("scene reset", {"scene reset", 2, 2}, [](ScriptContext& context, const ScriptLine&) {
    // The objects being edited go with the scene: the host closes their panels as it clears.
    context.GetHost().Reset();
    return true;
  });
}

}  // namespace host::app
