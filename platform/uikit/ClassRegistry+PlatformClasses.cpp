#include "platform/uikit/ClassRegistry.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UICollectionView.h"
#include "platform/uikit/UICollectionViewCell.h"
#include "platform/uikit/UIControl.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UISlider.h"
#include "platform/uikit/UITextView.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"

void ClassRegistry::registerPlatformClasses() {
    registerClass<UIView>("UIView");
    registerClass<UIImageView>("UIImageView", "UIView");
    registerClass<UILabel>("UILabel", "UIView");
    registerClass<UIControl>("UIControl", "UIView");
    registerClass<UIButton>("UIButton", "UIControl");
    registerClass<UISlider>("UISlider", "UIControl");
    registerClass<UIScrollView>("UIScrollView", "UIView");
    registerClass<UITextView>("UITextView", "UIScrollView");
    registerClass<UICollectionView>("UICollectionView", "UIScrollView");
    registerClass<UICollectionViewCell>("UICollectionViewCell", "UIView");
    registerClass<UIViewController>("UIViewController");
    registerClass<UINavigationController>("UINavigationController", "UIViewController");
}
