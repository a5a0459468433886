#pragma once

#include "shell/ZQBaseViewController.h"

#include <QPointer>

class UIButton;

// The entry screen of a logged-out application: log in, register, or try
// the demo account. Made from its resource "ZQLoginOrRegisterViewController".
// The screens it opens are pushed on its navigation stack; one that is not
// available opens nothing.
class ZQLoginOrRegisterViewController final : public ZQBaseViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQLoginOrRegisterViewController";
    // The storyboard scene it is registered as.
    static constexpr const char* kStoryboardName = "IOS8";
    static constexpr const char* kStoryboardIdentifier = "LoginViewController";
    // Written by the demo mode's register button: open the registration at once.
    static constexpr const char* kChangeRegisterKey = "changRegisterVC";

    explicit ZQLoginOrRegisterViewController(QObject* parent = nullptr);

    void loginWithUser();
    void registerNewUser();
    void simulationExperience();
    void pushToTestView();

    // The developers' entry to the company screen; hidden.
    UIButton* testViewButton() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void layOut();
    UIButton* addButton(const QRectF& frame, const QString& title, const QString& imageName,
                        const QString& pressedImageName, const QColor& titleColor, Action action);
    // Pushes the screen made from `resourceName`; nothing when there is none.
    void pushScreen(const QString& resourceName);

    QPointer<UIButton> testViewButton_;
};
