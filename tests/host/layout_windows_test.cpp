/*
 * Drives layout windows end to end: commands and window calls go in, and the tests read back what
 * the active context, the document list and the window's own interfaces then say. A document built
 * here starts without a window, so several tests compare the state before and after one is opened.
 * Front document and front view are separate answers: a document can be in front while the view is
 * null. Tests that expect a command to fail put the session's global error code back to success
 * before going on. The later tests cover redraws, view modes and utilities that are switched off.
 */
#include "host/ui/layout_windows.h"

#include <gtest/gtest.h>

#include "host/command/cmd_utils.h"
#include "host/command/command_processor.h"
#include "host/db/database.h"
#include "host/doc/document_list.h"
#include "host/doc/page_items.h"
#include "host/ids/host_class_ids.h"
#include "host/layout/selection.h"
#include "host/object/host_object.h"
#include "host/object/utils.h"
#include "host/session/active_context.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/ui/dialog.h"

namespace {

using host::testing::DocumentBuilder;

// The session is a fixture member and the document builders are locals of the test bodies, so the
// builders are destroyed while the session still exists.
class LayoutWindowsTest : public ::testing::Test {
 protected:
  host::Session& session() { return test_.session(); }
  // Asks the current execution context session instead of test_, so the tests take the same route
  // to the context as code that has no handle on the test session.
  IActiveContext* context() { return GetExecutionContextSession()->GetActiveContext(); }
  // Command 0x1D01C over the items: its result object, null when it failed.
  IPMUnknown* Open(const UIDList& items) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kOpenLayoutCmdBoss));
    EXPECT_TRUE(command);
    command->SetItemList(items);
    const ErrorCode error = CmdUtils::ProcessCommand(command);
    InterfacePtr<IOpenLayoutCmdData> data(command, IID_IOPENLAYOUTCMDDATA);
    // Ties the two outcomes together: success must come with a result object and failure with
    // null. A command that succeeds without a window, or fails but still reports one, is caught
    // here for each caller.
    EXPECT_EQ(error == kSuccess, data->GetResult() != nullptr);
    // A failed command would otherwise leave its error behind for the next command in the same
    // test. The test of failing opens calls this helper five times in a row.
    session().Commands().SetGlobalErrorCode(kSuccess);
    // A plain pointer without a reference for the caller. The tests compare it or query interfaces
    // from it and do not release it.
    return data->GetResult();
  }
  // Empty when no view is in front, which the first test checks before it opens a window.
  InterfacePtr<ILayoutControlData> FrontData() {
    return InterfacePtr<ILayoutControlData>(Utils<ILayoutUIUtils>()->QueryFrontLayoutData());
  }

  host::testing::TestSession test_;
};

