#include "host/command/command_processor.h"

#include <algorithm>
#include <string>
#include <utility>

#include "host/db/change_tracker.h"
#include "host/object/host_object.h"
#include "host/object/host_registration.h"
#include "host/session/session.h"
#include "host/ui/alerts.h"

namespace host {
namespace {

class CommandSequence : public CPMUnknown<ICommandSequence> {
 public:
  explicit CommandSequence(IPMUnknown* boss) : CPMUnknown<ICommandSequence>(boss) {}
  void SetName(const PMString& name) override { name_ = name; }
  PMString GetName() const override { return name_; }
  void SetUndoable(bool undoable) override { undoable_ = undoable; }
  bool IsUndoable() const override { return undoable_; }
  void SetState(ErrorCode state) override { state_ = state; }
  ErrorCode GetState() const override { return state_; }

 private:
  PMString name_;
  bool undoable_ = true;
  ErrorCode state_ = kSuccess;
};
HOST_REGISTER_IMPLEMENTATION(CommandSequence, kCommandSequenceImpl);

void DefineCommandSequenceClass(ClassTable& classes) {
  classes.Define(ClassDefinition{kCommandSequenceBoss,
                                 kInvalidClass,
                                 "kCommandSequenceBoss",
                                 {{IID_ICOMMANDSEQUENCE, kCommandSequenceImpl}}});
}
HOST_DEFINE_CLASSES(DefineCommandSequenceClass);

CommandProcessor* CurrentProcessor() {
  Session* session = Session::Current();
  return session ? &session->Commands() : nullptr;
}

}  // namespace

CommandProcessor::CommandProcessor(ChangeTracker& changes, AlertService& alerts)
    : changes_(changes), alerts_(alerts) {}

CommandProcessor::~CommandProcessor() {
  for (OpenSequence& open : open_) open.sequence->Release();
  RemoveAllInterceptors();
}

ICommand* CommandProcessor::CreateCommand(ClassID commandClass) {
  Session* session = Session::Current();
  if (!session) return nullptr;
  return static_cast<ICommand*>(session->CreateObject(commandClass, IID_ICOMMAND));
}

ErrorCode CommandProcessor::Process(ICommand* command) {
  const HostObject* object = HostObject::Of(command);
  command->AddRef();
  CommandRecord entry{object ? object->GetClass() : kInvalidClass, command->GetName(),
                      command->GetItemList(), InterfacePtr<ICommand>(command)};
  entry.sequenceDepth = SequenceDepth();
  // Logged when it starts, so that commands it processes itself come after it.
  const std::size_t index = commandLog_.size();
  commandLog_.push_back(std::move(entry));
  auto finish = [&](ErrorCode result, bool ran) {
    if (index < commandLog_.size()) {  // a test may have cleared the log meanwhile
      commandLog_[index].result = result;
      commandLog_[index].ran = ran;
    }
    return result;
  };

  if (errorCode_ != kSuccess) return finish(errorCode_, false);
  if (const InterceptResult taken = Intercept(command); taken != kCmdNotHandled) {
    if (index < commandLog_.size()) commandLog_[index].intercepted = taken;
    return finish(kSuccess, false);
  }
  auto failure = failures_.find(commandLog_[index].commandClass);
  if (failure != failures_.end()) {
    errorCode_ = failure->second;
    return finish(errorCode_, false);
  }

  const PMString name = commandLog_[index].name;
  if (!open_.empty() && topCommandName_.IsEmpty()) topCommandName_ = name;
  const bool ownStep = !changes_.IsOpen();
  changes_.Open();
  command->SetUpTarget();
  command->SetCommandState(ICommand::kDoing);
  command->Do();
  if (errorCode_ == kSuccess) {
    command->SetCommandState(ICommand::kDone);
    command->DoNotify();
  }
  const ErrorCode result = errorCode_;
  if (result != kSuccess) command->SetCommandState(ICommand::kNotDone);
  changes_.Close(ownStep && result != kSuccess ? StepEnd::kRollBack : StepEnd::kKeep, name);
  return finish(result, true);
}

ICommandSequence* CommandProcessor::BeginSequence() {
  Session* session = Session::Current();
  if (refuseSequences_ || !session) return nullptr;
  auto* sequence = static_cast<ICommandSequence*>(
      session->CreateObject(kCommandSequenceBoss, IID_ICOMMANDSEQUENCE));
  if (!sequence) return nullptr;
  const bool owner = !changes_.IsOpen();
  if (owner) {
    errorCode_ = kSuccess;
    topFailed_ = false;
    topCommandName_.clear();
  }
  changes_.Open();
  sequence->AddRef();  // the caller's reference; the processor keeps the first
  open_.push_back(OpenSequence{sequence, owner});
  return sequence;
}

ErrorCode CommandProcessor::EndSequence(ICommandSequence* sequence) {
  if (!sequence) return errorCode_;
  auto it = std::find_if(open_.begin(), open_.end(), [sequence](const OpenSequence& open) {
    return open.sequence == sequence;
  });
  if (it == open_.end()) {
    // Ended already with an outer sequence: only the caller's reference is left.
    auto early = std::find(endedEarly_.begin(), endedEarly_.end(), sequence);
    if (early != endedEarly_.end()) {
      endedEarly_.erase(early);
      sequence->Release();
    }
    return errorCode_;
  }
  // Sequences begun inside it and still open end with it; their callers' ends only give
  // back their references.
  while (open_.back().sequence != sequence) {
    endedEarly_.push_back(open_.back().sequence);
    EndInnermost();
  }
  EndInnermost();
  sequence->Release();  // the caller's reference
  return errorCode_;
}

void CommandProcessor::EndInnermost() {
  const OpenSequence open = open_.back();
  open_.pop_back();
  ICommandSequence* sequence = open.sequence;
  SequenceRecord record{sequence->GetName(),
                        static_cast<int>(open_.size()) + 1,
                        sequence->IsUndoable(),
                        sequence->GetState(),
                        errorCode_,
                        false};
  if (sequence->GetState() != kSuccess) topFailed_ = true;
  if (open.owner) {
    const bool failed = errorCode_ != kSuccess || topFailed_;
    const PMString name = record.name.IsEmpty() ? topCommandName_ : record.name;
    const StepEnd end = failed                   ? StepEnd::kRollBack
                        : sequence->IsUndoable() ? StepEnd::kKeep
                                                 : StepEnd::kKeepNotUndoable;
    record.rolledBack = failed;
    changes_.Close(end, name);
  } else {
    changes_.Close(StepEnd::kKeep, PMString());
  }
  sequenceLog_.push_back(std::move(record));
  sequence->Release();
}

void CommandProcessor::EndTopLevelOperation() {
  if (!open_.empty() || changes_.IsOpen() || errorCode_ == kSuccess) return;
  const ErrorCode code = std::exchange(errorCode_, kSuccess);
  ++failureAlerts_;
  // Recorded in the log without asking the user: the operation has already ended.
  UserRequest request;
  request.alertKind = AlertKind::kError;
  request.text = FailureAlertText(code);
  PMString ok("OK");
  ok.SetTranslatable(false);
  request.buttons.push_back(ok);
  const bool show = alerts_.ShowAlerts();
  alerts_.SetShowAlerts(false);
  alerts_.Show(std::move(request));
  alerts_.SetShowAlerts(show);
}

InterceptResult CommandProcessor::Intercept(ICommand* command) {
  if (interceptors_.empty()) return kCmdNotHandled;
  // Each is held for its call: an interceptor may remove itself, or others, while asked.
  std::vector<InterfacePtr<ICommandInterceptor>> asked;
  for (auto it = interceptors_.rbegin(); it != interceptors_.rend(); ++it) {
    (*it)->AddRef();
    asked.emplace_back(*it);
  }
  for (const auto& interceptor : asked) {
    if (const InterceptResult answer = interceptor->InterceptProcess(command);
        answer != kCmdNotHandled)
      return answer;
  }
  return kCmdNotHandled;
}

void CommandProcessor::InstallInterceptor(ICommandInterceptor* interceptor) {
  if (!interceptor || IsInterceptorInstalled(interceptor)) return;
  interceptor->AddRef();
  interceptors_.push_back(interceptor);
}

void CommandProcessor::RemoveInterceptor(ICommandInterceptor* interceptor) {
  auto it = std::find(interceptors_.begin(), interceptors_.end(), interceptor);
  if (it == interceptors_.end()) return;
  interceptors_.erase(it);
  // Released only once it is off the list: the release may destroy it.
  interceptor->Release();
}

bool CommandProcessor::IsInterceptorInstalled(const ICommandInterceptor* interceptor) const {
  return std::find(interceptors_.begin(), interceptors_.end(), interceptor) != interceptors_.end();
}

void CommandProcessor::RemoveAllInterceptors() {
  while (!interceptors_.empty()) RemoveInterceptor(interceptors_.back());
}

void CommandProcessor::SetCommandFailure(ClassID commandClass, ErrorCode error) {
  failures_[commandClass] = error;
}

void EndTopLevelOperation() {
  if (CommandProcessor* processor = CurrentProcessor()) processor->EndTopLevelOperation();
}

void InstallCommandInterceptor(ICommandInterceptor* interceptor) {
  if (CommandProcessor* processor = CurrentProcessor()) processor->InstallInterceptor(interceptor);
}

void DeinstallCommandInterceptor(ICommandInterceptor* interceptor) {
  if (CommandProcessor* processor = CurrentProcessor()) processor->RemoveInterceptor(interceptor);
}

bool IsCommandInterceptorInstalled(const ICommandInterceptor* interceptor) {
  CommandProcessor* processor = CurrentProcessor();
  return processor && processor->IsInterceptorInstalled(interceptor);
}

PMString FailureAlertText(ErrorCode code) {
  PMString text("The operation could not be completed (error ");
  text.AppendNumber(code);
  text.Append(").");
  text.SetTranslatable(false);
  return text;
}

}  // namespace host

