/*
 * Turns edits of a story's text into commands. The factory on the story creates a command, fills
 * the data object that sits beside it with the range and whatever the edit needs, and makes the
 * story its only item. Nothing changes until the caller has the command processed: then Do fetches
 * the data and the story again and passes both to the subclass's Change, which forwards to
 * StoryModel. A refusal travels back as false and ends up in the global error code, as Do has no
 * return value.
 */
#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/object/host_registration.h"
#include "host/text/story_model.h"
#include "host/text/styles.h"

namespace host {
namespace {

// One data class for all the text commands; each command reads just the fields it needs. The
// setters copy what they are given, so the caller's text and lists may go away before the command
// runs. Values are not checked here but in Change and by the story.
class TextCmdData : public CPMUnknown<ITextCmdData> {
 public:
  explicit TextCmdData(IPMUnknown* boss) : CPMUnknown<ITextCmdData>(boss) {}

  void SetRange(TextIndex start, std::int32_t length) override {
    start_ = start;
    length_ = length;
  }
  TextIndex GetStart() const override { return start_; }
  std::int32_t GetLength() const override { return length_; }
  void SetText(const WideString& text) override { text_ = text; }
  const WideString& GetText() const override { return text_; }
  void SetAttributes(const AttributeBossList& attributes) override { attributes_ = attributes; }
  const AttributeBossList& GetAttributes() const override { return attributes_; }
  void SetClasses(const std::vector<ClassID>& classes) override { classes_ = classes; }
  const std::vector<ClassID>& GetClasses() const override { return classes_; }
  void SetStyle(UID style) override { style_ = style; }
  UID GetStyle() const override { return style_; }
  void SetStrand(ClassID strand) override { strand_ = strand; }
  ClassID GetStrand() const override { return strand_; }

 private:
  TextIndex start_ = 0;
  std::int32_t length_ = 0;
  WideString text_;
  AttributeBossList attributes_;
  std::vector<ClassID> classes_;
  UID style_;
  // Insert, delete and replace do not read the strand. An apply or clear command whose data is
  // filled without one works on characters.
  ClassID strand_ = kCharAttrStrandBoss;
};
HOST_REGISTER_IMPLEMENTATION(TextCmdData, kTextCmdDataImpl);

// The base of the text commands: the story is the item list's one item. A change the
// story refuses fails the command.
class TextCmd : public Command {
 public:
  // Keeps the pointer and does not copy the name, so it must outlive the command; the subclasses
  // pass string literals.
  explicit TextCmd(IPMUnknown* boss, const char* name) : Command(boss), name_(name) {}

  void Do() override {
    InterfacePtr<ITextCmdData> data(this, IID_ITEXTCMDDATA);
    const UIDList& items = GetItemList();
    // Zero items or more than one leave story null, and the command fails without touching
    // anything.
    StoryModel* story = items.Length() == 1 ? StoryModel::Of(items.GetRef(0)) : nullptr;
    // The order of the tests matters: data and story are dereferenced only once both are known not
    // to be null.
    if (!data || !story || !Change(*story, *data)) ErrorUtils::PMSetGlobalErrorCode(kFailure);
  }
  PMString* CreateName() override {
    auto* name = new PMString(name_);
    // The name is plain text, not a key to look up in a string table.
    name->SetTranslatable(false);
    return name;
  }

 protected:
  // Makes the change and answers whether it was made. False is the only thing a subclass has to
  // return to fail the command; it need not set an error itself.
  virtual bool Change(StoryModel& story, const ITextCmdData& data) = 0;
  // Any strand but the paragraph one counts as characters here, so a command must ask KnownStrand
  // first or an unrelated class ID would pass for the character strand.
  static bool Paragraphs(const ITextCmdData& data) {
    return data.GetStrand() == kParaAttrStrandBoss;
  }
  static bool KnownStrand(const ITextCmdData& data) {
    return data.GetStrand() == kParaAttrStrandBoss || data.GetStrand() == kCharAttrStrandBoss;
  }

