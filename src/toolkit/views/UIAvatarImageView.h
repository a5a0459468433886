#pragma once

#include "ui/UIImageView.h"

#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <optional>

class UIGestureRecognizer;
class UIViewController;

// A person's avatar: clipped to a corner radius, loaded with the local
// "avatar_default" as placeholder, and able to open the person's profile
// when tapped.
//
// Tap parameters (dicParam): "model" the person's user id, "memberId" the
// member id, "viewController" (a QObject* to a UIViewController) the screen
// to open the profile from when the view sits in no screen (the modal
// overlay on the window).
class UIAvatarImageView : public UIImageView {
    Q_OBJECT
public:
    static constexpr const char* kDefaultAvatarName = "avatar_default";

    explicit UIAvatarImageView(QWidget* parent = nullptr);
    explicit UIAvatarImageView(const QRectF& frame, QWidget* parent = nullptr);

    QVariantMap dicParam() const;
    void setDicParam(const QVariantMap& params);

    // Corner radius `radius`, or half the frame's height for 0; clipped.
    void nomarlSetting(double radius);
    void enableCorner(double radius);
    void enableCorner(double radius, double borderWidth, const QColor& borderColor);
    // A text containing "avatar_default" shows the local picture and asks
    // nothing; any other address loads with that picture as placeholder.
    void loadAvatarWithURL(const QString& url);
    // Absent parameters switch taps off and change nothing else; otherwise
    // keeps them and switches taps on, with the view's one profile tap
    // recogniser (attached on the first call).
    void enableClickToProfile(const std::optional<QVariantMap>& params);
    void toProfileAction(UIGestureRecognizer* recognizer);
    // Pushes the profile of `userId` on `screen`'s navigation stack.
    static void toUser(const QString& userId, UIViewController* screen);
    // Makes the profile screen of a user id for toUser(); the profile screen
    // lives on a higher floor and sets it when the program starts.
    using UserScreenFactory = std::function<UIViewController*(const QString& userId)>;
    static void setUserScreenFactory(UserScreenFactory factory);

    // The tap of a person's view: the nearest screen of `view`, else the
    // "viewController" of the parameters after closing the modal overlay;
    // then the profile of "model", else of "memberId".
    static void openProfile(UIView* view, const QVariantMap& params);

    static QVariant screenParam(UIViewController* screen);

private:
    static UserScreenFactory& userScreenFactory();
    void init();

    QVariantMap dicParam_;
    QPointer<UIGestureRecognizer> profileTap_;
};
