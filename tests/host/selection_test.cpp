#include "host/layout/selection.h"

#include <gtest/gtest.h>

#include "host/doc/document_list.h"
#include "host/object/host_object.h"
#include "host/object/utils.h"
#include "host/session/active_context.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"

namespace {

// Drops only a text selection.
class TextOnly : public ISelectionFilter {
 public:
  bool Deselects(SelectionKind kind) const override { return kind == SelectionKind::kText; }
};

class SelectionTest : public ::testing::Test {
 protected:
  ISelectionManager* Active() { return Utils<ISelectionUtils>()->GetActiveSelection(); }

  host::testing::TestSession test_;
};

TEST_F(SelectionTest, EachDocumentHasAnEmptyManagerAndTheUtilityAnswersTheFrontOne) {
  EXPECT_EQ(Active(), nullptr);
  host::testing::DocumentBuilder first(1);
  host::testing::DocumentBuilder second(1);
  InterfacePtr<ISelectionManager> ofFirst(first.document(), IID_ISELECTIONMANAGER);
  InterfacePtr<ISelectionManager> ofSecond(second.document(), IID_ISELECTIONMANAGER);
  ASSERT_TRUE(ofFirst && ofSecond);
  EXPECT_NE(ofFirst.get(), ofSecond.get());
  EXPECT_EQ(Active(), ofSecond.get());
  EXPECT_EQ(GetExecutionContextSession()->GetActiveContext()->GetContextSelection(),
            ofSecond.get());
  test_.session().Documents().BringToFront(first.document());
  EXPECT_EQ(Active(), ofFirst.get());
  EXPECT_EQ(ofFirst->GetSelectionKind(), SelectionKind::kNothing);
  EXPECT_TRUE(ofFirst->GetPageItems().IsEmpty());

  host::SetUtilityAbsent(IID_ISELECTIONUTILS, true);
  EXPECT_FALSE(Utils<ISelectionUtils>());
}

TEST_F(SelectionTest, DeselectAllDropsWhatTheFilterTakes) {
  host::testing::DocumentBuilder doc(1);
  const UIDRef frame = doc.AddFrame(PMRect(0, 0, 10, 10));
  const UIDRef story = doc.AddStory(u"Text\r");
  ISelectionManager* manager = Active();
  ASSERT_NE(manager, nullptr);

  ASSERT_TRUE(host::SelectPageItems(manager, UIDList(frame)));
  EXPECT_EQ(manager->GetSelectionKind(), SelectionKind::kPageItems);
  EXPECT_EQ(manager->GetPageItems(), UIDList(frame));
  EXPECT_EQ(manager->GetTextStory(), UIDRef());
  TextOnly textOnly;
  manager->DeselectAll(&textOnly);
  EXPECT_EQ(manager->GetSelectionKind(), SelectionKind::kPageItems);
  manager->DeselectAll();
  EXPECT_EQ(manager->GetSelectionKind(), SelectionKind::kNothing);
  EXPECT_TRUE(manager->GetPageItems().IsEmpty());
  EXPECT_EQ(manager->GetDeselectCount(), 1);
  // Nothing selected: nothing to drop.
  manager->DeselectAll();
  EXPECT_EQ(manager->GetDeselectCount(), 1);

  ASSERT_TRUE(host::SelectText(manager, story, 1, 2));
  EXPECT_EQ(manager->GetTextStory(), story);
  EXPECT_EQ(manager->GetTextStart(), 1);
  EXPECT_EQ(manager->GetTextLength(), 2);
  manager->DeselectAll(&textOnly);
  EXPECT_EQ(manager->GetSelectionKind(), SelectionKind::kNothing);

  ASSERT_TRUE(host::SelectTableArea(manager, frame, GridArea(0, 0, 1, 2)));
  EXPECT_EQ(manager->GetTable(), frame);
  EXPECT_EQ(manager->GetTableArea(), GridArea(0, 0, 1, 2));
  EXPECT_EQ(manager->GetTextLength(), 0);
  EXPECT_FALSE(host::SelectText(nullptr, story, 0, 1));
}

}  // namespace
