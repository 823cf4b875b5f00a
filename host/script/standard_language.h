// The lines every host script may use. Each group of lines adds itself to the language; the plug-in's
// objects, panels and rendering add their groups in StandardLanguage.
#pragma once

#include "host/script/script_language.h"

namespace host::app {

// answer message|file|folder|dialog|pick|byname|drag
void AddAnswerLines(ScriptLanguage& language);
// range, framerate, time, animate, select, undo, create box|camera, delete, rename, colour, move
void AddSceneLines(ScriptLanguage& language);
// scene save|load|reset
void AddSceneFileLines(ScriptLanguage& language);
// dump nodes|node|keys|transform|selection|settings, echo
void AddDumpLines(ScriptLanguage& language);
// press modeling|rendering: the utilities listed under these names
void AddPanelLines(ScriptLanguage& language);

// render, render size|output|background|avi-depth, import, dump movie
void AddRenderLines(ScriptLanguage& language);

ScriptLanguage StandardLanguage();

}  // namespace host::app
