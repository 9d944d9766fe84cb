/*
 * Drives widgets through their interfaces in a test session and checks what they hold, what they
 * show and whom they tell. A listener, created through the session by its class ID, is attached to
 * a widget's subject for one protocol and keeps a record of what it hears, which the notification
 * tests compare with what they did. Its implementation has to be registered and its class defined
 * before it can be created. The record is shared by the whole fixture, so a test that moves to
 * another widget clears it first. Ranges, selections, panels and translated text are checked by
 * reading values back, without the listener.
 */
#include "host/ui/widgets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/object/cpm_unknown.h"
#include "host/object/interface_ptr.h"
#include "host/resources/string_tables.h"
#include "host/session/session.h"
#include "host/session/subject.h"
#include "host/testing/test_session.h"

namespace {

using ::testing::ElementsAre;

constexpr PluginID kTestPlugin{0x7E6100};
// The implementation and the class can share a number: they are different ID types, one given to
// the registry and the other to the class table.
constexpr ImplementationID kListenerImpl{0x7E6101};
constexpr ClassID kListenerBoss{0x7E6101};

// The defaulted equality lets ElementsAre compare whole notifications, and so their order and
// number too.
struct Told {
  ClassID change;
  PMIID protocol;
  friend bool operator==(const Told&, const Told&) = default;
};

class Listener : public CObserver {
 public:
  explicit Listener(IPMUnknown* boss) : CObserver(boss) {}
  void Update(const ClassID& theChange, ISubject*, const PMIID& protocol, void*) override {
    heard.push_back({theChange, protocol});
    // Runs after the change is recorded, so a hook that alters the attachments does not lose the
    // notification that set it off. An empty hook tests false and is skipped.
    if (onUpdate) onUpdate();
  }
  std::vector<Told> heard;
  std::function<void()> onUpdate;
};

class WidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.session().Registry().Register(
        kTestPlugin, kListenerImpl, &CreateImplementationOf<Listener>,
        &DestroyImplementationOf<Listener>, &SizeOfImplementation<Listener>);
    session_.session().Classes().Define(ClassDefinition{
        kListenerBoss, kInvalidClass, "kListenerBoss", {{IID_IOBSERVER, kListenerImpl}}});
    listener_.reset(
        static_cast<IObserver*>(session_.session().CreateObject(kListenerBoss, IID_IOBSERVER)));
  }

  // The default ID serves tests that never look a widget up; the panel test passes distinct ones
  // because FindWidget goes by ID.
  InterfacePtr<IControlView> Make(host::WidgetKind kind, std::uint32_t id = 1) {
    return InterfacePtr<IControlView>(host::CreateWidget(kind, WidgetID{id}));
  }
  void Listen(IControlView* widget, PMIID protocol) {
    InterfacePtr<ISubject> subject(widget, IID_ISUBJECT);
    subject->AttachObserver(listener_, protocol);
  }
  // The downcast holds because listener_ comes from kListenerBoss, whose IID_IOBSERVER is
  // implemented by Listener. The reference lets tests clear the record in place.
  std::vector<Told>& Heard() { return static_cast<Listener*>(listener_.get())->heard; }

  // Declared before listener_ so that it is destroyed after it: the listener is released while its
  // session still exists.
  host::testing::TestSession session_;
  InterfacePtr<IObserver> listener_;
};

