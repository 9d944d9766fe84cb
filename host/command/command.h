// Commands. A command is a host object of a command class: its ICommand implementation
// (a class derived from Command) does the work, and its data interfaces are further
// interfaces of the same object, which the caller fills before processing
// (InterfacePtr<IBoolData> data(command, IID_IBOOLDATA)). CmdUtils::ProcessCommand runs it.
//
// A command reports failure by setting the global error code (ErrorUtils) in Do. What Do
// changes in databases is undone by the framework: the states its PreDirty calls saved are
// put back, and the objects it created or deleted leave or return.
#pragma once

#include <cstdint>

#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "host/ids/db_ids.h"
#include "host/object/cpm_unknown.h"
#include "host/object/ipm_unknown.h"

class ICommand : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ICOMMAND;

  // Where the command is in its processing: not done before it runs and after it failed,
  // being done while Do runs, done once Do succeeded (its notices see it done).
  enum CommandState : std::int32_t { kNotDone = 0, kDoing = 1, kDone = 2 };
  virtual CommandState GetCommandState() const = 0;
  // The framework's call.
  virtual void SetCommandState(CommandState state) = 0;

  // The objects the command works on. Some commands replace them with their results.
  virtual const UIDList& GetItemList() const = 0;
  virtual void SetItemList(const UIDList& items) = 0;
  // The database the command changes; by default that of its item list.
  virtual IDataBase* GetTarget() const = 0;
  virtual void SetTarget(IDataBase* database) = 0;
  // The name of the undo step, and of the command in the log: the name set, else the one
  // the command creates, else empty.
  virtual PMString GetName() = 0;
  virtual void SetName(const PMString& name) = 0;

  // The framework's calls, in this order, while the command is processed: SetUpTarget, Do,
  // and DoNotify when Do left the global error code 0.
  virtual void SetUpTarget() = 0;
  virtual void Do() = 0;
  virtual void DoNotify() = 0;
  // A new string with the command's own name, which the caller deletes; null for none.
  virtual PMString* CreateName() = 0;
};

// The base of every command implementation.
class Command : public CPMUnknown<ICommand> {
 public:
  explicit Command(IPMUnknown* boss) : CPMUnknown<ICommand>(boss) {}

  const UIDList& GetItemList() const override { return items_; }
  void SetItemList(const UIDList& items) override { items_ = items; }
  IDataBase* GetTarget() const override { return target_; }
  void SetTarget(IDataBase* database) override { target_ = database; }
  PMString GetName() override;
  void SetName(const PMString& name) override {
    name_ = name;
    named_ = true;
  }

  // Sets the target to the item list's database unless one is set.
  void SetUpTarget() override;
  void DoNotify() override {}
  PMString* CreateName() override { return nullptr; }
  CommandState GetCommandState() const override { return state_; }
  void SetCommandState(CommandState state) override { state_ = state; }

 private:
  CommandState state_ = kNotDone;
  UIDList items_;
  IDataBase* target_ = nullptr;
  PMString name_;
  bool named_ = false;
};

// Command data: a 32-bit integer (interface 0x1002).
class IIntData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IINTDATA;
  virtual void Set(std::int32_t value) = 0;
  virtual std::int32_t Get() const = 0;
};

// Command data: a 16-bit boolean (interface 0x1003).
class IBoolData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IBOOLDATA;
  virtual void Set(std::int16_t value) = 0;
  virtual std::int16_t Get() const = 0;
};

// Command data: a string.
class IStringData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ISTRINGDATA;
  virtual void Set(const PMString& value) = 0;
  virtual const PMString& Get() const = 0;
};

// Command data: a reference to a persistent object (interface 0x1004).
class IUIDData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IUIDDATA;
  virtual void Set(const UIDRef& ref) = 0;
  virtual const UIDRef& GetRef() const = 0;
  virtual IDataBase* GetItemDataBase() const = 0;
  virtual UID GetItem() const = 0;
};
