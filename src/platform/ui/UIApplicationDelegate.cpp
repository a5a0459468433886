/*
 * Supplies the answers a delegate inherits for callbacks it does not override: the life-cycle
 * steps do nothing, launching reports true, an address handed in reports false as not handled, and
 * window() gives null, which callers must expect.
 */
#include "ui/UIApplicationDelegate.h"

bool UIApplicationDelegate::didFinishLaunchingWithOptions(UIApplication&, const QVariantMap&) { return true; }
void UIApplicationDelegate::applicationWillResignActive(UIApplication&) {}
void UIApplicationDelegate::applicationDidEnterBackground(UIApplication&) {}
void UIApplicationDelegate::applicationWillEnterForeground(UIApplication&) {}
void UIApplicationDelegate::applicationDidBecomeActive(UIApplication&) {}
void UIApplicationDelegate::applicationWillTerminate(UIApplication&) {}
void UIApplicationDelegate::applicationDidReceiveMemoryWarning(UIApplication&) {}

bool UIApplicationDelegate::openURL(UIApplication&, const QUrl&, const QString&, const QVariant&)
{
    return false;
}

UIWindow* UIApplicationDelegate::window() const { return nullptr; }