TEST_F(WidgetsTest, ControlDataTellsTheObserversOfItsOwnInterfaceOnly) {
  InterfacePtr<IControlView> box = Make(host::WidgetKind::kEditBox);
  Listen(box, IID_ITEXTCONTROLDATA);
  InterfacePtr<ITextControlData> text(box, IID_ITEXTCONTROLDATA);
  text->SetString(PMString("a"));
  // The last argument keeps the observers from being told, but the value is stored all the same:
  // "b" is read back although one message was heard.
  text->SetString(PMString("b"), true, false);  // not told
  box->Disable();                               // no control data
  EXPECT_EQ(text->GetString(), PMString("b"));
  EXPECT_THAT(Heard(), ElementsAre(Told{kTextChangeStateMessage, IID_ITEXTCONTROLDATA}));

  InterfacePtr<IControlView> check = Make(host::WidgetKind::kCheckBox);
  Listen(check, IID_ITRISTATECONTROLDATA);
  InterfacePtr<ITriStateControlData> state(check, IID_ITRISTATECONTROLDATA);
  // Drops the edit box's message, so that the expectation below counts from here.
  Heard().clear();
  state->SetState(ITriStateControlData::kSelected);
  state->SetState(ITriStateControlData::kUnknown);
  state->SetState(ITriStateControlData::kUnselected);
  EXPECT_THAT(Heard(), ElementsAre(Told{kTrueStateMessage, IID_ITRISTATECONTROLDATA},
                                   Told{kUnknownStateMessage, IID_ITRISTATECONTROLDATA},
                                   Told{kFalseStateMessage, IID_ITRISTATECONTROLDATA}));

  InterfacePtr<IControlView> button = Make(host::WidgetKind::kButton);
  Listen(button, IID_IBOOLEANCONTROLDATA);
  InterfacePtr<IBooleanControlData> press(button, IID_IBOOLEANCONTROLDATA);
  Heard().clear();
  // The press is told as a true state and no false state follows when the button springs back; the
  // press count is what remains of it.
  press->Select();
  EXPECT_FALSE(press->IsSelected());  // a push button springs back
  EXPECT_EQ(press->PressCount(), 1);
  EXPECT_THAT(Heard(), ElementsAre(Told{kTrueStateMessage, IID_IBOOLEANCONTROLDATA}));

  InterfacePtr<ISubject> subject(button, IID_ISUBJECT);
  subject->DetachObserver(listener_, IID_IBOOLEANCONTROLDATA);
  press->Select();
  // Still the one message from the first press: after the detach the second adds none.
  EXPECT_EQ(Heard().size(), 1u);
}

TEST_F(WidgetsTest, AProgressBarShowsAValueOutsideItsRangeAtTheNearerEnd) {
  InterfacePtr<IControlView> bar = Make(host::WidgetKind::kProgressBar);
  InterfacePtr<IProgressBarControlData> data(bar, IID_IPROGRESSBARCONTROLDATA);
  data->SetRange(0, 100);
  struct Case {
    std::int32_t set;
    std::int32_t shown;
  };
  for (const Case& c : {Case{0, 0}, Case{42, 42}, Case{100, 100}, Case{250, 100}, Case{-3, 0}}) {
    data->SetValue(c.set);
    EXPECT_EQ(data->GetValue(), c.shown) << c.set;
  }
  data->SetValue(80);
  // Narrowing the range also affects a value already set: 80 lay within 0 to 100 but reads as 50
  // once the range ends there.
  data->SetRange(0, 50);
  EXPECT_EQ(data->GetValue(), 50);
}

TEST_F(WidgetsTest, AnEditBoxSelectionIsClippedToItsText) {
  InterfacePtr<IControlView> box = Make(host::WidgetKind::kEditBox);
  InterfacePtr<ITextControlData> text(box, IID_ITEXTCONTROLDATA);
  InterfacePtr<IEditBoxSelection> selection(box, IID_IEDITBOXSELECTION);
  text->SetString(PMString("Hello"));
  struct Case {
    std::int32_t start, end, wantStart, wantEnd;
  };
  // "Hello" has five characters, so an end of 32767 or 9 becomes 5 and a start of -1 becomes 0.
  // With 4 and 2 the end is raised to the start, which leaves an empty selection at 4.
  for (const Case& c :
       {Case{0, 32767, 0, 5}, Case{1, 3, 1, 3}, Case{4, 2, 4, 4}, Case{-1, 9, 0, 5}}) {
    selection->SetSelection(c.start, c.end);
    // No case expects -7, so an output left unwritten fails instead of passing for a 0.
    std::int32_t start = -7, end = -7;
    selection->GetSelection(start, end);
    EXPECT_EQ(start, c.wantStart) << c.start << "," << c.end;
    EXPECT_EQ(end, c.wantEnd) << c.start << "," << c.end;
  }
}

