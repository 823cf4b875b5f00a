/*
 * Starts from an empty ScriptLanguage, hands it to one Add function after another and returns the
 * filled language by value.
 */
#include "host/script/standard_language.h"

#include "host/script/script_object_commands.h"

namespace host::app {

ScriptLanguage StandardLanguage() {
  ScriptLanguage language;
  AddAnswerLines(language);
  AddSceneLines(language);
  AddSceneFileLines(language);
  AddDumpLines(language);
  AddPanelLines(language);
  AddRenderLines(language);
  AddObjectLines(language);
  return language;
}

}  // namespace host::app
