#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

class UIApplication;
class UIWindow;

// The application's delegate: the life-cycle callbacks, with defaults that do nothing.
class UIApplicationDelegate {
public:
    virtual ~UIApplicationDelegate() = default;

    virtual bool didFinishLaunchingWithOptions(UIApplication& application, const QVariantMap& options);
    virtual void applicationWillResignActive(UIApplication& application);
    virtual void applicationDidEnterBackground(UIApplication& application);
    virtual void applicationWillEnterForeground(UIApplication& application);
    virtual void applicationDidBecomeActive(UIApplication& application);
    virtual void applicationWillTerminate(UIApplication& application);
    virtual void applicationDidReceiveMemoryWarning(UIApplication& application);
    // An address handed to the application by another one (a share or login SDK
    // coming back); true when it was handled.
    virtual bool openURL(UIApplication& application, const QUrl& url,
                         const QString& sourceApplication, const QVariant& annotation);
    // The delegate's main window, when it keeps one.
    virtual UIWindow* window() const;
};
