#pragma once

#include "ui/UIImageView.h"

#include <QPointer>
#include <QString>

class UIGestureRecognizer;
class UIViewController;

// An avatar that opens its user's profile when tapped: the profile screen
// ("ZQProfileViewController") is pushed onto the navigation stack of
// `controller`, with a colleague record whose ID is `user_id` as its
// property "user". Without a controller in a navigation stack nothing opens.
class UIImageViewEx final : public UIImageView {
    Q_OBJECT
public:
    explicit UIImageViewEx(QWidget* parent = nullptr);
    explicit UIImageViewEx(const QRectF& frame, QWidget* parent = nullptr);

    QString user_id() const;
    void setUser_id(const QString& userId);
    UIViewController* controller() const;
    void setController(UIViewController* controller);

    void headClicked(UIGestureRecognizer* recognizer);

private:
    void init();

    QString userId_;
    QPointer<UIViewController> controller_;
};
