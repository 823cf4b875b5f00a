#include "host/app/standard_language.h"

namespace host::app {

ScriptLanguage StandardLanguage() {
  ScriptLanguage language;
  AddAnswerLines(language);
  AddSceneLines(language);
  AddSceneFileLines(language);
  AddDumpLines(language);
  AddPanelLines(language);
  // The plug-in's objects, panels and rendering add their lines here.
  return language;
}

}  // namespace host::app
