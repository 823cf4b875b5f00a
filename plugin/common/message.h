// Message boxes from one format "caption|text", formatted first and split at the first bar.
#pragma once

#include <cstddef>

#include "host/sdk/window.h"

namespace skelvane {

// Box types of the system's messages.
constexpr unsigned kMessageError = MB_OK | MB_ICONERROR;
constexpr unsigned kMessageInformation = MB_OK | MB_ICONINFORMATION;
constexpr unsigned kMessageWarning = MB_YESNOCANCEL | MB_ICONWARNING;
constexpr unsigned kMessageQuestion = MB_YESNO | MB_ICONQUESTION;
constexpr unsigned kMessagePlain = MB_OK;
constexpr unsigned kMessageOkCancel = MB_OKCANCEL;

// A formatted message is at most this many characters.
constexpr size_t kMessageBufferSize = 2048;

// Splits a formatted message in place at its first bar: caption before, text after. Without a bar the
// caption is " " and the whole message is the text.
void SplitMessage(char* message, const char** caption, const char** text);

// Formats the message, brings the owner to the front and shows a modal box over it. Returns the button
// pressed, or 0 without showing anything when the format is null.
int ShowMessage(WindowHandle owner, unsigned type, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The host's main window, over which the commands show their boxes; null without a host interface.
WindowHandle HostMainWindow();

}  // namespace skelvane
