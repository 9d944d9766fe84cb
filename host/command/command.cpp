#include "host/command/command.h"

#include <memory>

#include "host/object/host_registration.h"

PMString Command::GetName() {
  if (named_) return name_;
  std::unique_ptr<PMString> created(CreateName());
  return created ? *created : PMString();
}

void Command::SetUpTarget() {
  if (!target_) target_ = items_.GetDataBase();
}

namespace host {
namespace {

class IntData : public CPMUnknown<IIntData> {
 public:
  explicit IntData(IPMUnknown* boss) : CPMUnknown<IIntData>(boss) {}
  void Set(std::int32_t value) override { value_ = value; }
  std::int32_t Get() const override { return value_; }

 private:
  std::int32_t value_ = 0;
};
HOST_REGISTER_IMPLEMENTATION(IntData, kIntDataImpl);

class BoolData : public CPMUnknown<IBoolData> {
 public:
  explicit BoolData(IPMUnknown* boss) : CPMUnknown<IBoolData>(boss) {}
  void Set(std::int16_t value) override { value_ = value; }
  std::int16_t Get() const override { return value_; }

 private:
  std::int16_t value_ = 0;
};
HOST_REGISTER_IMPLEMENTATION(BoolData, kBoolDataImpl);

class StringData : public CPMUnknown<IStringData> {
 public:
  explicit StringData(IPMUnknown* boss) : CPMUnknown<IStringData>(boss) {}
  void Set(const PMString& value) override { value_ = value; }
  const PMString& Get() const override { return value_; }

 private:
  PMString value_;
};
HOST_REGISTER_IMPLEMENTATION(StringData, kStringDataImpl);

class UIDData : public CPMUnknown<IUIDData> {
 public:
  explicit UIDData(IPMUnknown* boss) : CPMUnknown<IUIDData>(boss) {}
  void Set(const UIDRef& ref) override { ref_ = ref; }
  const UIDRef& GetRef() const override { return ref_; }
  IDataBase* GetItemDataBase() const override { return ref_.GetDataBase(); }
  UID GetItem() const override { return ref_.GetUID(); }

 private:
  UIDRef ref_;
};
HOST_REGISTER_IMPLEMENTATION(UIDData, kUIDDataImpl);

}  // namespace
}  // namespace host