 private:
  const char* name_;
};

// Ignores the data's length, which the factory sets to 0 for an insertion.
class InsertTextCmd : public TextCmd {
 public:
  explicit InsertTextCmd(IPMUnknown* boss) : TextCmd(boss, "Insert Text") {}
  bool Change(StoryModel& story, const ITextCmdData& data) override {
    return story.Insert(data.GetStart(), data.GetText().Text());
  }
};
HOST_REGISTER_IMPLEMENTATION(InsertTextCmd, kInsertTextCmdImpl);

class DeleteTextCmd : public TextCmd {
 public:
  explicit DeleteTextCmd(IPMUnknown* boss) : TextCmd(boss, "Delete Text") {}
  bool Change(StoryModel& story, const ITextCmdData& data) override {
    return story.Delete(data.GetStart(), data.GetLength());
  }
};
HOST_REGISTER_IMPLEMENTATION(DeleteTextCmd, kDeleteTextCmdImpl);

// Range and new text go to the story in one call, so a single command covers both and a single
// result answers for both.
class ReplaceTextCmd : public TextCmd {
 public:
  explicit ReplaceTextCmd(IPMUnknown* boss) : TextCmd(boss, "Replace Text") {}
  bool Change(StoryModel& story, const ITextCmdData& data) override {
    return story.Replace(data.GetStart(), data.GetLength(), data.GetText().Text());
  }
};
HOST_REGISTER_IMPLEMENTATION(ReplaceTextCmd, kReplaceTextCmdImpl);

class ApplyTextAttrCmd : public TextCmd {
 public:
  explicit ApplyTextAttrCmd(IPMUnknown* boss) : TextCmd(boss, "Apply Attributes") {}
  bool Change(StoryModel& story, const ITextCmdData& data) override {
    // The strand is tested first, so the story is not called at all for an unknown one.
    return KnownStrand(data) && story.ApplyAttributes(data.GetStart(), data.GetLength(),
                                                      data.GetAttributes(), Paragraphs(data));
  }
};
HOST_REGISTER_IMPLEMENTATION(ApplyTextAttrCmd, kApplyTextAttrCmdImpl);

// Works by class and not by value: the data carries class IDs, and the attribute list stays
// unused.
class ClearTextAttrCmd : public TextCmd {
 public:
  explicit ClearTextAttrCmd(IPMUnknown* boss) : TextCmd(boss, "Clear Attributes") {}
  bool Change(StoryModel& story, const ITextCmdData& data) override {
    return KnownStrand(data) && story.ClearAttributes(data.GetStart(), data.GetLength(),
                                                      data.GetClasses(), Paragraphs(data));
  }
};
HOST_REGISTER_IMPLEMENTATION(ClearTextAttrCmd, kClearTextAttrCmdImpl);

// The style must be one of the strand's group in the story's document.
class ApplyTextStyleCmd : public TextCmd {
 public:
  explicit ApplyTextStyleCmd(IPMUnknown* boss) : TextCmd(boss, "Apply Style") {}
  bool Change(StoryModel& story, const ITextCmdData& data) override {
    IDataBase* database = story.GetDataBase();
    if (!KnownStrand(data) || !database) return false;
    // The document is taken to be the root object of the story's own database, which ties the
    // style lookup to the document the story lives in.
    InterfacePtr<IDocument> document =
        InstantiateUID<IDocument>(UIDRef(database, database->GetRootUID()));
    InterfacePtr<IStyleGroupManager> group = StyleUtils::GetStyleGroup(document, data.GetStrand());
    bool listed = false;
    // A missing group skips the loop and leaves listed false, so the style is refused. Once a
    // match is found, the remaining passes no longer ask for the style.
    for (std::int32_t i = 0; group && i < group->GetStyleCount(); ++i)
      listed = listed || group->GetNthStyle(i) == data.GetStyle();
    // The story is reached only for a listed style. A style found only in the paragraph group,
    // given with kCharAttrStrandBoss, is refused before any text changes.
    return listed &&
           story.ApplyStyle(data.GetStart(), data.GetLength(), data.GetStyle(), Paragraphs(data));
  }
};
HOST_REGISTER_IMPLEMENTATION(ApplyTextStyleCmd, kApplyTextStyleCmdImpl);

// The story's command factory.
class TextModelCmds : public CPMUnknown<ITextModelCmds> {
 public:
  explicit TextModelCmds(IPMUnknown* boss) : CPMUnknown<ITextModelCmds>(boss) {}