TEST_F(LayoutWindowsTest, AWindowBecomesTheFrontViewOfItsDocumentAtItsFirstPage) {
  DocumentBuilder first(2);
  DocumentBuilder second(1);
  // The document built last is in front although neither has a window yet, so there is a context
  // document but no context view.
  EXPECT_EQ(context()->GetContextDocument(), second.document());
  EXPECT_EQ(context()->GetContextView(), nullptr);
  EXPECT_FALSE(FrontData());

  IPMUnknown* window = first.OpenWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(InterfacePtr<IWindow>(window, IID_IWINDOW));
  // Opening a window on the document behind moves that document to the front as well.
  EXPECT_EQ(GetFrontDocument(), first.document());
  EXPECT_EQ(context()->GetContextView(), window);
  EXPECT_TRUE(InterfacePtr<IWindow>(window, IID_IWINDOW)->IsFront());
  EXPECT_EQ(InterfacePtr<IWindow>(window, IID_IWINDOW)->GetTitle(), first.document()->GetName());

  InterfacePtr<ILayoutControlData> data = FrontData();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->GetDocument(), first.document());
  // A new view starts at page index 0. With two pages built, page 1 lies on spread 1, so the
  // SetPage call below must move the spread reference too.
  EXPECT_EQ(data->GetPageRef(), first.Page(0));
  EXPECT_EQ(data->GetSpreadRef(), first.Spread(0));
  EXPECT_TRUE(data->SetPage(first.Page(1).GetUID()));
  EXPECT_EQ(data->GetSpreadRef(), first.Spread(1));
  // A master page is not among the document's numbered pages, so its UID is fetched from the
  // master spread. The view accepts it like an ordinary page.
  const UID masterPage = InstantiateUID<ISpread>(first.MasterSpread())->GetPages().front();
  EXPECT_TRUE(data->SetPage(masterPage));
  EXPECT_TRUE(PageItemUtils::IsMasterPage(data->GetPageRef()));
  // Only a page of its own document.
  EXPECT_FALSE(data->SetPage(first.Spread(0).GetUID()));
  // No object has this UID. Like the spread above, it is refused, and the page set last, the
  // master page, stays current.
  EXPECT_FALSE(data->SetPage(UID(9999)));
  EXPECT_EQ(data->GetPage(), masterPage);

  // The scroll keeps the point asked for.
  InterfacePtr<IPanorama> panorama(context()->GetContextView(), IID_IPANORAMA);
  ASSERT_TRUE(panorama);
  // Both coordinates are negative, so the point lies outside the positive quadrant. It must come
  // back unclamped, and one call must count as one scroll.
  panorama->ScrollTo(PMPoint(-36, -72));
  EXPECT_EQ(panorama->GetScrollPoint(), PMPoint(-36, -72));
  EXPECT_EQ(panorama->GetScrollCount(), 1);

  // Bringing the other document forward leaves no front view: it has no window.
  session().Documents().BringToFront(second.document());
  EXPECT_EQ(context()->GetContextView(), nullptr);
  // Works through the window, not the document list: raising a window also makes its document the
  // front one and restores the context view.
  InterfacePtr<IWindow>(window, IID_IWINDOW)->BringToFront();
  EXPECT_EQ(GetFrontDocument(), first.document());
  EXPECT_EQ(context()->GetContextView(), window);
}

TEST_F(LayoutWindowsTest, TheNewestWindowIsInFrontAndClosingADocumentEmptiesItsViews) {
  DocumentBuilder doc(1);
  IPMUnknown* older = doc.OpenWindow();
  IPMUnknown* newer = doc.OpenWindow();
  ASSERT_TRUE(older && newer);
  InterfacePtr<IPresentationList> list(doc.document(), IID_IPRESENTATIONLIST);
  ASSERT_EQ(list->GetWindowCount(), 2);
  // Index 0 is the front window, so the list runs from front to back and the newest comes first.
  EXPECT_EQ(list->GetNthWindow(0), newer);
  EXPECT_EQ(context()->GetContextView(), newer);
  InterfacePtr<IWindow>(older, IID_IWINDOW)->BringToFront();
  EXPECT_EQ(context()->GetContextView(), older);
  // True the first time, false the second, because the window has already left the list. The
  // remaining window then becomes the context view.
  EXPECT_TRUE(list->CloseWindow(InterfacePtr<IWindow>(older, IID_IWINDOW)));
  EXPECT_FALSE(list->CloseWindow(InterfacePtr<IWindow>(older, IID_IWINDOW)));
  EXPECT_EQ(context()->GetContextView(), newer);
  // The closed window object can still be queried, but its view no longer points at a document.
  EXPECT_EQ(InterfacePtr<ILayoutControlData>(older, IID_ILAYOUTCONTROLDATA)->GetDocument(),
            nullptr);

  // The command log keeps the window alive after its document has gone.
  InterfacePtr<ILayoutControlData> view(newer, IID_ILAYOUTCONTROLDATA);
  // The view pointer is taken before the close, so the checks below look at the same view
  // afterwards. It must answer null or invalid values and refuse a page instead of reaching into
  // the closed database.
  ASSERT_EQ(session().Documents().CloseDocument(doc.document()), kSuccess);
  EXPECT_EQ(view->GetDocument(), nullptr);
  EXPECT_EQ(view->GetDataBase(), nullptr);
  EXPECT_EQ(view->GetPage(), kInvalidUID);
  EXPECT_FALSE(view->SetPage(UID(1)));
  EXPECT_EQ(context()->GetContextView(), nullptr);
  EXPECT_EQ(context()->GetContextDocument(), nullptr);
}

