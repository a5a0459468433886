/*
 * By default the news is ignored, so overriding is optional.
 */
#include "ui/UITabBarDelegate.h"

void UITabBarDelegate::didSelectItem(UITabBar*, UITabBarItem*) {}
