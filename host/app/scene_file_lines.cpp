// The host's own scene file: save, load, and an empty scene.
#include "host/app/standard_language.h"
#include "host/ui/command_panel.h"

namespace host::app {

void AddSceneFileLines(ScriptLanguage& language) {
  language.Add("scene reset", {"scene reset", 2, 2}, [](ScriptContext& context, const ScriptLine&) {
    // The objects being edited go with the scene: their panels close first.
    Panels().CloseAll();
    context.GetHost().Reset();
    return true;
  });
}

}  // namespace host::app
