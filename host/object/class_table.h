// The class table: which implementation each host class aggregates under which interface.
// The host defines its own classes in code; a plug-in's classes and its add-ins to host
// classes come from its resources.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/base/ids.h"

class ImplementationRegistry;

struct ClassEntry {
  InterfaceID interfaceID;
  ImplementationID implementationID;
};

struct ClassDefinition {
  ClassID id;
  ClassID parent = kInvalidClass;  // inherited interfaces, overridden by the class's own
  std::string name;
  std::vector<ClassEntry> entries;
};

class ClassTable {
 public:
  // A repeated definition of a class replaces it.
  void Define(ClassDefinition definition);
  // Adds (or replaces) one interface of an existing or later class.
  void AddIn(ClassID target, ClassEntry entry);
  bool IsDefined(ClassID id) const;
  const ClassDefinition* Find(ClassID id) const;
  // Every interface of the class: its parents', then its own, then add-ins; a later entry
  // for the same interface replaces an earlier one.
  std::vector<ClassEntry> InterfacesOf(ClassID id) const;
  // One line per implementation that a class names and nobody registered, or a parent
  // that is not defined.
  std::vector<std::string> Validate(const ImplementationRegistry& registry) const;
  // Grows with every change, so that objects made before a plug-in added interfaces to
  // their class see them.
  std::uint64_t Generation() const { return generation_; }

 private:
  std::uint64_t generation_ = 0;
  std::unordered_map<ClassID, ClassDefinition> classes_;
  std::unordered_map<ClassID, std::vector<ClassEntry>> addIns_;
};
