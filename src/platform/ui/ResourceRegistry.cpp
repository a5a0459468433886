/*
 * Keeps two name-to-factory tables, one for screens and one for views, and makes objects from them
 * on request. Storyboard screens share the screen table under a combined key. The templates in the
 * header call instantiateScreen() or loadView(), cast the result, and hand an object of another
 * class to reportOtherClass(), which logs and deletes it.
 */
#include "ui/ResourceRegistry.h"

#include "foundation/DebugLog.h"
#include "ui/UIView.h"
#include "ui/UIViewController.h"

ResourceRegistry& ResourceRegistry::shared()
{
    // Built on first use, so registration objects in other files can register during static
    // initialisation whatever order those files start in.
    static ResourceRegistry registry;
    return registry;
}

QString ResourceRegistry::storyboardKey(const QString& storyboard, const QString& identifier)
{
    // "Main" and "Login" give "Main.storyboard/Login", which is also the name that unregister()
    // and hasScreen() need for such a screen.
    return storyboard + QLatin1String(".storyboard/") + identifier;
}

void ResourceRegistry::registerScreen(const QString& resourceName, ScreenFactory factory)
{
    // An empty factory is ignored, so the lookups never call an empty std::function; a name
    // registered again gets the new factory.
    if (factory)
        screens_.insert(resourceName, std::move(factory));
}

void ResourceRegistry::registerStoryboardScreen(const QString& storyboard, const QString& identifier,
                                                ScreenFactory factory)
{
    registerScreen(storyboardKey(storyboard, identifier), std::move(factory));
}

void ResourceRegistry::registerView(const QString& resourceName, ViewFactory factory)
{
    if (factory)
        views_.insert(resourceName, std::move(factory));
}

void ResourceRegistry::unregister(const QString& resourceName)
{
    screens_.remove(resourceName);
    views_.remove(resourceName);
}

bool ResourceRegistry::hasScreen(const QString& resourceName) const { return screens_.contains(resourceName); }
bool ResourceRegistry::hasView(const QString& resourceName) const { return views_.contains(resourceName); }
// The names come in QHash's order, which is arbitrary.
QStringList ResourceRegistry::screenNames() const { return screens_.keys(); }

UIViewController* ResourceRegistry::instantiateScreen(const QString& resourceName) const
{
    const auto it = screens_.constFind(resourceName);
    if (it == screens_.constEnd()) {
        ZQLog(QStringLiteral("no screen resource named \"%1\"").arg(resourceName));
        return nullptr;
    }
    return (*it)();
}

UIViewController* ResourceRegistry::instantiateStoryboardScreen(const QString& storyboard,
                                                                const QString& identifier) const
{
    return instantiateScreen(storyboardKey(storyboard, identifier));
}

UIView* ResourceRegistry::loadView(const QString& resourceName, QObject* owner) const
{
    const auto it = views_.constFind(resourceName);
    if (it == views_.constEnd()) {
        ZQLog(QStringLiteral("no view resource named \"%1\"").arg(resourceName));
        return nullptr;
    }
    return (*it)(owner);
}

namespace {

void logOtherClass(const QObject* made, const QString& resourceName, const char* wanted)
{
    ZQLog(QStringLiteral("the resource \"%1\" makes a %2, not a %3")
              .arg(resourceName, QString::fromLatin1(made->metaObject()->className()), QString::fromLatin1(wanted)));
}

} // namespace

void ResourceRegistry::reportOtherClass(UIViewController* made, const QString& resourceName, const char* wanted)
{
    logOtherClass(made, resourceName, wanted);
    delete made;
}

void ResourceRegistry::reportOtherClass(UIView* made, const QString& resourceName,
                                        const char* wanted)
{
    logOtherClass(made, resourceName, wanted);
    delete made;
}

UIView* ResourceRegistry::viewWithTag(UIView* root, int tag)
{
    // The header only forward-declares UIView, so control() makes this call through here, where
    // the type is complete.
    return root ? root->viewWithTag(tag) : nullptr;
}
