#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSLog.h"
#include "platform/uikit/ClassRegistry.h"
#include "platform/uikit/NSLayoutConstraint.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UICollectionView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIStoryboard.h"
#include "platform/uikit/UIStoryboardSceneBuilder.h"
#include "platform/uikit/UIStoryboardSegue.h"
#include "tests/uikit/ViewControllerTestHarness.h"

namespace {

class TestHomeController : public UIViewController {
public:
    std::weak_ptr<UILabel> titleLabel;
    std::weak_ptr<UICollectionView> tools;
    std::shared_ptr<UIButton> nextButton;
    std::shared_ptr<NSLayoutConstraint> panelBottom;
    std::optional<std::string> titleAtLoad;
    std::vector<std::shared_ptr<UIStoryboardSegue>> preparedSegues;
    std::shared_ptr<UIResponder> lastSender;

    void viewDidLoad() override {
        if (auto label = titleLabel.lock()) titleAtLoad = label->text();
    }
    void nextTapped(const std::shared_ptr<UIButton>& sender) { performSegueWithIdentifier("detail", sender); }
    void prepareForSegue(const std::shared_ptr<UIStoryboardSegue>& segue, const std::shared_ptr<UIResponder>& sender) override {
        preparedSegues.push_back(segue);
        lastSender = sender;
    }
};

class TestDetailController : public UIViewController {};

class TestToolCell : public UICollectionViewCell {
public:
    std::weak_ptr<UILabel> caption;
};

const auto homeRegistration = ClassRegistry::shared()
                                  .registerClass<TestHomeController>("TestHomeController", "UIViewController")
                                  .outlet("titleLabel", &TestHomeController::titleLabel)
                                  .outlet("nextButton", &TestHomeController::nextButton)
                                  .outlet("panelBottom", &TestHomeController::panelBottom)
                                  .outlet("tools", &TestHomeController::tools)
                                  .action("nextTapped:", &TestHomeController::nextTapped);
const auto cellRegistration = ClassRegistry::shared()
                                  .registerClass<TestToolCell>("TestToolCell", "UICollectionViewCell")
                                  .outlet("caption", &TestToolCell::caption);
const auto detailRegistration =
    ClassRegistry::shared().registerClass<TestDetailController>("TestDetailController", "UIViewController");

std::string fixturePath() {
    return (std::filesystem::path(QB_TEST_FIXTURES_DIR) / "Test.storyboard.json").string();
}

nlohmann::json fixture() {
    std::ifstream file(fixturePath());
    return nlohmann::json::parse(file);
}

class Storyboard : public ViewControllerHarness, public ::testing::Test {
protected:
    Storyboard() : storyboard(UIStoryboard::storyboardWithContentsOfFile(fixturePath())) {}

    std::shared_ptr<UIStoryboard> storyboard;
};

TEST_F(Storyboard, TheInitialSceneIsANavigationControllerAroundTheRootScene) {
    ASSERT_NE(storyboard, nullptr);
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(storyboard->instantiateInitialViewController());
    ASSERT_NE(navigation, nullptr);
    auto home = std::dynamic_pointer_cast<TestHomeController>(navigation->topViewController());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->title(), "Home");
    EXPECT_EQ(home->storyboard(), storyboard);
    EXPECT_EQ(home->navigationController(), navigation);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_FALSE(home->isViewLoaded()) << "views load when first needed";
}

TEST_F(Storyboard, TheSceneViewComesWithItsAttributesOutletsAndConstraintsFittedToTheScreen) {
    auto home = std::dynamic_pointer_cast<TestHomeController>(storyboard->instantiateViewControllerWithIdentifier("Home"));
    ASSERT_NE(home, nullptr);
    const auto root = home->view();
    EXPECT_EQ(home->titleAtLoad, "Picture") << "outlets are connected before viewDidLoad";

    const CGSize screen = UIScreen::mainScreen()->bounds().size;
    EXPECT_EQ(root->bounds().size, screen);
    ASSERT_NE(home->nextButton, nullptr);
    EXPECT_EQ(home->nextButton->tag(), 101);
    EXPECT_EQ(home->nextButton->titleForState(UIControlStateNormal), "Next");
    EXPECT_EQ(home->nextButton->frame(), CGRectMake(20, screen.height - 80, screen.width - 40, 50))
        << "autoresizing keeps the button at the bottom for every profile";
    EXPECT_EQ(root->viewWithTag(101), home->nextButton);

    ASSERT_NE(home->panelBottom, nullptr);
    EXPECT_EQ(home->panelBottom->identifier(), "panelBottom");
    EXPECT_EQ(home->panelBottom->constant(), 200);
    EXPECT_TRUE(home->panelBottom->isActive());
    auto label = home->titleLabel.lock();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->superview(), root);

    EXPECT_EQ(UIStoryboardOutletNameOfView(*home->nextButton), "nextButton") << "tools address views by outlet";
    EXPECT_EQ(UIStoryboardOutletNameOfView(*root), std::nullopt);
}