  ICommand* InsertCmd(TextIndex position, const WideString& text) override {
    // Capturing by reference is enough, because Make calls the function before it returns and
    // SetText takes a copy.
    return Make(kInsertTextCmdBoss, position, 0, [&](ITextCmdData& data) { data.SetText(text); });
  }
  ICommand* DeleteCmd(TextIndex start, std::int32_t length) override {
    // A deletion is described by its range alone, so there is nothing to fill in.
    return Make(kDeleteTextCmdBoss, start, length, [](ITextCmdData&) {});
  }
  ICommand* ReplaceCmd(TextIndex start, std::int32_t length, const WideString& text) override {
    return Make(kReplaceTextCmdBoss, start, length,
                [&](ITextCmdData& data) { data.SetText(text); });
  }
  ICommand* ApplyCmd(TextIndex start, std::int32_t length, const AttributeBossList& attributes,
                     ClassID strand) override {
    return Make(kApplyTextAttrCmdBoss, start, length, [&](ITextCmdData& data) {
      data.SetAttributes(attributes);
      // The strand has to be set along with the attributes: left out, the default would send
      // paragraph attributes to the character strand.
      data.SetStrand(strand);
    });
  }
  ICommand* ClearOverridesCmd(TextIndex start, std::int32_t length,
                              const std::vector<ClassID>& classes, ClassID strand) override {
    return Make(kClearTextAttrCmdBoss, start, length, [&](ITextCmdData& data) {
      data.SetClasses(classes);
      data.SetStrand(strand);
    });
  }
  ICommand* ApplyStyleCmd(TextIndex start, std::int32_t length, UID style,
                          ClassID strand) override {
    return Make(kApplyTextStyleCmdBoss, start, length, [&](ITextCmdData& data) {
      data.SetStyle(style);
      data.SetStrand(strand);
    });
  }

 private:
  // The shared path of the factory methods: fill sets the fields that differ between commands,
  // while the range and the story are set here.
  template <class Fill>
  ICommand* Make(ClassID commandClass, TextIndex start, std::int32_t length, Fill&& fill) {
    // A story without a valid reference cannot be named in an item list, so no command is made for
    // it.
    const UIDRef story = ::GetUIDRef(this);
    if (!story.IsValid()) return nullptr;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
    InterfacePtr<ITextCmdData> data(command, IID_ITEXTCMDDATA);
    // Leaving here drops the command again through its InterfacePtr.
    if (!command || !data) return nullptr;
    data->SetRange(start, length);
    fill(*data);
    // Do requires exactly one item, and this is where it comes from.
    command->SetItemList(UIDList(story));
    // Hands the reference to the caller; without forget the InterfacePtr would release the command
    // on the way out.
    return command.forget();
  }
};
HOST_REGISTER_IMPLEMENTATION(TextModelCmds, kTextModelCmdsImpl);

// Puts the command and its data on one class, which Do depends on when it queries itself for the
// data. A new text command needs a row here besides its registered implementation, or
// CreateCommand has no class to build.
void DefineTextCommandClasses(ClassTable& classes) {
  const struct {
    ClassID id;
    const char* name;
    ImplementationID impl;
  } commands[] = {
      {kInsertTextCmdBoss, "kInsertTextCmdBoss", kInsertTextCmdImpl},
      {kDeleteTextCmdBoss, "kDeleteTextCmdBoss", kDeleteTextCmdImpl},
      {kReplaceTextCmdBoss, "kReplaceTextCmdBoss", kReplaceTextCmdImpl},
      {kApplyTextAttrCmdBoss, "kApplyTextAttrCmdBoss", kApplyTextAttrCmdImpl},
      {kClearTextAttrCmdBoss, "kClearTextAttrCmdBoss", kClearTextAttrCmdImpl},
      {kApplyTextStyleCmdBoss, "kApplyTextStyleCmdBoss", kApplyTextStyleCmdImpl},
  };
  for (const auto& command : commands) {
    classes.Define(
        ClassDefinition{command.id,
                        kInvalidClass,
                        command.name,
                        {{IID_ICOMMAND, command.impl}, {IID_ITEXTCMDDATA, kTextCmdDataImpl}}});
  }
}
HOST_DEFINE_CLASSES(DefineTextCommandClasses);

}  // namespace
}  // namespace host
