#include "links/rule_records.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstring>
#include <string>
#include <string_view>

#include "core/memory.h"
#include "core/messages.h"
#include "host/base/json_text.h"
#include "host/db/persist.h"
#include "host/text/tables.h"
#include "links/data_tag_manager.h"
#include "walk/tag_descriptor.h"

namespace {

// The names and alert texts of one record kind; the two kinds differ in nothing else.
struct RecordKind {
  const char* recordMember;
  const char* critMember;
  const char* actionMember;
  const char* noMemoryText;
  const char* parseErrorText;
  const char* missingRecordText;
  const char* missingCritText;
  const char* missingActionText;
};

constexpr RecordKind kActionFrame{
    "actionFrameAttrRec",
    "actionFrameCritList",
    "actionFrameActionList",
    "EncodeActionFrameAttrRec(): Could not allocate memory for ActionFrameAttrRec JSON buffer.",
    "DecodeActionFrameAttrRec(): Cannot parse actionFrameAttrRec JSON buffer.",
    "DecodeActionFrameAttrRec(): JSON object missing member 'actionFrameAttrRec'.",
    "DecodeActionFrameAttrRec(): JSON object missing member 'actionFrameCritList'.",
    "DecodeActionFrameAttrRec(): JSON object missing member 'actionFrameActionList'.",
};

constexpr RecordKind kVarTable{
    "varTableAttrRec",
    "varTableCritList",
    "varTableActionList",
    "EncodeVarTableAttrRec(): Could not allocate memory for VarTableAttrRec JSON buffer.",
    "DecodeVarTableAttrRec(): Cannot parse VarTableAttrRec JSON buffer.",
    "DecodeVarTableAttrRec(): JSON object missing member 'varTableAttrRec'.",
    "DecodeVarTableAttrRec(): JSON object missing member 'varTableCritList'.",
    "DecodeVarTableAttrRec(): JSON object missing member 'varTableActionList'.",
};

constexpr const char* kApplyFailedKey = "0x1B9B00kVORAErrorApplySequenceFailed";

// These texts are shown as they stand: they are no string keys.
void LiteralAlert(const char* text) {
  PMString shown(text);
  shown.SetTranslatable(false);
  VORAErrorAlertPM(shown);
}

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

void WriteList(JsonWriter& writer, const char* member, const RuleItemList& list) {
  writer.Key(member);
  writer.StartArray();
  for (const RuleItem& item : list) {
    const std::string arg = item.arg.GetUtf8String();
    writer.StartObject();
    writer.Key("item");
    writer.Int(item.item);
    writer.Key("arg");
    writer.String(arg.data(), static_cast<rapidjson::SizeType>(arg.size()));
    writer.Key("context");
    writer.Int(item.context);
    writer.EndObject();
  }
  writer.EndArray();
}

template <typename Record>
std::int32_t Encode(const RecordKind& kind, const Record* record, void** outBlock) {
  if (!record || !outBlock) return 1;
  rapidjson::StringBuffer buffer;
  JsonWriter writer(buffer);
  writer.StartObject();
  writer.Key("version");
  writer.Int(1);
  writer.Key(kind.recordMember);
  writer.StartObject();
  WriteList(writer, kind.critMember, record->critList);
  WriteList(writer, kind.actionMember, record->actionList);
  writer.EndObject();
  writer.EndObject();

  const auto length = static_cast<std::int32_t>(buffer.GetSize());
  void* block = NewPtr(length);
  if (!block) {
    *outBlock = nullptr;
    LiteralAlert(kind.noMemoryText);
    return 1;
  }
  std::memcpy(block, buffer.GetString(), static_cast<std::size_t>(length));
  *outBlock = block;
  return 0;
}

// The member of an object, when it is there and of the kind asked for.
const rapidjson::Value* Member(const rapidjson::Value& object, const char* name,
                               rapidjson::Type type) {
  if (!object.IsObject()) return nullptr;
  const auto found = object.FindMember(name);
  if (found == object.MemberEnd() || found->value.GetType() != type) return nullptr;
  return &found->value;
}

std::int32_t IntField(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject()) return 0;
  const auto found = object.FindMember(name);
  if (found == object.MemberEnd() || !found->value.IsInt()) return 0;
  return found->value.GetInt();
}

PMString TextField(const rapidjson::Value& object, const char* name) {
  PMString text;
  text.SetTranslatable(false);
  if (!object.IsObject()) return text;
  const auto found = object.FindMember(name);
  if (found == object.MemberEnd() || !found->value.IsString()) return text;
  text.SetUtf8(std::string_view(found->value.GetString(), found->value.GetStringLength()));
  return text;
}

void ReadList(const rapidjson::Value& array, RuleItemList* list) {
  for (const rapidjson::Value& element : array.GetArray()) {
    if (!list) continue;
    list->push_back(RuleItem{IntField(element, "item"), TextField(element, "arg"),
                             IntField(element, "context")});
  }
}

