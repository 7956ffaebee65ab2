#include "common/fault_point.h"

namespace {

FaultPointFunction& Function() {
  static FaultPointFunction function;
  return function;
}

}  // namespace

void SetFaultPoint(FaultPointFunction function) { Function() = std::move(function); }

void PassFaultPoint(const char* operation, const std::string& path) {
  // The text is made only for a test that listens.
  if (Function()) Function()(std::string(operation) + " " + path);
}
