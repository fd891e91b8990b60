#include <gtest/gtest.h>

#include "platform/foundation/NSUndoManager.h"
#include "platform/uikit/UINavigationBar.h"
#include "tests/editor/NegativeVTestFixture.h"

namespace {

class MaskEditorNavigation : public MaskEditorFixture {
protected:
    void goBack() {
        tapView(navigation->navigationBar()->backButton());
        settle();
    }
};

TEST_F(MaskEditorNavigation, TheSeguePushesTheEditorWithThePictureUnderAVisibleBar) {
    ASSERT_TRUE(openEditor());
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_EQ(editor->originalImage(), MaskEditorTestHome::picture);
    EXPECT_EQ(editor->imgaeRect(), MaskEditorTestHome::photoRect);
    EXPECT_FALSE(navigation->navigationBar()->backButton()->isHidden());
    EXPECT_EQ(navigation->navigationBar()->backButton()->titleForState(UIControlStateNormal), "Back");
}

TEST_F(MaskEditorNavigation, TheBackButtonLeavesWithoutAPromptAndTheHomeScreenHidesTheBarAgain) {
    ASSERT_TRUE(openEditor());
    tap(CGPointMake(150, 350));
    ASSERT_EQ(editor->stack().size(), 1u);

    goBack();
    EXPECT_EQ(navigation->topViewController(), home);
    EXPECT_FALSE(editor->presentedViewController());
    EXPECT_FALSE(home->presentedViewController());
    EXPECT_TRUE(navigation->isNavigationBarHidden());
}

TEST_F(MaskEditorNavigation, AfterLeavingNoUndoReachesTheOldEditor) {
    const auto first = openEditor();
    ASSERT_TRUE(first);
    tap(CGPointMake(150, 350));
    tap(CGPointMake(200, 400));
    tapView(first->undo());
    ASSERT_TRUE(window->undoManager()->canUndo());
    ASSERT_TRUE(window->undoManager()->canRedo());

    goBack();
    EXPECT_FALSE(window->undoManager()->canUndo()) << "the old editor's registrations are withdrawn";
    EXPECT_FALSE(window->undoManager()->canRedo());
    const auto firstStrokes = first->stack();
    const UIImagePtr firstPicture = first->frontimgView()->image();

    const auto second = openEditor();
    ASSERT_NE(second, first);
    tap(CGPointMake(100, 300));
    tapView(second->undo());
    EXPECT_TRUE(second->stack().empty());
    EXPECT_FALSE(window->undoManager()->canUndo());
    window->undoManager()->undo();
    window->undoManager()->redo();
    window->undoManager()->redo();

    EXPECT_EQ(first->stack(), firstStrokes);
    EXPECT_EQ(first->frontimgView()->image(), firstPicture);
    EXPECT_EQ(second->stack().size(), 1u);
}

TEST_F(MaskEditorNavigation, AScreenPresentedOverTheEditorLeavesItsUndoInPlace) {
    ASSERT_TRUE(openEditor());
    tap(CGPointMake(150, 350));

    const auto cover = std::make_shared<UIViewController>();
    cover->setModalPresentationStyle(UIModalPresentationCurrentContext);
    editor->presentViewController(cover, true);
    settle();
    cover->dismissViewControllerAnimated(true);
    settle();

    tapView(editor->undo());
    EXPECT_TRUE(editor->stack().empty());
}

}  // namespace
