#include "host/app/standard_language.h"

#include "host/app/object_lines.h"

namespace host::app {

ScriptLanguage StandardLanguage() {
  ScriptLanguage language;
  AddAnswerLines(language);
  AddSceneLines(language);
  AddSceneFileLines(language);
  AddDumpLines(language);
  AddObjectLines(language);
  AddRenderLines(language);
  // The plug-in's objects, panels and rendering add their lines here.
  return language;
}

}  // namespace host::app