TEST_F(Storyboard, AButtonsActionReachesTheScreenWhichPreparesAndPerformsTheSegue) {
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(storyboard->instantiateInitialViewController());
    show(navigation);
    auto home = std::dynamic_pointer_cast<TestHomeController>(navigation->topViewController());
    home->nextButton->sendActionsForControlEvents(UIControlEventTouchUpInside);

    ASSERT_EQ(home->preparedSegues.size(), 1u);
    const auto segue = home->preparedSegues[0];
    EXPECT_EQ(segue->identifier(), "detail");
    EXPECT_EQ(segue->sourceViewController(), home);
    EXPECT_EQ(home->lastSender, home->nextButton);
    auto detail = std::dynamic_pointer_cast<TestDetailController>(segue->destinationViewController());
    ASSERT_NE(detail, nullptr);
    settle();
    EXPECT_EQ(navigation->topViewController(), detail);
    EXPECT_EQ(detail->title(), "Detail");
    EXPECT_EQ(detail->storyboard(), storyboard);
}

TEST_F(Storyboard, PrototypeCellsAreBuiltForEachDequeueWithTheirOutletsAndActions) {
    auto home = std::dynamic_pointer_cast<TestHomeController>(storyboard->instantiateViewControllerWithIdentifier("Home"));
    home->view();
    const auto tools = home->tools.lock();
    ASSERT_NE(tools, nullptr);
    const auto first = std::dynamic_pointer_cast<TestToolCell>(
        tools->dequeueReusableCellWithReuseIdentifier("ToolCell", NSIndexPath::indexPathForItem(0, 0)));
    const auto second = std::dynamic_pointer_cast<TestToolCell>(
        tools->dequeueReusableCellWithReuseIdentifier("ToolCell", NSIndexPath::indexPathForItem(1, 0)));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    const auto caption = first->caption.lock();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Tool");
    EXPECT_EQ(caption->superview(), first->contentView());

    auto pick = std::dynamic_pointer_cast<UIButton>(first->contentView()->subviews().at(1));
    ASSERT_NE(pick, nullptr);
    pick->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(home->lastSender, pick) << "a cell's controls send their actions to the scene's screen";
}

TEST_F(Storyboard, AModalSegueWithoutAViewInItsSceneShowsAPlainView) {
    auto home = std::dynamic_pointer_cast<TestHomeController>(storyboard->instantiateViewControllerWithIdentifier("Home"));
    show(home);
    home->performSegueWithIdentifier("sheet", nullptr);
    settle();
    const auto sheet = home->presentedViewController();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), "Sheet");
    EXPECT_EQ(sheet->view()->bounds().size, UIScreen::mainScreen()->bounds().size);
}

TEST_F(Storyboard, UnknownIdentifiersAreLoggedAndGiveNothing) {
    NSLogCapture log;
    EXPECT_EQ(storyboard->instantiateViewControllerWithIdentifier("Nowhere"), nullptr);
    auto home = storyboard->instantiateViewControllerWithIdentifier("Home");
    show(home);
    home->performSegueWithIdentifier("nowhere", nullptr);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("'Nowhere'"), std::string::npos);
    EXPECT_NE(log.lines()[1].find("'nowhere'"), std::string::npos);
}

struct BrokenStoryboard {
    const char* name;
    std::function<void(nlohmann::json&)> breakIt;
    const char* scene;
    const char* culprit;
};

class StoryboardLoading : public ::testing::TestWithParam<BrokenStoryboard> {};

TEST_P(StoryboardLoading, FailsWithAMessageNamingTheSceneAndTheUnknownName) {
    nlohmann::json document = fixture();
    GetParam().breakIt(document);
    NSLogCapture log;
    std::string error;
    EXPECT_EQ(UIStoryboard::storyboardWithJSON(document.dump(), "Test", &error), nullptr);
    EXPECT_NE(error.find(std::string("scene '") + GetParam().scene + "'"), std::string::npos) << error;
    EXPECT_NE(error.find(std::string("'") + GetParam().culprit + "'"), std::string::npos) << error;
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(error), std::string::npos);
}

nlohmann::json& home(nlohmann::json& document) { return document["scenes"][1]; }

INSTANTIATE_TEST_SUITE_P(
    Broken, StoryboardLoading,
    ::testing::Values(
        BrokenStoryboard{"UnknownSceneClass", [](auto& d) { home(d)["class"] = "NoSuchController"; }, "Home",
                         "NoSuchController"},
        BrokenStoryboard{"UnknownViewClass", [](auto& d) { home(d)["view"]["subviews"][0]["class"] = "UIFancyLabel"; },
                         "Home", "UIFancyLabel"},
        BrokenStoryboard{"UnknownOutlet", [](auto& d) { home(d)["outlets"]["subtitleLabel"] = "title"; }, "Home",
                         "subtitleLabel"},
        BrokenStoryboard{"UnknownAction",
                         [](auto& d) { home(d)["view"]["subviews"][1]["actions"][0]["action"] = "previousTapped:"; },
                         "Home", "previousTapped:"},
        BrokenStoryboard{"UnknownAttribute", [](auto& d) { home(d)["view"]["subviews"][0]["colour"] = "#FFFFFF"; },
                         "Home", "colour"},
        BrokenStoryboard{"UnknownSegueDestination", [](auto& d) { home(d)["segues"][0]["destination"] = "Nowhere"; },
                         "Home", "Nowhere"},
        BrokenStoryboard{"UnknownRootScene", [](auto& d) { d["scenes"][0]["rootViewController"] = "Lost"; },
                         "Navigation", "Lost"}),
    [](const ::testing::TestParamInfo<BrokenStoryboard>& param) { return std::string(param.param.name); });

}  // namespace
