#include "host/object/class_table.h"

#include <cstdio>
#include <unordered_set>

#include "host/object/implementation_registry.h"

namespace {
void Merge(std::vector<ClassEntry>& into, const ClassEntry& entry) {
  for (auto& existing : into) {
    if (existing.interfaceID == entry.interfaceID) {
      existing = entry;
      return;
    }
  }
  into.push_back(entry);
}

std::string Hex(std::uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%X", value);
  return buffer;
}
}  // namespace

void ClassTable::Define(ClassDefinition definition) {
  ClassID id = definition.id;
  classes_[id] = std::move(definition);
  ++generation_;
}

void ClassTable::AddIn(ClassID target, ClassEntry entry) {
  Merge(addIns_[target], entry);
  ++generation_;
}

bool ClassTable::IsDefined(ClassID id) const {
  return classes_.count(id) != 0;
}

const ClassDefinition* ClassTable::Find(ClassID id) const {
  auto it = classes_.find(id);
  return it == classes_.end() ? nullptr : &it->second;
}

std::vector<ClassEntry> ClassTable::InterfacesOf(ClassID id) const {
  std::vector<const ClassDefinition*> chain;
  std::unordered_set<ClassID> seen;
  for (const ClassDefinition* d = Find(id); d && seen.insert(d->id).second;
       d = d->parent == kInvalidClass ? nullptr : Find(d->parent)) {
    chain.push_back(d);
  }
  std::vector<ClassEntry> result;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    for (const auto& entry : (*it)->entries) Merge(result, entry);
    auto addIns = addIns_.find((*it)->id);
    if (addIns != addIns_.end()) {
      for (const auto& entry : addIns->second) Merge(result, entry);
    }
  }
  return result;
}

std::vector<std::string> ClassTable::Validate(const ImplementationRegistry& registry) const {
  std::vector<std::string> problems;
  auto check = [&](const std::string& where, const ClassEntry& entry) {
    if (!registry.Find(entry.implementationID)) {
      problems.push_back(where + ": implementation " + Hex(entry.implementationID.Get()) +
                         " for interface " + Hex(entry.interfaceID.Get()) + " is not registered");
    }
  };
  for (const auto& [id, definition] : classes_) {
    std::string where = "class " + (definition.name.empty() ? Hex(id.Get()) : definition.name);
    if (definition.parent != kInvalidClass && !IsDefined(definition.parent)) {
      problems.push_back(where + ": parent class " + Hex(definition.parent.Get()) +
                         " is not defined");
    }
    for (const auto& entry : definition.entries) check(where, entry);
  }
  for (const auto& [target, entries] : addIns_) {
    std::string where = "add-in to class " + Hex(target.Get());
    if (!IsDefined(target)) problems.push_back(where + ": the class is not defined");
    for (const auto& entry : entries) check(where, entry);
  }
  return problems;
}
