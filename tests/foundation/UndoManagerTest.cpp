#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSUndoManager.h"

namespace {

// A value that registers its own undo, the way a screen's model does.
struct Document : std::enable_shared_from_this<Document> {
    explicit Document(std::shared_ptr<NSUndoManager> manager) : undoManager(std::move(manager)) {}

    void setValue(int newValue) {
        undoManager->registerUndoWithTarget(shared_from_this(), &Document::setValue, value);
        value = newValue;
        sawUndoing.push_back(undoManager->isUndoing());
        sawRedoing.push_back(undoManager->isRedoing());
    }

    std::shared_ptr<NSUndoManager> undoManager;
    int value = 0;
    std::vector<bool> sawUndoing;
    std::vector<bool> sawRedoing;
};

// A canvas keeps a stack of drawings; undoing a stroke pops it and redoing pushes it back.
struct Canvas : std::enable_shared_from_this<Canvas> {
    explicit Canvas(std::shared_ptr<NSUndoManager> manager) : undoManager(std::move(manager)) {}

    void draw(int stroke) {
        drawings.push_back(stroke);
        undoManager->registerUndoWithTarget(shared_from_this(), &Canvas::popDrawing);
    }
    void popDrawing() {
        const int stroke = drawings.back();
        drawings.pop_back();
        undoManager->registerUndoWithTarget(shared_from_this(), &Canvas::pushDrawing, stroke);
    }
    void pushDrawing(int stroke) {
        drawings.push_back(stroke);
        undoManager->registerUndoWithTarget(shared_from_this(), &Canvas::popDrawing);
    }

    std::shared_ptr<NSUndoManager> undoManager;
    std::vector<int> drawings;
};

class UndoManagerTest : public testing::Test {
protected:
    // Runs the block as one event: a turn of the main run loop of its own.
    template <class Block>
    void inOneTurn(Block block) {
        dispatch_async(dispatch_get_main_queue(), block);
        NSRunLoop::main().runOneTurn();
    }

    std::shared_ptr<NSUndoManager> manager = std::make_shared<NSUndoManager>();
    std::shared_ptr<Document> document = std::make_shared<Document>(manager);
};

}  // namespace

TEST_F(UndoManagerTest, RegistrationsOfOneTurnUndoTogetherAndTheirUndoingBecomesTheRedo) {
    inOneTurn([this] {
        document->setValue(1);
        document->setValue(2);
    });
    inOneTurn([this] { document->setValue(3); });

    manager->undo();
    EXPECT_EQ(2, document->value);
    manager->undo();
    EXPECT_EQ(0, document->value) << "a group undoes its last registration first";
    EXPECT_FALSE(manager->canUndo());
    EXPECT_TRUE(manager->canRedo());

    manager->redo();
    EXPECT_EQ(2, document->value);
    manager->redo();
    EXPECT_EQ(3, document->value);
    EXPECT_FALSE(manager->canRedo());
    EXPECT_TRUE(manager->canUndo());

    EXPECT_EQ((std::vector<bool>{false, false, false, true, true, true, false, false, false}), document->sawUndoing);
    EXPECT_EQ((std::vector<bool>{false, false, false, false, false, false, true, true, true}), document->sawRedoing);
    EXPECT_FALSE(manager->isUndoing());
    EXPECT_FALSE(manager->isRedoing());
}

TEST_F(UndoManagerTest, ANewRegistrationClearsTheRedoStack) {
    inOneTurn([this] { document->setValue(1); });
    manager->undo();
    ASSERT_TRUE(manager->canRedo());

    inOneTurn([this] { document->setValue(5); });
    EXPECT_FALSE(manager->canRedo());
    manager->undo();
    EXPECT_EQ(0, document->value);
}

TEST_F(UndoManagerTest, UndoClosesTheGroupStillOpenInTheCurrentTurn) {
    document->setValue(1);
    document->setValue(2);
    EXPECT_TRUE(manager->canUndo());

    manager->undo();
    EXPECT_EQ(0, document->value);
    EXPECT_FALSE(manager->canUndo());
}

TEST_F(UndoManagerTest, AGroupBegunByHandSpansTurnsAndUndoesAsOne) {
    manager->beginUndoGrouping();
    inOneTurn([this] { document->setValue(1); });
    inOneTurn([this] { document->setValue(2); });
    manager->endUndoGrouping();
    inOneTurn([] {});
    inOneTurn([this] { document->setValue(3); });

    manager->undo();
    EXPECT_EQ(2, document->value);
    manager->undo();
    EXPECT_EQ(0, document->value);
}

TEST_F(UndoManagerTest, AnActionWhoseTargetIsGoneIsDroppedAndNeverCalled) {
    auto other = std::make_shared<Document>(manager);
    int otherCalls = 0;
    inOneTurn([this] { document->setValue(1); });
    inOneTurn([&] {
        manager->registerUndoWithTarget<Document>(other, [&otherCalls](Document&) { ++otherCalls; });
    });
    other.reset();

    EXPECT_TRUE(manager->canUndo());
    manager->undo();
    EXPECT_EQ(0, document->value) << "the dead group is passed over, not spent";
    EXPECT_EQ(0, otherCalls);

    inOneTurn([this] { document->setValue(2); });
    document.reset();
    EXPECT_FALSE(manager->canUndo());
    manager->undo();
}

TEST_F(UndoManagerTest, RemoveAllActionsWithTargetLeavesOtherTargetsWork) {
    auto other = std::make_shared<Document>(manager);
    inOneTurn([&] {
        document->setValue(1);
        other->setValue(1);
    });
    inOneTurn([this] { document->setValue(2); });

    manager->removeAllActionsWithTarget(document);
    EXPECT_TRUE(manager->canUndo());
    manager->undo();
    EXPECT_EQ(0, other->value);
    EXPECT_EQ(2, document->value);
    EXPECT_FALSE(manager->canUndo());

    manager->removeAllActions();
    EXPECT_FALSE(manager->canRedo());
}

TEST_F(UndoManagerTest, PushAndPopDrawingRoundTripThroughSeveralCycles) {
    const auto canvas = std::make_shared<Canvas>(manager);
    for (int stroke : {1, 2, 3}) inOneTurn([&canvas, stroke] { canvas->draw(stroke); });

    for (int cycle = 0; cycle < 3; ++cycle) {
        manager->undo();
        EXPECT_EQ((std::vector<int>{1, 2}), canvas->drawings);
        manager->undo();
        manager->undo();
        EXPECT_TRUE(canvas->drawings.empty());
        EXPECT_FALSE(manager->canUndo());

        manager->redo();
        EXPECT_EQ((std::vector<int>{1}), canvas->drawings);
        manager->redo();
        manager->redo();
        EXPECT_EQ((std::vector<int>{1, 2, 3}), canvas->drawings);
        EXPECT_FALSE(manager->canRedo());
    }
}
