#include "core/item_marks.h"

#include <cstring>
#include <memory>

#include "core/engine_globals.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "core/slug_store.h"
#include "data/data_source.h"
#include "data/ddf_model.h"
#include "data/ddf_requests.h"
#include "data/ddf_writer.h"
#include "data/embedded_ddf.h"
#include "host/command/cmd_utils.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/doc/page_items.h"
#include "host/layout/clipping.h"
#include "host/object/interface_ptr.h"

namespace {

constexpr const char* kSavingSlugErrorKey = "0x1B9B00kVORAErrorSavingSlugWithDocument";

bool SamePString(ConstStr255Param a, ConstStr255Param b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

// A definition read through a request, with the rule-set block the get hands over, which
// an update hands back. Each update replaces the definition, so after one the request is
// read again before it is changed further.
class DefinitionRequest {
 public:
  explicit DefinitionRequest(ConstStr255Param name) : request_(new RecordDefinitionRequest{}) {
    CopyName(request_->name, name);
  }
  ~DefinitionRequest() { DisposePtr(ruleSet_); }
  DefinitionRequest(const DefinitionRequest&) = delete;
  DefinitionRequest& operator=(const DefinitionRequest&) = delete;

  // 0 with found() telling whether the definition exists, or the request's error.
  std::int16_t Get() {
    DisposePtr(ruleSet_);
    ruleSet_ = nullptr;
    return Run(kRequestGet);
  }
  std::int16_t Update() { return Run(kRequestUpdate); }
  bool found() const { return request_->result != kRequestNotFound; }
  RecordDefinitionBody& body() { return request_->body; }

 private:
  std::int16_t Run(std::uint16_t operation) {
    request_->operation = operation;
    request_->body.ruleSetData2 = &ruleSet_;
    return HandleRecordDefinitionRequest(request_.get(), 0);
  }

  std::unique_ptr<RecordDefinitionRequest> request_;
  void* ruleSet_ = nullptr;
};

void CopyConnection(const ConnectionSettings& from, unsigned char* name, unsigned char* user,
                    unsigned char* password) {
  PStrCopy(name, from.dataSourceName);
  PStrCopy(user, from.userId);
  PStrCopy(password, from.password);
}

bool ConnectionDiffers(const ConnectionSettings& source, const unsigned char* name,
                       const unsigned char* user, const unsigned char* password) {
  return !SamePString(source.dataSourceName, name) || !SamePString(source.userId, user) ||
         !SamePString(source.password, password);
}

// Updates the definition, stores it with the front document and reads it back for the
// next step.
std::int16_t UpdateAndStore(DefinitionRequest& request) {
  std::int16_t err = request.Update();
  err = VORASaveDocumentDDF(err);
  if (err == 0) err = request.Get();
  return err;
}

}  // namespace

// --- Page-item marks -------------------------------------------------------------------

void VORAPutGroupPictureIndex(const UIDRef& pageItem, std::uint32_t index, std::uint16_t flag) {
  auto* chunk = static_cast<std::uint8_t*>(NewPtr(kGroupPictureIndexSize));
  if (chunk == nullptr) return;
  for (int i = 0; i < 4; ++i) chunk[i] = static_cast<std::uint8_t>(index >> (8 * i));
  chunk[4] = static_cast<std::uint8_t>(flag);
  chunk[5] = static_cast<std::uint8_t>(flag >> 8);
  chunk[6] = 0;
  chunk[7] = 0;
  PutItemSlugChunk(pageItem, kSlugTagGroupPictureIndex, chunk, kGroupPictureIndexSize, 0);
}

std::int16_t GetItemMarkChunk(const UIDRef& pageItem, std::uint32_t tag, void** outData,
                              std::int32_t* outLength) {
  return GetItemSlugChunk(pageItem, tag, outData, outLength, 0);
}

std::int16_t GetItemIdTag(const UIDRef& pageItem, std::uint32_t* index, std::uint16_t* flag) {
  void* data = nullptr;
  std::int32_t length = 0;
  std::int16_t read = 0;
  if (GetItemMarkChunk(pageItem, kSlugTagGroupPictureIndex, &data, &length) &&
      length >= kGroupPictureIndexSize) {
    const auto* chunk = static_cast<const std::uint8_t*>(data);
    if (index != nullptr) {
      *index = static_cast<std::uint32_t>(chunk[0]) | static_cast<std::uint32_t>(chunk[1]) << 8 |
               static_cast<std::uint32_t>(chunk[2]) << 16 |
               static_cast<std::uint32_t>(chunk[3]) << 24;
    }
    if (flag != nullptr) *flag = static_cast<std::uint16_t>(chunk[4] | chunk[5] << 8);
    read = 1;
  }
  DisposePtr(data);
  return read;
}

// --- The document's definition -----------------------------------------------------------

void VORASaveDDFWithDocument(const UIDRef& documentRef) {
  EngineGlobals& g = Globals();
  InterfacePtr<IDocument> document = InstantiateUID<IDocument>(documentRef);
  if (!document || g.batchRequested != 0) return;
  unsigned char* docDefName = g.docSettings.docDefName;
  if (docDefName[0] != 0 && VORAPStringsDiffer(docDefName, g.currentDefName)) return;

  PStrCopy(docDefName, g.currentDefName);
  const auto mode = static_cast<std::int16_t>(g.productMode);
  if (!SlugSettingsChunk(document.get(), kSlugChunkPut, &g.docSettings, mode)) {
    VORAErrorAlertKey(kSavingSlugErrorKey);
    return;
  }
  if (Prefs().saveDefInDocument == 0) return;

  Handle text = nullptr;
  g.errorWord = SerializeRecordDefinition(g.currentDefName, &text, g.errorWord);
  if (text != nullptr) {
    DocSlugDataChunk(document.get(), kSlugChunkPut, &text, mode);
    DisposeHandle(text);
    return;
  }
  // Without a text of the current definition, the stored text goes only when it holds
  // another definition: a failure to write or to read it must not cost the document its
  // copy.
  if (g.errorWord != 0) return;
  Handle stored = nullptr;
  if (!DocSlugDataChunk(document.get(), kSlugChunkGet, &stored, mode)) return;
  Str255 storedName;
  TakeFirstEmbeddedDefinitionName(stored, storedName);
  DisposeHandle(stored);
  if (g.errorWord != 0 || SamePString(storedName, docDefName)) return;
  Handle none = nullptr;
  DocSlugDataChunk(document.get(), kSlugChunkPut, &none, mode);
}

std::int16_t VORAOpenCurrentDataSource(std::uint16_t* flags, std::int16_t error,
                                       const char* presetPath) {
  EngineGlobals& g = Globals();
  *flags = 0;
  OpenSourceRecord* source = nullptr;
  if (error == 0) {
    SetCurrentRecordDefinition(nullptr);
    error = FindRecordDefinition(g.currentDefName, CurrentRecordDefinitionSlot(), error);
    if (RecordDefinition* definition = CurrentRecordDefinition()) {
      std::int16_t state = 0;
      error =
          OpenDataSource(definition, 0, 1, 1, &source, &state, nullptr, nullptr, error, presetPath);
    }
  }
  if (source == nullptr) {
    *flags = 1;
    return error;
  }

  error = VORASyncDDFWithDataSource(g.currentDefName, source, CurrentRecordDefinitionSlot(), error);
  if (IDocument* front = GetFrontDocument()) {
    PStrCopy(g.docSettings.docDefName, g.currentDefName);
    if (!SlugSettingsChunk(front, kSlugChunkPut, &g.docSettings,
                           static_cast<std::int16_t>(g.productMode))) {
      VORAErrorAlertKey(kSavingSlugErrorKey);
    }
  }
  return error;
}

std::int16_t VORASyncDDFWithDataSource(ConstStr255Param name, const OpenSourceRecord* source,
                                       RecordDefinition** definition, std::int16_t error) {
  if (error != 0) return error;
  if (name == nullptr || name[0] == 0 || source == nullptr) return 0;
  DefinitionRequest request(name);
  error = request.Get();
  if (error != 0 || !request.found()) return error;

  RecordDefinitionBody* body = &request.body();
  if (source->index != nullptr &&
      std::strncmp(source->indexPath, body->databasePath, sizeof body->databasePath) != 0) {
    std::memcpy(body->databasePath, source->indexPath, sizeof body->databasePath);
    body->databasePath[sizeof body->databasePath - 1] = 0;
    error = UpdateAndStore(request);
    if (error != 0 || !request.found()) return error;
    body = &request.body();
  }
  if (source->odbcConnection != nullptr &&
      ConnectionDiffers(source->odbcSettings, body->odbcDataSourceName, body->odbcUserId,
                        body->odbcPassword)) {
    CopyConnection(source->odbcSettings, body->odbcDataSourceName, body->odbcUserId,
                   body->odbcPassword);
    error = UpdateAndStore(request);
    if (error != 0 || !request.found()) return error;
    body = &request.body();
  }
  if (source->httpConnection != nullptr &&
      ConnectionDiffers(source->httpSettings, body->httpDataSourceName, body->httpUserId,
                        body->httpPassword)) {
    CopyConnection(source->httpSettings, body->httpDataSourceName, body->httpUserId,
                   body->httpPassword);
    error = UpdateAndStore(request);
    if (error != 0) return error;
  }
  return FindRecordDefinition(name, definition, 0);
}

std::int16_t VORASetDDFValue(ConstStr255Param name, std::uint16_t value) {
  const unsigned char* chosen = name != nullptr && name[0] != 0 ? name : Globals().currentDefName;
  DefinitionRequest request(chosen);
  std::int16_t error = request.Get();
  if (error != 0 || !request.found()) return error;
  request.body().osType = value;
  error = request.Update();
  return VORASaveDocumentDDF(error);
}

// --- Lists ---------------------------------------------------------------------------------

std::int32_t VORASetPStrListEntry(Handle* list, std::int32_t position, ConstStr255Param string) {
  if (list == nullptr || *list == nullptr || string == nullptr) return -1;
  const std::int32_t size = GetHandleSize(*list);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(**list);

  // The strings that lie whole within the handle; a length byte running past the end ends
  // the list there.
  std::int32_t count = 0;
  std::int32_t offsets[2] = {0, 0};  // of the string replaced, and of the one after it
  const std::int32_t target = position < 1 ? 0 : position;
  std::int32_t at = 0;
  while (at < size && at + 1 + bytes[at] <= size) {
    if (count == target) offsets[0] = at;
    at += 1 + bytes[at];
    if (count == target) offsets[1] = at;
    ++count;
  }
  const std::int32_t end = at;
  const bool append = target >= count;
  const std::int32_t used = append ? count : target;
  if (append) offsets[0] = offsets[1] = end;

  const std::int32_t newSize = end - (offsets[1] - offsets[0]) + 1 + string[0];
  Handle rebuilt = NewHandle(newSize);
  if (rebuilt == nullptr) return 0;
  auto* out = reinterpret_cast<std::uint8_t*>(*rebuilt);
  CopyBytes(out, bytes, offsets[0]);
  CopyBytes(out + offsets[0], string, string[0] + 1);
  CopyBytes(out + offsets[0] + 1 + string[0], bytes + offsets[1], end - offsets[1]);
  DisposeHandle(*list);
  *list = rebuilt;
  return used;
}

void ClearListCount(void* listHeader) {
  if (listHeader == nullptr) return;
  std::memset(static_cast<std::uint8_t*>(listHeader) + 4, 0, 4);
}

// --- The remembered document file ------------------------------------------------------

void VORAClearStoredFile() {
  Globals().storedFileFlag = 0;
}

// --- A frame's content ------------------------------------------------------------------

UIDRef GetFrameContent(const UIDRef& frame) {
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(frame);
  if (!hierarchy || hierarchy->GetChildCount() == 0) return UIDRef();
  return UIDRef(frame.GetDataBase(), hierarchy->GetChildUID(0));
}

std::int32_t VORAWriteContentClipSettings(const UIDRef& frame, std::uint32_t type, double threshold,
                                          double inset, std::uint8_t invert, std::uint8_t bit0,
                                          std::uint8_t bit1, std::uint8_t bit2, std::uint8_t bit3,
                                          std::uint16_t alphaIndex, std::uint16_t pathIndex) {
  const UIDRef content = GetFrameContent(frame);
  if (!content.IsValid()) return kClipSettingsNotWritten;
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetClipSettingsCmdBoss));
  InterfacePtr<IClipSettingsCmdData> data(command, IID_ICLIPSETTINGSCMDDATA);
  if (!data) return kClipSettingsNotWritten;
  const std::uint16_t index = type == 2 ? alphaIndex : type == 3 ? pathIndex : 65535;
  data->Set(type, index, threshold, inset, invert, bit0, bit1, bit2, bit3);
  command->SetItemList(UIDList(content));
  return CmdUtils::ProcessCommand(command.get());
}

void VORASetContentBounds(const UIDRef& frame, const PMRect& bounds) {
  const UIDRef content = GetFrameContent(frame);
  InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(content);
  InterfacePtr<ITransform> transform = InstantiateUID<ITransform>(content);
  if (!geometry) return;
  geometry->SetPathBoundingBox(bounds,
                               transform ? transform->GetInnerToParentMatrix() : PMMatrix());
}
