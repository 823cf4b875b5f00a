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
  virtual RefResult NotifyRefChanged(RefMessage) { return RefResult::Succeed; }
};

class Object : public ReferenceMaker {
 public:
  virtual Class_ID ClassID() const = 0;
  virtual SClass_ID SuperClassID() const = 0;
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

  virtual bool Save(ChunkWriter&) { return true; }
  virtual IOResult Load(ChunkReader&) { return IOResult::Ok; }
  virtual Object* Clone() const = 0;
  virtual void DeleteThis() { delete this; }
};

class ClassDesc {
 public:
  virtual ~ClassDesc() = default;
  virtual bool IsPublic() const { return true; }
  virtual Object* Create(bool loading) = 0;
  virtual std::string ClassName() const = 0;
  virtual SClass_ID SuperClassID() const = 0;
  virtual Class_ID ClassID() const = 0;
  virtual std::string Category() const = 0;
  virtual void ResetClassParams(bool /*fileReset*/) {}
};
