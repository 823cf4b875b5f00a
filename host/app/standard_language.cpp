#include "host/app/standard_language.h"

namespace host::app {

ScriptLanguage StandardLanguage() {
  ScriptLanguage language;
  AddAnswerLines(language);
  AddSceneLines(language);
  AddSceneFileLines(language);
  AddDumpLines(language);
  AddPanelLines(language);
  AddRenderLines(language);
  // The plug-in's objects add their lines here.
  return language;
}

}  // namespace host::app