TEST_F(LayoutWindowsTest, ARevertedDocumentKeepsItsWindowsAndTheirPage) {
  DocumentBuilder doc(2);
  host::DocumentList& documents = session().Documents();
  // Reverting needs a saved file to go back to, so the document is saved before the window is
  // opened.
  ASSERT_EQ(documents.SaveDocumentAs(doc.document(), IDFile::FromUtf8("C:\\revert.indd")),
            kSuccess);
  IPMUnknown* window = doc.OpenWindow();
  InterfacePtr<ILayoutControlData> view(window, IID_ILAYOUTCONTROLDATA);
  // The UID is read now because the builder still refers to the document that the revert replaces.
  const UID second = doc.Page(1).GetUID();
  ASSERT_TRUE(view->SetPage(second));
  // The builder's document is another object after the revert.
  IDocument* reverted = documents.RevertDocument(doc.document());
  ASSERT_NE(reverted, nullptr) << documents.LastError();
  EXPECT_EQ(view->GetDocument(), reverted);
  // The view has to move to the new document and its database together. A view left on the old
  // database would resolve its page in the wrong place.
  EXPECT_EQ(view->GetDataBase(), reverted->GetDocumentDataBase());
  // The page was chosen after the save, so it comes from the window and not from the file. The UID
  // still fits because the reread document keeps its UIDs.
  EXPECT_EQ(view->GetPage(), second);
  EXPECT_EQ(context()->GetContextView(), window);
  EXPECT_EQ(InterfacePtr<IPresentationList>(reverted, IID_IPRESENTATIONLIST)->GetWindowCount(), 1);
}

TEST_F(LayoutWindowsTest, TheOpenCommandFailsWithoutOneOpenDocumentOrAWindow) {
  DocumentBuilder doc(1);
  const UIDRef frame = doc.AddFrame(PMRect(0, 0, 10, 10));
  // Clears what building the frame left behind, so that CanUndo at the end speaks for the open
  // commands alone.
  doc.Clean();
  UIDList twice(doc.Root());
  twice.Append(doc.Root().GetUID());
  // Three unfit lists: one with a database but no item, one naming a frame instead of the
  // document, and one naming the same root twice. The command wants exactly one document root.
  EXPECT_EQ(Open(UIDList(doc.database())), nullptr);
  EXPECT_EQ(Open(UIDList(frame)), nullptr);
  EXPECT_EQ(Open(twice), nullptr);
  // Here the list is good and creating the window object fails. The switch is turned off again so
  // that the next case fails for its own reason, the failure set on the command itself.
  session().SetCreateObjectFails(kLayoutWindowBoss, true);
  EXPECT_EQ(Open(UIDList(doc.Root())), nullptr);
  session().SetCreateObjectFails(kLayoutWindowBoss, false);
  session().Commands().SetCommandFailure(kOpenLayoutCmdBoss, kFailure);
  EXPECT_EQ(Open(UIDList(doc.Root())), nullptr);
  // None of the five failures may leave a half-opened window in the list or an undo step in the
  // database.
  EXPECT_EQ(
      InterfacePtr<IPresentationList>(doc.document(), IID_IPRESENTATIONLIST)->GetWindowCount(), 0);
  EXPECT_FALSE(doc.database()->CanUndo());
}

