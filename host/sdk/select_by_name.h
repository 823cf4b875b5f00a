// The host's select-by-name dialog: a list of the scene's nodes that a caller filters, titles and reads.
#pragma once

#include <string>
#include <vector>

class SceneNode;

class SelectByNameRequest {
 public:
  virtual ~SelectByNameRequest() = default;
  // The dialog's title and the text of its confirming button.
  virtual std::string Title() = 0;
  virtual std::string ButtonText() = 0;
  // True when only one node may be chosen.
  virtual bool SingleSelection() = 0;
  // True for the nodes the dialog lists.
  virtual bool Accepts(SceneNode* node) = 0;
  // True for the nodes shown highlighted when the dialog opens.
  virtual bool Highlighted(SceneNode*) { return false; }
  // On confirmation: the chosen nodes, in list order.
  virtual void Chosen(const std::vector<SceneNode*>& nodes) = 0;
};
