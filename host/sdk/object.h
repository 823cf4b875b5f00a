// Objects in the host scene and the class descriptors through which the host makes them.
#pragma once

#include <string>

#include "chunks.h"
#include "mesh.h"
#include "param_block.h"
#include "values.h"

class SceneNode;
class HostInterface;

enum class RefMessage { Changed, GetParamName, GetParamDim };
enum class RefResult { Succeed, Stop };

// Anything that holds references (object to parameter block) and hears their change messages.
class ReferenceMaker {
 public:
  virtual ~ReferenceMaker() = default;
  // A reference changed: a parameter block sends Changed on every write, changed or not.
  virtual RefResult NotifyRefChanged(RefMessage) { return RefResult::Succeed; }
};

class Object : public ReferenceMaker {
 public:
  // The object's class and super class, as its class descriptor gives them.
  virtual Class_ID ClassID() const = 0;
  virtual SClass_ID SuperClassID() const = 0;
  // The class name as the host shows it.
  virtual std::string GetClassName() const = 0;
  // The name given to a node made for this object by interactive creation.
  virtual std::string GetObjectName() const { return GetClassName(); }

  // Reference 0: the parameter block (null for objects without one).
  virtual IParamBlock* GetParamBlock() { return nullptr; }
  // Takes the block over (the host's storage of reference 0 on load and clone): frees the block held
  // before and makes itself the new block's owner.
  virtual void SetParamBlock(IParamBlock*) {}

  // A wrapping layer (super class 2) gives the object beneath it.
  virtual Object* GetObjectBeneath() { return nullptr; }

  // The host calls this before showing the object; objects may update themselves here.
  virtual void Display(TimeValue, SceneNode*) {}
  // World-space or local mesh to render; null when the object has none.
  virtual const Mesh* GetRenderMesh(TimeValue, SceneNode*) { return nullptr; }

  // The object's own chunks in the host's scene file (the host saves the parameter block); chunks left
  // open are closed for it. False fails the save, naming the object's class and node.
  virtual bool Save(ChunkWriter&) { return true; }
  // Reads back what Save wrote, after the host has set the parameter block; the host reports Error as a
  // warning that names the node.
  virtual IOResult Load(ChunkReader&) { return IOResult::Ok; }
  // A copy with its own parameter block, owned by the caller.
  virtual Object* Clone() const = 0;
  // The host frees objects only through this.
  virtual void DeleteThis() { delete this; }
};

class ClassDesc {
 public:
  virtual ~ClassDesc() = default;
  // False hides the class from the create panel; the host still makes it on load.
  virtual bool IsPublic() const { return true; }
  // A new object of the class; loading is true when the scene file will set it up.
  virtual Object* Create(bool loading) = 0;
  // What the descriptor describes: the class's name, super class, id and the create panel's category.
  virtual std::string ClassName() const = 0;
  virtual SClass_ID SuperClassID() const = 0;
  virtual Class_ID ClassID() const = 0;
  virtual std::string Category() const = 0;
  // The host's reset (fileReset true) or a new session: class-wide settings go back to their defaults.
  virtual void ResetClassParams(bool /*fileReset*/) {}
};
