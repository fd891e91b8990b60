#include <gtest/gtest.h>

#include "platform/graphics/CGImage.h"
#include "platform/graphics/UIImage.h"
#include "platform/uikit/NSLayoutConstraint.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIView.h"
#include "tests/support/GeometryExpectations.h"

namespace {

using Ptr = std::shared_ptr<UIView>;

NSLayoutConstraintPtr pin(const Ptr& view, NSLayoutAttribute attribute, const Ptr& other,
                          NSLayoutAttribute otherAttribute, CGFloat constant, CGFloat multiplier = 1) {
    auto constraint = NSLayoutConstraint::constraintWithItem(view, attribute, NSLayoutRelationEqual, other,
                                                             otherAttribute, multiplier, constant);
    constraint->setActive(true);
    return constraint;
}

NSLayoutConstraintPtr pin(const Ptr& view, NSLayoutAttribute attribute, const Ptr& other, CGFloat constant) {
    return pin(view, attribute, other, attribute, constant);
}

class LayoutConstraint : public ::testing::Test {
protected:
    void SetUp() override {
        parent = std::make_shared<UIView>(CGRectMake(0, 0, 300, 200));
        child = std::make_shared<UIView>(CGRectMake(1, 2, 3, 4));
        child->setTranslatesAutoresizingMaskIntoConstraints(false);
        parent->addSubview(child);
    }

