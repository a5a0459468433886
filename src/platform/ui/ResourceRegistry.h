#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class UIView;
class UIViewController;

// The client's interface resources: screens, cells and views that were
// designed as resource files on the phone are made here by code factories
// registered under the resource's name (or a storyboard's name and the
// screen's identifier). An unknown name gives null and a debug log line,
// never a crash. The controls inside keep their tags, so callers find them
// with UIView::viewWithTag or control().
class ResourceRegistry final {
public:
    using ScreenFactory = std::function<UIViewController*()>;
    // Makes the first object of a view resource; `owner` is the object that
    // loads it, possibly null. The object may connect itself to the owner,
    // but the factory stores no pointer to it in the owner: an object of
    // the wrong class is dropped (makeView).
    using ViewFactory = std::function<UIView*(QObject* owner)>;

    static ResourceRegistry& shared();

    void registerScreen(const QString& resourceName, ScreenFactory factory);
    // `identifier` empty: the storyboard's initial screen.
    void registerStoryboardScreen(const QString& storyboard, const QString& identifier, ScreenFactory factory);
    void registerView(const QString& resourceName, ViewFactory factory);
    void unregister(const QString& resourceName);
    bool hasScreen(const QString& resourceName) const;
    bool hasView(const QString& resourceName) const;
    QStringList screenNames() const;

    // A new screen from its resource, or null (logged) for an unknown name.
    UIViewController* instantiateScreen(const QString& resourceName) const;
    UIViewController* instantiateStoryboardScreen(const QString& storyboard, const QString& identifier = {}) const;
    // The first object of a view resource, or null (logged) for an unknown name.
    UIView* loadView(const QString& resourceName, QObject* owner = nullptr) const;

    // A new screen of class T from its resource, T::kResourceName unless
    // named: null (logged) for an unknown name, and null (logged, the screen
    // dropped) when the resource makes a screen of another class.
    template <typename T>
    T* make(const QString& resourceName = QString::fromLatin1(T::kResourceName)) const;
    // The same for a storyboard's screen, named by its identifier there.
    template <typename T>
    T* make(const QString& storyboard, const QString& identifier) const
    {
        return make<T>(storyboardKey(storyboard, identifier));
    }
    // The first object of a view resource as a T, T::kResourceName unless
    // named: null (logged) for an unknown name, and null (logged, the object
    // dropped) when the resource makes an object of another class, whether
    // or not an owner loads it.
    template <typename T>
    T* makeView(const QString& resourceName = QString::fromLatin1(T::kResourceName), QObject* owner = nullptr) const;
    template <typename T>
    T* makeView(QObject* owner) const
    {
        return makeView<T>(QString::fromLatin1(T::kResourceName), owner);
    }

    // The control with `tag` inside `root` (root included) as a T, or null.
    template <typename T>
    static T* control(UIView* root, int tag);

    // Registers a factory when a static object of this type is made, so a
    // screen's file can register itself.
    struct ScreenRegistration {
        ScreenRegistration(const QString& name, ScreenFactory factory)
        {
            shared().registerScreen(name, std::move(factory));
        }
    };
    struct StoryboardRegistration {
        StoryboardRegistration(const QString& storyboard, const QString& identifier, ScreenFactory factory)
        {
            shared().registerStoryboardScreen(storyboard, identifier, std::move(factory));
        }
    };
    struct ViewRegistration {
        ViewRegistration(const QString& name, ViewFactory factory)
        {
            shared().registerView(name, std::move(factory));
        }
    };

private:
    ResourceRegistry() = default;
    static QString storyboardKey(const QString& storyboard, const QString& identifier);
    static UIView* viewWithTag(UIView* root, int tag);
    // Logs that `made`, from `resourceName`, is no `wanted`, and deletes it.
    static void reportOtherClass(UIViewController* made, const QString& resourceName, const char* wanted);
    static void reportOtherClass(UIView* made, const QString& resourceName, const char* wanted);

    QHash<QString, ScreenFactory> screens_;
    QHash<QString, ViewFactory> views_;
};

template <typename T>
T* ResourceRegistry::make(const QString& resourceName) const
{
    UIViewController* made = instantiateScreen(resourceName);
    T* typed = qobject_cast<T*>(made);
    if (made && !typed)
        reportOtherClass(made, resourceName, T::staticMetaObject.className());
    return typed;
}

template <typename T>
T* ResourceRegistry::makeView(const QString& resourceName, QObject* owner) const
{
    UIView* made = loadView(resourceName, owner);
    T* typed = qobject_cast<T*>(made);
    if (made && !typed)
        reportOtherClass(made, resourceName, T::staticMetaObject.className());
    return typed;
}

template <typename T>
T* ResourceRegistry::control(UIView* root, int tag)
{
    return qobject_cast<T*>(viewWithTag(root, tag));
}
