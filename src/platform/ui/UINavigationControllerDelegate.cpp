/*
 * Empty default bodies, so a delegate overrides just the calls it needs.
 */
#include "ui/UINavigationControllerDelegate.h"

void UINavigationControllerDelegate::willShowViewController(UINavigationController*, UIViewController*, bool) {}
void UINavigationControllerDelegate::didShowViewController(UINavigationController*, UIViewController*, bool) {}
