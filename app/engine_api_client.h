// The engine API as a sibling module reaches it: messages to the plug-in's module interface
// on the session, each with a caller record and an argument block of the sender's own, read
// back when the plug-in has answered. vtd's jobs drive the plug-in only through it.
#pragma once

#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/module_gateway.h"
#include "core/sibling_modules.h"
#include "host/base/ids.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "host/object/interface_ptr.h"
#include "host/session/memory_service.h"
#include "run/engine_api.h"

namespace vtd {

// The module code vtd signs its messages with, as a sibling module signs its own.
constexpr std::uint32_t kVtdModuleCode = FourCharCode("vtd ");

// A length-prefixed name of at most 255 bytes.
struct Name {
  unsigned char bytes[256] = {};
  Name() = default;
  explicit Name(const std::string& text) {
    std::size_t n = text.size() < 255 ? text.size() : 255;
    bytes[0] = static_cast<unsigned char>(n);
    std::memcpy(bytes + 1, text.data(), n);
  }
  std::string Text() const {
    return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]);
  }
};

class EngineApi {
 public:
  explicit EngineApi(IVORAModule* module) : module_(module) {}

  // One message; answers the operation's status from the caller record, or -1 when the
  // request was not handled.
  std::int32_t Send(std::int32_t opcode, ModuleCallerRecord& caller, ModuleArgumentBlock* args) {
    WriteBlockField<std::uint32_t>(&caller, kCallerModuleCode, kVtdModuleCode);
    SetCallerStatus(&caller, kApiFailed);
    ModuleMessage message{kModuleResultUnanswered, opcode, &caller, args};
    module_->HandleMessage(&message);
    return message.result == 0 ? CallerStatus(&caller) : kApiFailed;
  }

  std::int32_t SelectDefinition(const std::string& name) {
    ModuleCallerRecord caller{};
    ModuleArgumentBlock args{};
    UIDRef frontDocument = kInvalidUIDRef;
    Name definition(name);
    std::uint8_t detectRecordDelimiter = 0;
    args.slots[0].pointer = &frontDocument;
    args.slots[1].pointer = definition.bytes;
    args.slots[2].pointer = &detectRecordDelimiter;
    return Send(kApiOpSelectDefinition, caller, &args);
  }

  std::int32_t LoadDdf(const std::string& path) {
    ModuleCallerRecord caller{};
    ModuleArgumentBlock args{};
    std::string copy = path;
    args.slots[0].pointer = copy.data();
    return Send(kApiOpLoadDdf, caller, &args);
  }

  std::int32_t OpenDataFile(const std::string& path, std::uint32_t* count,
                            std::uint16_t* countError) {
    ModuleCallerRecord caller{};
    std::memcpy(BlockBytes(&caller, kCallerName), path.data(), path.size());
    const std::int32_t status = Send(kApiOpOpenDataFile, caller, nullptr);
    *count = ReadBlockField<std::uint32_t>(&caller, kCallerCount);
    *countError = ReadBlockField<std::uint16_t>(&caller, kCallerCountError);
    return status;
  }

  std::int32_t ExtractionRecordAt(std::uint32_t index, std::string& name) {
    ModuleCallerRecord caller{};
    WriteBlockField<std::uint32_t>(&caller, kCallerInputIndex, index);
    const std::int32_t status = Send(kApiOpExtractionRecordAt, caller, nullptr);
    Name answer;
    std::memcpy(answer.bytes, BlockBytes(&caller, kCallerName), sizeof answer.bytes);
    name = answer.Text();
    return status;
  }

  // The text with its placeholders expanded for the record (from 0), in place.
  std::int32_t ExpandParams(PMString& text, std::int32_t record) {
    ModuleCallerRecord caller{};
    ModuleArgumentBlock args{};
    args.slots[0].pointer = &text;
    args.slots[1].pointer = &record;
    return Send(kApiOpExpandParams, caller, &args);
  }

  // The value goes into bytes; the block the plug-in handed over is given back to the
  // session's memory, where it came from.
  std::int32_t Fetch(std::int32_t record, const std::string& extractionRecord,
                     host::MemoryService& memory, std::string& bytes, bool& hasData) {
    ModuleCallerRecord caller{};
    ModuleArgumentBlock args{};
    Name name(extractionRecord);
    Name noRule;
    std::uint8_t locate = 0;
    void* data = nullptr;
    std::uint32_t length = 0;
    UIDRef frontDocument = kInvalidUIDRef;
    args.slots[0].pointer = &record;
    args.slots[1].pointer = name.bytes;
    args.slots[2].pointer = &locate;
    args.slots[3].pointer = &data;
    args.slots[4].pointer = &length;
    args.slots[6].pointer = noRule.bytes;
    args.slots[7].pointer = &frontDocument;
    const std::int32_t status = Send(kApiOpFetchRecordNumberData, caller, &args);
    hasData = data != nullptr;
    bytes.assign(static_cast<const char*>(data), data ? length : 0);
    memory.Free(data);
    return status;
  }

  // 529: the record count and the header flag the engine reports with it.
  std::int32_t RecordCount(std::uint32_t* count, std::uint16_t* headerFlag);

  // 1258: for each record whose field `searchField` equals `value` (every record without a
  // value), the value of `resultField` and the record's number.
  struct SearchMatch {
    std::string value;  // UTF-8
    std::int32_t record = 0;
  };
  std::int32_t Search(const std::string& searchField, const std::string* value,
                      const std::string& resultField, bool exact, bool skipHeader, bool distinct,
                      std::vector<SearchMatch>& matches);

  // The build messages of vtd merge and vtd pull.
  std::int32_t ShowAlerts(std::uint8_t allowed);
  // The header flag and the range code each only when given.
  std::int32_t SetRecordRangeText(const std::uint8_t* headerFlag, const std::int32_t* rangeCode);
  // On the front document.
  std::int32_t ArmBuild(std::int32_t* totalLinks, std::int32_t* recordsPerPage);
  std::int32_t SetRecordRange(std::int32_t first, std::int32_t last);
  std::int32_t BuildDocumentFile();
  struct BuildStatus {
    std::int32_t lastError = 0;
    std::int32_t buildState = 0;
    std::int32_t percentDone = 0;
    std::int32_t fontCount = 0;
    std::int32_t oversetFrames = 0;
    std::int32_t oversetTexts = 0;
    std::int32_t driverCounters[3] = {};
    std::uint32_t warningCodes[10] = {};
    std::int32_t missingRecords = 0;
    std::int32_t moduleDataFailures = 0;
    std::int32_t dataErrors = 0;
    std::uint32_t assetsFound = 0;
    std::uint32_t assetsMissing = 0;
  };
  // Answers the message's status, the run's last error.
  std::int32_t GetBuildStatus(BuildStatus& status);

  // The document pass of vtd pass, in the pricing mode the preparation switches to.
  // On the document (invalid: the front document).
  std::int32_t PrepareDocumentPass(UIDRef document);
  std::int32_t SetPassPageRange(std::int32_t first, std::int32_t last);
  std::int32_t StartDocumentPass();
  // As the build's status: buildState is the pass count (0 when the pass is done) and
  // oversetTexts the text-frame problems.
  std::int32_t GetPassStatus(BuildStatus& status);

 private:
  // 1206's and 567's status, which share their outputs.
  std::int32_t ReadStatus(std::int32_t opcode, BuildStatus& status);

  IVORAModule* module_;
};

// The plug-in's engine API on the session; null, with a line on out, when it offers none.
InterfacePtr<IVORAModule> EngineModule(std::ostream& out);

}  // namespace vtd