TEST_F(LayoutWindowsTest, AHiddenDocumentNeverComesToTheFrontUntilAWindowShowsIt) {
  DocumentBuilder shown(1);
  host::DocumentList& documents = session().Documents();
  // Made without a user interface and not through a builder, so the window further down is opened
  // with Open on the root UID.
  IDocument* hidden = documents.NewDocument({}, 1, kSuppressUI);
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(GetFrontDocument(), shown.document());
  EXPECT_FALSE(documents.CanBeFront(hidden));
  // Has no effect while the document is hidden. The active selection also stays with the shown
  // document.
  documents.BringToFront(hidden);
  EXPECT_EQ(GetFrontDocument(), shown.document());
  EXPECT_EQ(Utils<ISelectionUtils>()->GetActiveSelection(),
            InterfacePtr<ISelectionManager>(shown.document(), IID_ISELECTIONMANAGER).get());

  IDataBase* database = hidden->GetDocumentDataBase();
  IPMUnknown* window = Open(UIDList(database, database->GetRootUID()));
  ASSERT_NE(window, nullptr);
  // Having a window is what makes the document eligible; the open command then brings it to the
  // front.
  EXPECT_TRUE(documents.CanBeFront(hidden));
  EXPECT_EQ(GetFrontDocument(), hidden);
  EXPECT_EQ(context()->GetContextView(), window);
}

TEST_F(LayoutWindowsTest, WindowUtilitiesAnswerWhetherAnItemIsShownAndRedrawItsDocument) {
  DocumentBuilder doc(1);
  DocumentBuilder other(1);
  const UIDRef frame = doc.AddFrame(PMRect(0, 0, 10, 10));
  doc.Clean();
  Utils<IWindowUtils> windows;
  // The document is open but has no window, so its frame does not count as shown.
  EXPECT_EQ(windows->IsShownInWindow(frame), 0);
  IPMUnknown* window = doc.OpenWindow();
  EXPECT_EQ(windows->IsShownInWindow(frame), 1);
  // The document's root counts as shown too. Another document's root, a null reference and an
  // unknown UID give 0.
  EXPECT_EQ(windows->IsShownInWindow(doc.Root()), 1);
  EXPECT_EQ(windows->IsShownInWindow(other.Root()), 0);
  EXPECT_EQ(windows->IsShownInWindow(UIDRef()), 0);
  EXPECT_EQ(windows->IsShownInWindow(doc.Ref(UID(9999))), 0);

  InterfacePtr<IWindow> shown(window, IID_IWINDOW);
  // Taken as a baseline because opening the window may already have redrawn it. The checks compare
  // against this value plus one.
  const std::int32_t redraws = shown->RedrawCount();
  session().Commands().ClearCommandLog();
  EXPECT_EQ(Utils<ILayoutUIUtils>()->InvalidateViews(UIDList(frame)), kSuccess);
  EXPECT_EQ(shown->RedrawCount(), redraws + 1);
  // A list of another document, or of none, redraws nothing and is no failure.
  EXPECT_EQ(Utils<ILayoutUIUtils>()->InvalidateViews(UIDList(other.Root())), kSuccess);
  EXPECT_EQ(Utils<ILayoutUIUtils>()->InvalidateViews(UIDList()), kSuccess);
  EXPECT_EQ(shown->RedrawCount(), redraws + 1);
  const auto& log = session().Commands().CommandLog();
  // All three calls are logged, including the two that redrew nothing.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].commandClass, kInvalidateViewsCmdBoss);
  EXPECT_EQ(log[0].items, UIDList(frame));
  // Redrawing is no change to the document, so no undo step may appear.
  EXPECT_FALSE(doc.database()->CanUndo());
}