TEST_F(WidgetsTest, APanelFindsWidgetsInsidePanelsDownToTheDepth) {
  InterfacePtr<IControlView> outer = Make(host::WidgetKind::kStaticText, 10);
  // A dialog's panel is itself a widget holding a panel.
  InterfacePtr<IPanelControlData> top(static_cast<IPanelControlData*>(
      session_.session().CreateObject(kDialogBoss, IID_IPANELCONTROLDATA)));
  InterfacePtr<IPanelControlData> inner(static_cast<IPanelControlData*>(
      session_.session().CreateObject(kDialogBoss, IID_IPANELCONTROLDATA)));
  // The view of the same object as inner: through it the panel gets an ID and can be added to
  // another panel as a widget.
  InterfacePtr<IControlView> innerView(inner, IID_ICONTROLVIEW);
  innerView->SetWidgetID(WidgetID{20});
  InterfacePtr<IControlView> deep = Make(host::WidgetKind::kButton, 30);
  inner->AddWidget(deep);
  top->AddWidget(outer);
  top->AddWidget(innerView);

  // Counts direct children, 10 and 20; the button 30 lies inside 20.
  EXPECT_EQ(top->Length(), 2);
  EXPECT_EQ(top->FindWidget(WidgetID{10}), outer.get());
  EXPECT_EQ(top->FindWidget(WidgetID{30}), deep.get());
  // A depth of 1 stops at the direct children, while the default depth above went on into the
  // inner panel.
  EXPECT_EQ(top->FindWidget(WidgetID{30}, 1), nullptr);
  EXPECT_EQ(top->FindWidget(WidgetID{31}), nullptr);
  EXPECT_EQ(top->GetWidget(2), nullptr);
}

TEST_F(WidgetsTest, AnObserverDetachedDuringAChangeIsNotToldOfIt) {
  InterfacePtr<IControlView> button = Make(host::WidgetKind::kButton);
  InterfacePtr<ISubject> subject(button, IID_ISUBJECT);
  InterfacePtr<IObserver> second(
      static_cast<IObserver*>(session_.session().CreateObject(kListenerBoss, IID_IOBSERVER)));
  subject->AttachObserver(listener_, IID_IBOOLEANCONTROLDATA);
  subject->AttachObserver(listener_, IID_IBOOLEANCONTROLDATA);  // once only
  subject->AttachObserver(second, IID_IBOOLEANCONTROLDATA);
  EXPECT_EQ(subject->CountObservers(IID_IBOOLEANCONTROLDATA), 2);
  EXPECT_TRUE(subject->IsAttached(second, IID_IBOOLEANCONTROLDATA));

  // The first observer, when told, detaches the second.
  IObserver* secondObserver = second.get();
  ISubject* rawSubject = subject.get();
  // The order of attachment matters: listener_ is told first and removes the second observer
  // before its turn comes. The hook stays in the listener beyond this test body, so it captures
  // raw pointers that hold no references.
  static_cast<Listener*>(listener_.get())->onUpdate = [rawSubject, secondObserver] {
    rawSubject->DetachObserver(secondObserver, IID_IBOOLEANCONTROLDATA);
  };
  InterfacePtr<IBooleanControlData> press(button, IID_IBOOLEANCONTROLDATA);
  press->Select();
  EXPECT_EQ(Heard().size(), 1u);
  EXPECT_TRUE(static_cast<Listener*>(second.get())->heard.empty());
  EXPECT_FALSE(subject->IsAttached(second, IID_IBOOLEANCONTROLDATA));
  subject->DetachObserver(listener_, IID_IBOOLEANCONTROLDATA);
  // One detach is enough although listener_ was attached twice, since the repeated attach added
  // nothing.
  EXPECT_EQ(subject->CountObservers(IID_IBOOLEANCONTROLDATA), 0);
}

TEST_F(WidgetsTest, ShownTextIsTranslatedOnlyWhenTranslatable) {
  session_.session().Strings().Add("kHelloKey", u"Hello");
  InterfacePtr<IControlView> label = Make(host::WidgetKind::kStaticText);
  InterfacePtr<ITextControlData> text(label, IID_ITEXTCONTROLDATA);
  text->SetString(PMString("kHelloKey"));
  EXPECT_EQ(host::ShownText(label), PMString("Hello"));
  PMString plain("kHelloKey");
  plain.SetTranslatable(false);
  text->SetString(plain);
  EXPECT_EQ(host::ShownText(label), PMString("kHelloKey"));
  // GetString answers the stored key; the translation is made by ShownText and leaves the
  // control's data alone.
  EXPECT_EQ(text->GetString(), PMString("kHelloKey"));
}

}  // namespace
