// A document for the text and table tests, the text commands as one call each, and the
// character runs of a story as one line of text, so a test can say what it expects:
//
//   "0+6 | 6+5 t7 | 11+1"   runs from 0 for 6, from 6 for 5 with the data tag of stamp 7,
//                           from 11 for 1; "s:Bold" a character style other than the root,
//                           "x:0x7E5B01" another attribute, "p7" a pricing-mode tag.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/command/cmd_utils.h"
#include "host/command/command_processor.h"
#include "host/db/database.h"
#include "host/doc/model_persist.h"
#include "host/object/host_object.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/text/data_tag_attr.h"
#include "host/text/styles.h"
#include "host/text/tables.h"
#include "host/text/text_model.h"

namespace text_test {

// A plug-in's attribute class: its state, a text, goes through ReadWrite as a 32-bit
// count and the bytes, and a count beyond the bytes left fails the stream.
inline constexpr PluginID kTestPlugin{0x7E5B00};
inline constexpr ClassID kNoteAttrBoss{0x7E5B01};
inline constexpr InterfaceID kIIDNoteAttr{0x7E5B01};
inline constexpr ImplementationID kNoteAttrImpl{0x7E5B01};

class INoteAttr : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kIIDNoteAttr;
  virtual std::string Get() const = 0;
  virtual void Set(const std::string& text) = 0;
};

class NoteAttr : public CPMPersist<INoteAttr> {
 public:
  explicit NoteAttr(IPMUnknown* boss) : CPMPersist<INoteAttr>(boss) {}
  std::string Get() const override { return text_; }
  void Set(const std::string& text) override { text_ = text; }
  void ReadWrite(IPMStream* stream) override {
    std::uint32_t size = static_cast<std::uint32_t>(text_.size());
    stream->XferByte(reinterpret_cast<std::uint8_t*>(&size), 4);
    if (stream->IsReading()) text_.assign(std::min<std::uint32_t>(size, 1 << 20), '\0');
    stream->XferByte(reinterpret_cast<std::uint8_t*>(text_.data()),
                     static_cast<std::int32_t>(text_.size()));
  }

 private:
  std::string text_;
};

// The note's stream form.
inline std::vector<std::uint8_t> NoteStream(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  const auto size = static_cast<std::uint32_t>(text.size());
  for (int shift = 0; shift < 32; shift += 8)
    bytes.push_back(static_cast<std::uint8_t>(size >> shift));
  for (char c : text) bytes.push_back(static_cast<std::uint8_t>(c));
  return bytes;
}

inline void DefineNoteAttr(host::Session& session) {
  session.Registry().Register(kTestPlugin, kNoteAttrImpl, &CreateImplementationOf<NoteAttr>,
                              &DestroyImplementationOf<NoteAttr>, &SizeOfImplementation<NoteAttr>);
  session.Classes().Define(
      {kNoteAttrBoss, kInvalidClass, "kNoteAttrBoss", {{kIIDNoteAttr, kNoteAttrImpl}}});
}

class TextTest : public ::testing::Test {
 protected:
  TextTest() : doc_(1) {}

  IDataBase* db() { return doc_.database(); }
  InterfacePtr<ITextModel> Model(const UIDRef& story) { return StoryUtils::GetTextModel(story); }
  std::u16string TextOf(const UIDRef& story) { return std::u16string(Model(story)->GetText()); }

  std::string RunsOf(const UIDRef& story, ClassID strand = kCharAttrStrandBoss) {
    InterfacePtr<ITextModel> model = Model(story);
    InterfacePtr<IAttributeStrand> runs(
        static_cast<IAttributeStrand*>(model->QueryStrand(strand, IID_IATTRIBUTESTRAND)));
    const UID root = StyleUtils::GetRootStyle(doc_.document(), strand);
    std::string line;
    for (TextIndex at = 0; at < model->TotalLength();) {
      TextIndex start = 0;
      std::int32_t length = 0;
      UID style;
      AttributeBossList overrides;
      runs->GetRun(at, &start, &length, &style, &overrides);
      if (!line.empty()) line += " | ";
      line += std::to_string(start) + "+" + std::to_string(length);
      if (style != root) {
        InterfacePtr<IStyleInfo> info = InstantiateUID<IStyleInfo>(UIDRef(db(), style));
        line += " s:" + (info ? info->GetName().GetUtf8String() : std::string("?"));
      }
      for (std::int32_t i = 0; i < overrides.CountBosses(); ++i) {
        const ClassID c = overrides.GetClassN(i);
        InterfacePtr<IVORADataTagAttr> tag(
            static_cast<IVORADataTagAttr*>(overrides.QueryBossN(i, IID_IVORADATATAGATTR)));
        if (tag && (c == kDataTagTextAttrBoss || c == kPricingDataTagTextAttrBoss)) {
          line += (c == kDataTagTextAttrBoss ? " t" : " p") + std::to_string(tag->GetStamp());
        } else {
          line += " x:" + host::HexId(c.Get());
        }
      }
      at = start + length;
    }
    return line;
  }

  // The text commands, each processed on its own.
  InterfacePtr<ITextModelCmds> Cmds(const UIDRef& story) {
    return InstantiateUID<ITextModelCmds>(story);
  }
  // Answers the command's result; the global error code is cleared again, as at the end
  // of a top-level operation.
  ErrorCode Process(ICommand* command) {
    InterfacePtr<ICommand> held(command);
    const ErrorCode result = held ? CmdUtils::ProcessCommand(held) : kFailure;
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return result;
  }
  ErrorCode Insert(const UIDRef& story, TextIndex at, std::u16string_view text) {
    return Process(Cmds(story)->InsertCmd(at, WideString(std::u16string(text))));
  }
  ErrorCode Delete(const UIDRef& story, TextIndex start, std::int32_t length) {
    return Process(Cmds(story)->DeleteCmd(start, length));
  }
  ErrorCode Replace(const UIDRef& story, TextIndex start, std::int32_t length,
                    std::u16string_view text) {
    return Process(Cmds(story)->ReplaceCmd(start, length, WideString(std::u16string(text))));
  }
  ErrorCode Apply(const UIDRef& story, TextIndex start, std::int32_t length,
                  const IPMUnknown* attribute, ClassID strand = kCharAttrStrandBoss) {
    AttributeBossList list;
    list.ApplyAttribute(attribute);
    return Process(Cmds(story)->ApplyCmd(start, length, list, strand));
  }
  ErrorCode Clear(const UIDRef& story, TextIndex start, std::int32_t length, ClassID c,
                  ClassID strand = kCharAttrStrandBoss) {
    return Process(Cmds(story)->ClearOverridesCmd(start, length, {c}, strand));
  }
  ErrorCode ApplyStyle(const UIDRef& story, TextIndex start, std::int32_t length, UID style,
                       ClassID strand = kCharAttrStrandBoss) {
    return Process(Cmds(story)->ApplyStyleCmd(start, length, style, strand));
  }

  // A new data-tag attribute of the stamp.
  InterfacePtr<IVORADataTagAttr> Tag(std::uint32_t stamp, ClassID c = kDataTagTextAttrBoss) {
    InterfacePtr<IVORADataTagAttr> tag(
        static_cast<IVORADataTagAttr*>(CreateObject(c, IID_IVORADATATAGATTR)));
    tag->SetOwnerName("Rastelmo");
    tag->SetStamp(stamp);
    return tag;
  }

  host::testing::TestSession test_;
  host::testing::DocumentBuilder doc_;
};

}  // namespace text_test