template <typename Record>
std::int32_t Decode(const RecordKind& kind, void* block, std::int16_t dispose, Record* record) {
  if (!block) return 1;
  if (record) {
    record->status = kRuleRecordNone;
    record->critList.clear();
    record->actionList.clear();
  }
  const std::string text(static_cast<const char*>(block), GetPtrSize(block));
  if (dispose) DisposePtr(block);
  if (text.empty()) return 0;

  rapidjson::Document document;
  std::string reason;
  if (!host::ParseJsonText(text, document, reason)) {
    LiteralAlert(kind.parseErrorText);
    return 1;
  }

  const rapidjson::Value* body = Member(document, kind.recordMember, rapidjson::kObjectType);
  if (!body) {
    LiteralAlert(kind.missingRecordText);
    return 0;
  }
  const rapidjson::Value* crits = Member(*body, kind.critMember, rapidjson::kArrayType);
  if (!crits) {
    LiteralAlert(kind.missingCritText);
    return 0;
  }
  ReadList(*crits, record ? &record->critList : nullptr);
  const rapidjson::Value* actions = Member(*body, kind.actionMember, rapidjson::kArrayType);
  if (!actions) {
    LiteralAlert(kind.missingActionText);
    return 0;
  }
  ReadList(*actions, record ? &record->actionList : nullptr);
  if (record) record->status = kRuleRecordValid;
  return 0;
}

// The rules are always kept under the variable-data descriptor, whatever the mode.
tagDataRec RulesTagDescriptor() {
  tagDataRec tag;
  InitTagDescriptor(&tag, 0);
  return tag;
}

}  // namespace

void CopyRuleRecord(const ActionFrameAttrRec& from, ActionFrameAttrRec* to) {
  *to = from;
}

void CopyRuleRecord(const VarTableAttrRec& from, VarTableAttrRec* to) {
  *to = from;
}

void DestroyCritList(RuleItemList* list) {
  RuleItemList().swap(*list);
}

std::int32_t EncodeActionFrameAttrRec(const ActionFrameAttrRec* record, void** outBlock) {
  return Encode(kActionFrame, record, outBlock);
}

std::int32_t EncodeVarTableAttrRec(const VarTableAttrRec* record, void** outBlock) {
  return Encode(kVarTable, record, outBlock);
}

std::int32_t DecodeActionFrameAttrRec(void* block, std::int16_t dispose,
                                      ActionFrameAttrRec* record) {
  return Decode(kActionFrame, block, dispose, record);
}

std::int32_t DecodeVarTableAttrRec(void* block, std::int16_t dispose, VarTableAttrRec* record) {
  return Decode(kVarTable, block, dispose, record);
}

std::int32_t GetActionFrameAttrRec(const UIDRef& pageItem, ActionFrameAttrRec* record) {
  if (record) record->status = kRuleRecordNone;
  InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
  if (!pageItem.IsValid() || !manager) return 1;
  void* data = nullptr;
  manager->GetActionFrameData(pageItem, RulesTagDescriptor(), &data);
  if (!data) return 0;
  return DecodeActionFrameAttrRec(data, 1, record);
}

std::int32_t SetActionFrameAttrRec(const UIDRef& pageItem, ActionFrameAttrRec* record) {
  if (record) record->status = kRuleRecordNone;
  InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
  if (!pageItem.IsValid() || !record || !manager) return 1;
  void* block = nullptr;
  if (EncodeActionFrameAttrRec(record, &block) != 0) return 1;
  if (const std::int32_t result =
          manager->SetActionFrameData(pageItem, RulesTagDescriptor(), block)) {
    VORAErrorAlertKey(kApplyFailedKey);
    return result;
  }
  record->status = kRuleRecordValid;
  return 0;
}

std::int32_t ClearActionFrameAttrRec(const UIDRef& pageItem) {
  if (!pageItem.IsValid()) return 1;
  if (InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager())
    manager->ClearActionFrameData(pageItem);
  return 0;
}

std::int32_t GetVarTableAttrRec(ITableModel* table, VarTableAttrRec* record) {
  if (record) record->status = kRuleRecordNone;
  InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
  if (!table || !manager) return 1;
  tagDataRec tag = RulesTagDescriptor();
  void* data = nullptr;
  const std::int32_t result = manager->GetTableTag(table, &tag, &data);
  if (result != 0) {
    DisposePtr(data);
    return result;
  }
  if (tag.owner != PMString("Rastelmo")) {
    // A tag of another owner: its data is no rule of ours.
    DisposePtr(data);
    return 0;
  }
  if (!data) return 0;
  return DecodeVarTableAttrRec(data, 1, record);
}

std::int32_t SetVarTableAttrRec(ITableModel* table, VarTableAttrRec* record) {
  if (record) record->status = kRuleRecordNone;
  InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
  if (!table || !record || !manager) return 1;
  void* block = nullptr;
  if (EncodeVarTableAttrRec(record, &block) != 0) return 1;
  const std::int32_t result = manager->SetTableTag(table, RulesTagDescriptor(), block);
  if (result != 0) {
    VORAErrorAlertKey(kApplyFailedKey);
    return result;
  }
  record->status = kRuleRecordValid;
  return 0;
}

std::int32_t ClearVarTableAttrRec(ITableModel* table) {
  if (!table) return 1;
  if (InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager())
    manager->ClearTableTag(::GetUIDRef(table), RulesTagDescriptor());
  return 0;
}