namespace ErrorUtils {

void PMSetGlobalErrorCode(ErrorCode code) {
  if (host::CommandProcessor* processor = host::CurrentProcessor()) {
    processor->SetGlobalErrorCode(code);
  }
}

ErrorCode PMGetGlobalErrorCode() {
  host::CommandProcessor* processor = host::CurrentProcessor();
  return processor ? processor->GlobalErrorCode() : kSuccess;
}

}  // namespace ErrorUtils

namespace CmdUtils {

ICommand* CreateCommand(ClassID commandClass) {
  host::CommandProcessor* processor = host::CurrentProcessor();
  return processor ? processor->CreateCommand(commandClass) : nullptr;
}

ErrorCode ProcessCommand(ICommand* command) {
  host::CommandProcessor* processor = host::CurrentProcessor();
  return processor ? processor->Process(command) : kFailure;
}

ICommandSequence* BeginCommandSequence() {
  host::CommandProcessor* processor = host::CurrentProcessor();
  return processor ? processor->BeginSequence() : nullptr;
}

ErrorCode EndCommandSequence(ICommandSequence* sequence) {
  host::CommandProcessor* processor = host::CurrentProcessor();
  return processor ? processor->EndSequence(sequence) : kSuccess;
}

SequenceContext::SequenceContext() : sequence_(BeginCommandSequence()) {}

SequenceContext::SequenceContext(const PMString& name) : SequenceContext() {
  if (sequence_) sequence_->SetName(name);
}

SequenceContext::~SequenceContext() {
  EndCommandSequence(sequence_);
}

ErrorCode SequenceContext::State() const {
  return sequence_ ? sequence_->GetState() : kFailure;
}

void SequenceContext::SetState(ErrorCode state) {
  if (sequence_) sequence_->SetState(state);
}

}  // namespace CmdUtils
