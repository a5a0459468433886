#pragma once

#include <QObject>
#include <QPointer>

// A delegate held without ownership. When the delegate is also a QObject it
// reads as null once that object is destroyed, so no call reaches a closed
// screen; other delegates must outlive their holder.
template <typename T>
class WeakDelegate {
public:
    WeakDelegate() = default;

    void set(T* delegate)
    {
        raw_ = delegate;
        object_ = dynamic_cast<QObject*>(delegate);
        isObject_ = object_ != nullptr;
    }
    T* get() const { return (isObject_ && !object_) ? nullptr : raw_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* raw_ = nullptr;
    QPointer<QObject> object_;
    bool isObject_ = false;
};
