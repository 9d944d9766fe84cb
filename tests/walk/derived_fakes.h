// Fakes and a survey for the tests of the derived callbacks: a rules module that keeps box
// rules by item and logs what it is told, a scripting module that keeps item labels, and the
// links of a document as text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/layout_helper.h"
#include "core/memory.h"
#include "core/plugin_entry.h"
#include "core/sibling_modules.h"
#include "core/slug_store.h"
#include "host/session/plugin_loader.h"
#include "host/testing/fake_modules.h"
#include "host/testing/test_session.h"
#include "host/text/data_tag_attr.h"
#include "host/text/text_model.h"
#include "links/link_blob.h"
#include "links/rules_client.h"
#include "walk/callback_members.h"
#include "walk/document_walker.h"
#include "walk/story_callback_base.h"

namespace walk_test {

// The plug-in attached to the session: its services (the data-tag manager) and its string
// tables.
inline void AttachPlugIn(host::testing::TestSession& session) {
  std::string error;
  ASSERT_TRUE(session.session().PlugIns().Attach(GetPlugIn(), error)) << error;
}

inline std::string PText(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

inline UID::ValueType UidAt(const void* params, std::size_t offset) {
  UID::ValueType uid = 0;
  std::memcpy(&uid, static_cast<const unsigned char*>(params) + offset + 8, sizeof uid);
  return uid;
}

template <class T>
T* PointerAt(const void* block, std::size_t offset) {
  T* p = nullptr;
  std::memcpy(&p, static_cast<const unsigned char*>(block) + offset, sizeof p);
  return p;
}

// Box rules by item UID (their key text), and a log of the messages that change them:
// "2003 uid key-or-text", "2004 page text", "2032 uid". failKeyChange answers 2003 with -1.
struct FakeRules {
  std::map<UID::ValueType, std::string> boxRules;
  std::vector<std::string> log;
  bool failKeyChange = false;

  void Install(host::testing::FakeModules& modules) {
    modules.InstallUnrouted(kModuleRulesEngine)
        .On(2001,
            [this](ModuleMessage& m) {
              const auto found = boxRules.find(UidAt(m.params, 96));
              if (found == boxRules.end()) return -1004;
              RuleRecord* record = PointerAt<RuleRecord>(m.params, 128);
              const std::string& key = found->second;
              record->bytes[kRuleRecordKey] = static_cast<unsigned char>(key.size());
              std::memcpy(record->bytes + kRuleRecordKey + 1, key.data(), key.size());
              return 0;
            })
        .On(2003,
            [this](ModuleMessage& m) {
              const auto* record = PointerAt<const RuleRecord>(m.params, 128);
              const UID::ValueType uid = UidAt(m.params, 96);
              // A box-rule record carries its key; a tag frame's rule text lies five bytes in.
              const std::string text = record->bytes[kRuleRecordName] != 0
                                           ? PText(record->bytes + kRuleRecordName)
                                           : PText(record->bytes + kRuleRecordKey);
              log.push_back("2003 " + std::to_string(uid) + " " + text);
              return failKeyChange ? -1 : 0;
            })
        .On(2004,
            [this](ModuleMessage& m) {
              std::uint32_t page = 0;
              std::memcpy(&page, static_cast<const unsigned char*>(m.params) + 32, sizeof page);
              log.push_back("2004 " + std::to_string(page) + " " +
                            PText(PointerAt<const unsigned char>(m.params, 128)));
              return 0;
            })
        .On(2032, [this](ModuleMessage& m) {
          log.push_back("2032 " + std::to_string(UidAt(m.params, 96)));
          return 0;
        });
  }
};

// Item labels by UID. Each read hands out a new data block in its third further value and
// counts it; a write is logged with the further values it was given.
struct FakeScripting {
  std::map<UID::ValueType, std::string> labels;
  std::vector<std::string> writes;
  std::int32_t blocksHandedOut = 0;
  std::int32_t firstValueRead = 0;

  void Install(host::testing::FakeModules& modules) {
    modules.Install(ModuleInterfaceID(kModuleScripting))
        .On(kScriptingOpItemLabel,
            [this](ModuleMessage& m) {
              auto* args = static_cast<ModuleArgumentBlock*>(m.extra);
              const auto* item = static_cast<const UIDRef*>(args->slots[0].pointer);
              const auto found = labels.find(item->GetUID().Get());
              if (found == labels.end()) return -1;
              auto* label = static_cast<unsigned char*>(args->slots[1].pointer);
              label[0] = static_cast<unsigned char>(found->second.size());
              std::memcpy(label + 1, found->second.data(), found->second.size());
              firstValueRead = *static_cast<std::int32_t*>(args->slots[2].pointer);
              *static_cast<std::uint8_t*>(args->slots[3].pointer) = 7;
              *static_cast<void**>(args->slots[4].pointer) = NewPtr(16);
              ++blocksHandedOut;
              *static_cast<std::int32_t*>(args->slots[5].pointer) = 40;
              *static_cast<std::int32_t*>(args->slots[6].pointer) = 50;
              return 0;
            })
        .On(kScriptingOpWriteItemLabel, [this](ModuleMessage& m) {
          auto* args = static_cast<ModuleArgumentBlock*>(m.extra);
          const auto* item = static_cast<const UIDRef*>(args->slots[0].pointer);
          const std::string label =
              PText(static_cast<const unsigned char*>(args->slots[1].pointer));
          labels[item->GetUID().Get()] = label;
          writes.push_back(
              label + " " + std::to_string(*static_cast<std::int32_t*>(args->slots[2].pointer)) +
              " " + std::to_string(*static_cast<std::uint8_t*>(args->slots[3].pointer)) + " " +
              (*static_cast<void**>(args->slots[4].pointer) != nullptr ? "block" : "none") + " " +
              std::to_string(*static_cast<std::int32_t*>(args->slots[5].pointer)) + " " +
              std::to_string(*static_cast<std::int32_t*>(args->slots[6].pointer)));
          return 0;
        });
  }
};

// Every link of the walked stories, of either product mode: "text key/record #stamp
// spare", the stamps numbered by first appearance so that a table can compare them.
class LinkSurvey : public VORAStoryCallback {
 public:
  std::int16_t AcceptLink(ITextModel*, IPMUnknown*) override { return 1; }
  std::int32_t ProcessLink(ITextModel* model) override {
    PMString text;
    GetStoryTextChunk(model, linkStart_, linkStart_ + linkLength_, &text);
    dbLinkRec link;
    ClearLinkRecord(&link);
    const void* blob = currentLink_->GetData();
    std::string names = "?";
    if (blob != nullptr &&
        UnflattenLinkBlobBytes(blob, static_cast<std::size_t>(currentLink_->GetDataSize()), &link,
                               nullptr, nullptr, 0) == 0)
      names = PText(link.key) + "/" + PText(link.extractionRecord);
    const std::uint32_t stamp = currentLink_->GetStamp();
    rawStamps.push_back(stamp);
    auto found = stamps_.find(stamp);
    if (found == stamps_.end()) found = stamps_.emplace(stamp, stamps_.size() + 1).first;
    links.push_back(text.GetUtf8String() + " " + names + " #" + std::to_string(found->second) +
                    " " + currentLink_->GetSpareName().GetUtf8String());
    SkipLink();
    return 0;
  }
  std::vector<std::string> links;
  std::vector<std::uint32_t> rawStamps;

 private:
  std::map<std::uint32_t, std::size_t> stamps_;
};

// The item's link chunk in the current mode's store as "key/record"; "-" without one.
inline std::string FrameLink(const UIDRef& item) {
  void* block = nullptr;
  if (GetSlugChunk(item, kSlugKindPageItem, kSlugTagLinkBlob, &block, nullptr,
                   static_cast<std::int16_t>(Globals().productMode)) == 0)
    return "-";
  dbLinkRec link;
  ClearLinkRecord(&link);
  if (UnflattenLinkRecordHandle(block, 1, &link, 0) != 0) return "?";
  return PText(link.key) + "/" + PText(link.extractionRecord);
}

// The story's text with its final return.
inline std::string WholeStoryText(const UIDRef& story) {
  InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story);
  WideString text;
  for (TextIndex at = 0; at < model->TotalLength(); ++at) text.Append(model->GetChar(at));
  return text.GetUtf8();
}

// A link blob with the key and extraction record, locked when lk is set.
inline std::vector<std::uint8_t> LinkBytes(const std::string& key, const std::string& extraction,
                                           std::uint8_t lk = 0) {
  dbLinkRec link;
  ClearLinkRecord(&link);
  link.key[0] = static_cast<unsigned char>(key.size());
  std::memcpy(link.key + 1, key.data(), key.size());
  link.extractionRecord[0] = static_cast<unsigned char>(extraction.size());
  std::memcpy(link.extractionRecord + 1, extraction.data(), extraction.size());
  link.lk = lk;
  void* blob = nullptr;
  EXPECT_EQ(FlattenLinkRecord(&link, &blob, 0), 0);
  const auto* bytes = static_cast<const std::uint8_t*>(blob);
  std::vector<std::uint8_t> copy(bytes, bytes + GetPtrSize(blob));
  DisposePtr(blob);
  return copy;
}

// The links of the document's stories; their stamps as they are into rawStamps.
inline std::vector<std::string> SurveyLinks(IPMUnknown* document,
                                            std::vector<std::uint32_t>* rawStamps = nullptr) {
  LinkSurvey survey;
  WalkDocument(document, nullptr, &survey, 0, 0, 2, 0, 0, nullptr, nullptr, nullptr, 0);
  if (rawStamps != nullptr) *rawStamps = survey.rawStamps;
  return survey.links;
}

}  // namespace walk_test
