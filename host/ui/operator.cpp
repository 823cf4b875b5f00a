#include "host/ui/operator.h"

#include "host/ui/scripted_operator.h"

namespace host {
namespace {

Operator* currentOperator = nullptr;

// With nobody in charge every request gets its default, as a scripted operator with empty queues gives.
Operator& DefaultOperator() {
  static ScriptedOperator defaults;
  return defaults;
}

}  // namespace

Operator& CurrentOperator() { return currentOperator ? *currentOperator : DefaultOperator(); }

void SetOperator(Operator* op) { currentOperator = op; }

ScopedOperator::ScopedOperator(Operator& op) : previous_(currentOperator) { currentOperator = &op; }

ScopedOperator::~ScopedOperator() { currentOperator = previous_; }

}  // namespace host
