// The project folder and its five subfolders.
#pragma once

#include "host/sdk/window.h"

namespace skelvane {

// Created in this order by CheckProjectFolder.
constexpr const char* kProjectSubfolders[] = {"Cam", "Img", "Max", "Tmp", "C18"};

// True when folder names an existing folder and, with create, when all five subfolders exist or were
// made. With create, a failure is shown in a plain box over parent; without it nothing is shown or made.
bool CheckProjectFolder(WindowHandle parent, bool create, const char* folder);

}  // namespace skelvane