    Ptr parent, child;
};

TEST_F(LayoutConstraint, FourEdgesPinTheChildInsideItsSuperview) {
    pin(child, NSLayoutAttributeLeading, parent, 10);
    pin(child, NSLayoutAttributeTrailing, parent, -10);
    pin(child, NSLayoutAttributeTop, parent, 20);
    auto bottom = pin(child, NSLayoutAttributeBottom, parent, -20);
    EXPECT_EQ(parent->constraints().size(), 4u);
    parent->layoutIfNeeded();
    expectRect(child->frame(), CGRectMake(10, 20, 280, 160));

    parent->setFrame(CGRectMake(0, 0, 400, 300));
    parent->layoutIfNeeded();
    expectRect(child->frame(), CGRectMake(10, 20, 380, 260));

    bottom->setConstant(-220);
    expectRect(child->frame(), CGRectMake(10, 20, 380, 260));
    parent->layoutIfNeeded();
    expectRect(child->frame(), CGRectMake(10, 20, 380, 60));
}

TEST_F(LayoutConstraint, CentreAndSizeConstraints) {
    pin(child, NSLayoutAttributeCenterX, parent, 0);
    pin(child, NSLayoutAttributeCenterY, parent, 0);
    pin(child, NSLayoutAttributeWidth, nullptr, NSLayoutAttributeNotAnAttribute, 100);
    pin(child, NSLayoutAttributeHeight, parent, NSLayoutAttributeHeight, 0, 0.5);
    parent->layoutIfNeeded();
    expectRect(child->frame(), CGRectMake(100, 50, 100, 100));
    EXPECT_EQ(child->constraints().size(), 1u);
}

TEST_F(LayoutConstraint, EdgeAndCentreOrEdgeAndLength) {
    pin(child, NSLayoutAttributeLeft, parent, 10);
    pin(child, NSLayoutAttributeCenterX, parent, 0);
    pin(child, NSLayoutAttributeBottom, parent, -10);
    pin(child, NSLayoutAttributeHeight, nullptr, NSLayoutAttributeNotAnAttribute, 30);
    parent->layoutIfNeeded();
    expectRect(child->frame(), CGRectMake(10, 160, 280, 30));
}

TEST_F(LayoutConstraint, SiblingsDependingOnEachOtherSettle) {
    auto below = std::make_shared<UIView>();
    below->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->insertSubview(below, 0);
    // The dependent view comes first in the subview order, so it is placed before its anchor.
    pin(below, NSLayoutAttributeTop, child, NSLayoutAttributeBottom, 8);
    pin(below, NSLayoutAttributeLeft, child, 0);
    pin(below, NSLayoutAttributeRight, child, 0);
    pin(below, NSLayoutAttributeHeight, nullptr, NSLayoutAttributeNotAnAttribute, 10);
    pin(child, NSLayoutAttributeLeft, parent, 20);
    pin(child, NSLayoutAttributeTop, parent, 30);
    pin(child, NSLayoutAttributeWidth, nullptr, NSLayoutAttributeNotAnAttribute, 50);
    pin(child, NSLayoutAttributeHeight, nullptr, NSLayoutAttributeNotAnAttribute, 40);
    parent->layoutIfNeeded();
    expectRect(below->frame(), CGRectMake(20, 78, 50, 10));
}

TEST_F(LayoutConstraint, SuperviewAsFirstItemAndAGrandchildAcrossLevels) {
    // parent.bottom = child.bottom + 5, written from the superview's side.
    pin(parent, NSLayoutAttributeBottom, child, NSLayoutAttributeBottom, 5);
    pin(child, NSLayoutAttributeTop, parent, 100);
    pin(child, NSLayoutAttributeLeft, parent, 0);
    pin(child, NSLayoutAttributeWidth, nullptr, NSLayoutAttributeNotAnAttribute, 50);
    auto grandchild = std::make_shared<UIView>();
    grandchild->setTranslatesAutoresizingMaskIntoConstraints(false);
    child->addSubview(grandchild);
    pin(grandchild, NSLayoutAttributeRight, parent, -250);
    pin(grandchild, NSLayoutAttributeTop, child, 0);
    pin(grandchild, NSLayoutAttributeWidth, nullptr, NSLayoutAttributeNotAnAttribute, 10);
    pin(grandchild, NSLayoutAttributeHeight, nullptr, NSLayoutAttributeNotAnAttribute, 10);
    parent->layoutIfNeeded();
    expectRect(child->frame(), CGRectMake(0, 100, 50, 95));
    expectRect(grandchild->frame(), CGRectMake(40, 0, 10, 10));
}

TEST_F(LayoutConstraint, OpenLengthFallsBackOnIntrinsicSize) {
    auto bitmap = CGImage::create(30, 20);
    auto imageView = std::make_shared<UIImageView>(UIImage::imageWithCGImage(bitmap));
    imageView->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(imageView);
    pin(imageView, NSLayoutAttributeCenterX, parent, 0);
    pin(imageView, NSLayoutAttributeCenterY, parent, 0);
    parent->layoutIfNeeded();
    expectRect(imageView->frame(), CGRectMake(135, 90, 30, 20));
}

TEST_F(LayoutConstraint, InequalityOnlyActsWhenBroken) {
    pin(child, NSLayoutAttributeLeft, parent, 0);
    pin(child, NSLayoutAttributeTop, parent, 0);
    pin(child, NSLayoutAttributeHeight, nullptr, NSLayoutAttributeNotAnAttribute, 10);
    auto width = pin(child, NSLayoutAttributeWidth, nullptr, NSLayoutAttributeNotAnAttribute, 40);
    NSLayoutConstraint::constraintWithItem(child, NSLayoutAttributeWidth, NSLayoutRelationGreaterThanOrEqual, nullptr,
                                           NSLayoutAttributeNotAnAttribute, 1, 50)
        ->setActive(true);
    parent->layoutIfNeeded();
    EXPECT_EQ(child->frame().size.width, 50);
    width->setConstant(70);
    parent->layoutIfNeeded();
    EXPECT_EQ(child->frame().size.width, 70);
}

TEST_F(LayoutConstraint, HigherPriorityWins) {
    pin(child, NSLayoutAttributeLeft, parent, 0);
    pin(child, NSLayoutAttributeTop, parent, 0);
    pin(child, NSLayoutAttributeHeight, nullptr, NSLayoutAttributeNotAnAttribute, 10);
    auto weak = NSLayoutConstraint::constraintWithItem(child, NSLayoutAttributeWidth, NSLayoutRelationEqual, nullptr,
                                                       NSLayoutAttributeNotAnAttribute, 1, 99);
    weak->setPriority(UILayoutPriorityDefaultLow);
    weak->setActive(true);
    pin(child, NSLayoutAttributeWidth, nullptr, NSLayoutAttributeNotAnAttribute, 60);
    parent->layoutIfNeeded();
    EXPECT_EQ(child->frame().size.width, 60);
}

TEST_F(LayoutConstraint, ActivationInstallsOnClosestCommonAncestor) {
    auto sibling = std::make_shared<UIView>();
    parent->addSubview(sibling);
    auto grandchild = std::make_shared<UIView>();
    child->addSubview(grandchild);
    auto constraint = pin(grandchild, NSLayoutAttributeTop, sibling, 0);
    EXPECT_TRUE(constraint->isActive());
    EXPECT_EQ(parent->constraints().size(), 1u);
    constraint->setActive(false);
    EXPECT_FALSE(constraint->isActive());
    EXPECT_TRUE(parent->constraints().empty());

    constraint->setActive(true);
    child->removeFromSuperview();
    EXPECT_FALSE(constraint->isActive());
    EXPECT_TRUE(parent->constraints().empty());
}

TEST_F(LayoutConstraint, ViewsTranslatingTheirMaskIgnoreConstraints) {
    child->setTranslatesAutoresizingMaskIntoConstraints(true);
    pin(child, NSLayoutAttributeLeft, parent, 50);
    parent->layoutIfNeeded();
    expectRect(child->frame(), CGRectMake(1, 2, 3, 4));
}

TEST(LayoutConstraintDeath, ItemsWithoutCommonAncestorStopTheProgram) {
    auto a = std::make_shared<UIView>();
    auto b = std::make_shared<UIView>();
    auto constraint = NSLayoutConstraint::constraintWithItem(a, NSLayoutAttributeTop, NSLayoutRelationEqual, b,
                                                             NSLayoutAttributeTop, 1, 0);
    EXPECT_DEATH(constraint->setActive(true), "no common ancestor");
}

}  // namespace
