/*
 * Loads a string of the module by its number into one static buffer, so each call returns the same
 * address with new content.
 */
#include "plugin/common/load_text.h"

#include <string>

#include "plugin/common/text_format.h"

namespace skelvane {

namespace {
char textBuffer[kTextBufferSize];
}

const char* LoadText(int id) {
  textBuffer[0] = '\0';
  if (moduleInstance == nullptr) return textBuffer;
  std::string text = LoadString(moduleInstance, id);
  CopyText(textBuffer, sizeof textBuffer, text.c_str());
  return textBuffer;
}

ModuleHandle moduleInstance = nullptr;

}  // namespace skelvane
