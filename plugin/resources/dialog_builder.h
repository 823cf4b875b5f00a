// Small builders for dialog templates.
#pragma once

#include <initializer_list>
#include <string>

#include "host/sdk/resources.h"
#include "plugin/resources/resource_ids.h"

namespace skelvane {

namespace resources {

// The values are positional. The three flags stand for read-only, disabled and default button, in
// that order, and the last number is a picture's bitmap; each builder differs from its plain form
// in one of them. The id can be omitted for text that no code has to address.
inline ControlTemplate Label(const char* text, int id = kNoControlId) {
  return {id, ControlKind::Static, text, false, false, false, 0};
}
inline ControlTemplate Group(const char* text, int id = kNoControlId) {
  return {id, ControlKind::Group, text, false, false, false, 0};
}
inline ControlTemplate Edit(int id) { return {id, ControlKind::Edit, "", false, false, false, 0}; }
inline ControlTemplate ReadOnlyEdit(int id) { return {id, ControlKind::Edit, "", true, false, false, 0}; }
inline ControlTemplate Spinner(int id) { return {id, ControlKind::Spinner, "", false, false, false, 0}; }
inline ControlTemplate Check(int id, const char* text) {
  return {id, ControlKind::CheckBox, text, false, false, false, 0};
}
inline ControlTemplate DisabledCheck(int id, const char* text) {
  return {id, ControlKind::CheckBox, text, false, true, false, 0};
}
inline ControlTemplate Radio(int id, const char* text) {
  return {id, ControlKind::RadioButton, text, false, false, false, 0};
}
inline ControlTemplate Button(int id, const char* text) {
  return {id, ControlKind::Button, text, false, false, false, 0};
}
inline ControlTemplate DefaultButton(int id, const char* text) {
  return {id, ControlKind::Button, text, false, false, true, 0};
}
// The only builder that fills the bitmap number; the others leave it at 0.
inline ControlTemplate Picture(int id, int bitmap, const char* text = "") {
  return {id, ControlKind::PictureButton, text, false, false, false, bitmap};
}

// The controls are listed in the order given. No positions are passed, only the size of the whole
// dialog, so that order is all a caller can say about layout.
inline DialogTemplate Dialog(int id, const char* caption, int width, int height,
                             std::initializer_list<ControlTemplate> controls) {
  return {id, caption, width, height, controls};
}

}  // namespace resources

}  // namespace skelvane
