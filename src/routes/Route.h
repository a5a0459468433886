#pragma once

#include <QStringList>

#include <functional>
#include <type_traits>
#include <utility>

// Routes are how one feature opens another's screen without knowing its class:
// the opened feature declares a typed function in its header here and sets it
// at start-up (in its own *Routes.cpp), the opener calls it. Parameters are ids,
// records and platform types; a screen that answers its opener takes a typed
// callback.
//
// A route is declared as a tag type deriving from Route<Tag, Signature> with a
// `kName`, and a plain inline function that calls it:
//
//   struct OpenThing : Route<OpenThing, void(UIViewController* from, const QString& id)> {
//       static constexpr const char* kName = "ThingRoutes::openThing";
//   };
//   inline void openThing(UIViewController* from, const QString& id) { OpenThing::call(from, id); }
//
// and set by the owning feature:  ThingRoutes::OpenThing::set([](UIViewController* from, ...) { ... });
namespace RouteTable {
// Called once for every route that the program sets or calls.
void declare(const char* name, bool (*isSet)());
// Every route declared so far, and those of them that nothing has set.
QStringList declared();
QStringList unset();
// A call of a route nothing has set: logged, and the call does nothing.
void reportUnset(const char* name);
}

template <typename Tag, typename Signature>
class Route;

template <typename Tag, typename R, typename... Args>
class Route<Tag, R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    static void set(Function function)
    {
        (void)&declaration_;
        slot() = std::move(function);
    }
    static bool isSet() { return bool(slot()); }
    // Puts `function` in the route's place and returns what was there (tests
    // stub a route this way; see RouteStub).
    static Function replace(Function function)
    {
        (void)&declaration_;
        Function previous = std::move(slot());
        slot() = std::move(function);
        return previous;
    }
    static R call(Args... args)
    {
        (void)&declaration_;
        const Function& function = slot();
        if (!function) {
            RouteTable::reportUnset(Tag::kName);
            if constexpr (std::is_void_v<R>) {
                return;
            } else {
                return R();
            }
        }
        return function(std::forward<Args>(args)...);
    }

private:
    // Made on first use, so a feature may set its routes from a static object
    // whatever order the program's static objects are made in.
    static Function& slot()
    {
        static Function function;
        return function;
    }
    struct Declaration {
        Declaration() { RouteTable::declare(Tag::kName, &Route::isSet); }
    };
    inline static const Declaration declaration_{};
};

// Stands in for a route while it lives (tests): the route's own function comes
// back when it goes.
template <typename R>
class RouteStub {
public:
    explicit RouteStub(typename R::Function stub) : previous_(R::replace(std::move(stub))) {}
    ~RouteStub() { R::replace(std::move(previous_)); }
    RouteStub(const RouteStub&) = delete;
    RouteStub& operator=(const RouteStub&) = delete;

private:
    typename R::Function previous_;
};
