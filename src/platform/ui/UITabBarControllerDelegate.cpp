/*
 * A delegate that overrides neither method allows the selection and ignores the news.
 */
#include "ui/UITabBarControllerDelegate.h"

bool UITabBarControllerDelegate::shouldSelectViewController(UITabBarController*, UIViewController*) { return true; }
void UITabBarControllerDelegate::didSelectViewController(UITabBarController*, UIViewController*) {}