TEST_F(LayoutWindowsTest, ViewModesAreNamedEntriesAppliedToADocumentByCommand) {
  DocumentBuilder doc(1);
  IPMUnknown* window = doc.OpenWindow();
  InterfacePtr<IViewModeList> modes(GetExecutionContextSession(), IID_IVIEWMODELIST);
  ASSERT_TRUE(modes);
  // Entries count from 1 and belong to a document root. A frame or a null reference has 0 entries.
  ASSERT_EQ(modes->CountEntries(doc.Root()), 4);
  const char* names[] = {"Normal", "Preview", "Bleed", "Slug"};
  for (std::int32_t i = 1; i <= 4; ++i)
    EXPECT_EQ(modes->GetEntryName(doc.Root(), i), PMString(names[i - 1])) << i;
  // 0 and 5 lie just outside the range 1 to 4 and give an empty name.
  EXPECT_EQ(modes->GetEntryName(doc.Root(), 0), PMString());
  EXPECT_EQ(modes->GetEntryName(doc.Root(), 5), PMString());
  EXPECT_EQ(modes->CountEntries(doc.AddFrame(PMRect(0, 0, 5, 5))), 0);
  EXPECT_EQ(modes->CountEntries(UIDRef()), 0);

  InterfacePtr<IPresentationList> list(doc.document(), IID_IPRESENTATIONLIST);
  EXPECT_EQ(list->GetViewMode(), 1);
  const std::int32_t redraws = InterfacePtr<IWindow>(window, IID_IWINDOW)->RedrawCount();
  session().Commands().ClearCommandLog();
  // One logged command changes the mode from 1 to 2 and redraws the open window once.
  EXPECT_EQ(modes->ApplyEntry(2, doc.Root()), kSuccess);
  EXPECT_EQ(list->GetViewMode(), 2);
  EXPECT_EQ(InterfacePtr<IWindow>(window, IID_IWINDOW)->RedrawCount(), redraws + 1);
  ASSERT_EQ(session().Commands().CommandLog().size(), 1u);
  EXPECT_EQ(session().Commands().CommandLog()[0].commandClass, kSetViewModeCmdBoss);

  for (std::int32_t bad : {0, 5}) {
    EXPECT_EQ(modes->ApplyEntry(bad, doc.Root()), kFailure) << bad;
    // The refused entry leaves an error in the session; it is cleared so that the next call is
    // judged alone.
    session().Commands().SetGlobalErrorCode(kSuccess);
  }
  EXPECT_EQ(modes->ApplyEntry(1, UIDRef()), kFailure);
  session().Commands().SetGlobalErrorCode(kSuccess);
  // Still 2: neither a bad index nor a null reference changed the mode.
  EXPECT_EQ(list->GetViewMode(), 2);
}

TEST_F(LayoutWindowsTest, UtilitiesAndTheActiveContextCanBeMissingOrExtended) {
  DocumentBuilder doc(1);
  host::SetUtilityAbsent(IID_ILAYOUTUIUTILS, true);
  host::SetUtilityAbsent(IID_IWINDOWUTILS, true);
  // An absent utility makes the wrapper test false, so callers can check it before use.
  EXPECT_FALSE(Utils<ILayoutUIUtils>());
  EXPECT_FALSE(Utils<IWindowUtils>());
  HostObject::Of(GetExecutionContextSession())->SetInterfaceAbsent(IID_IVIEWMODELIST, true);
  EXPECT_FALSE(InterfacePtr<IViewModeList>(GetExecutionContextSession(), IID_IVIEWMODELIST));

  // A plug-in adds interfaces of its own to the context's class.
  constexpr InterfaceID kRunNotice{0x7E5C01};
  // Maps a second interface ID to the context's existing implementation. The query below then
  // reaches IActiveContext through the added ID.
  session().Classes().AddIn(kActiveContextBoss, {kRunNotice, kActiveContextImpl});
  EXPECT_TRUE(InterfacePtr<IActiveContext>(context(), kRunNotice));
  EXPECT_EQ(context()->GetContextSelection(),
            InterfacePtr<ISelectionManager>(doc.document(), IID_ISELECTIONMANAGER).get());
}

}  // namespace
