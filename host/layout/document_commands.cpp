/*
 * Brings the stories of an open document up to date in their composition, one frame list after
 * another. The command and its data sit on the same boss: the caller fills the data first, and Do
 * reads it back from that boss when the command is processed. The registrations tie both classes
 * to implementation IDs, and the class definition at the end joins those IDs under the command's
 * class.
 */
#include "host/layout/document_commands.h"

#include "host/command/command.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/doc/document_list.h"
#include "host/object/cpm_unknown.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"

namespace host {
namespace {

class ComposeDocumentCmdDataImpl : public CPMUnknown<IComposeDocumentCmdData> {
 public:
  explicit ComposeDocumentCmdDataImpl(IPMUnknown* boss)
      : CPMUnknown<IComposeDocumentCmdData>(boss) {}

  void Set(const UIDRef& document, std::int32_t showProgress, std::int32_t recomposeAll) override {
    document_ = document;
    showProgress_ = showProgress;
    recomposeAll_ = recomposeAll;
  }
  const UIDRef& GetDocument() const override { return document_; }
  std::int32_t GetShowProgress() const override { return showProgress_; }
  std::int32_t GetRecomposeAll() const override { return recomposeAll_; }

 private:
  UIDRef document_;
  std::int32_t showProgress_ = 0;
  std::int32_t recomposeAll_ = 0;
};
HOST_REGISTER_IMPLEMENTATION(ComposeDocumentCmdDataImpl, kComposeDocumentCmdDataImpl);

class ComposeDocumentCmd : public Command {
 public:
  explicit ComposeDocumentCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    InterfacePtr<IComposeDocumentCmdData> data(this, IID_ICOMPOSEDOCUMENTCMDDATA);
    const UIDRef document = data ? data->GetDocument() : UIDRef();
    IDataBase* database = document.GetDataBase();
    // The database pointer is tested first because the two other tests use it. The UID has to be
    // the database's root, so a reference to a story or page inside an open document fails as
    // well.
    if (!database || document.GetUID() != database->GetRootUID() ||
        !Session::Current()->Documents().Find(database)) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    // Asking a frame list for its overset brings its composition up to date.
    InterfacePtr<IStoryList> stories = InstantiateUID<IStoryList>(document);
    // The list pointer is part of the loop condition, so a document without a story list runs no
    // pass and the command ends without an error.
    for (std::int32_t i = 0; stories && i < stories->GetStoryCount(); ++i) {
      InterfacePtr<IFrameList> frames =
          InstantiateUID<IFrameList>(UIDRef(database, stories->GetNthStoryUID(i)));
      // A story without a frame list is passed over; the stories after it are still composed.
      if (frames) frames->IsOverset();
    }
  }
  PMString* CreateName() override { return new PMString("Compose Document"); }
};
HOST_REGISTER_IMPLEMENTATION(ComposeDocumentCmd, kComposeDocumentCmdImpl);

void DefineDocumentCommands(ClassTable& classes) {
  classes.Define(ClassDefinition{kComposeDocumentCmdBoss,
                                 kInvalidClass,
                                 "kComposeDocumentCmdBoss",
                                 {{IID_ICOMMAND, kComposeDocumentCmdImpl},
                                  {IID_ICOMPOSEDOCUMENTCMDDATA, kComposeDocumentCmdDataImpl}}});
}
HOST_DEFINE_CLASSES(DefineDocumentCommands);

}  // namespace
}  // namespace host
