#pragma once

#include "shell/messenger/UIMainViewController.h"
#include "ui/UIGestureRecognizer.h"
#include "ui/UITextField.h"

#include <QPointer>

class UIButton;

// The base of the account screens that collect a mobile number (or an e-mail
// address) and a code: a short fixed form of up to two 44-point rows under
// the bar, a green "下一步" button below it, the keyboard closed by a tap
// outside the rows or by the return key, and a back button that leaves the
// whole flow. It carries what travels from screen to screen of a flow: the
// number or address, the flow's mode and a finished flag.
class RegisterCommonViewController : public UIMainViewController,
                                     public UIGestureRecognizerDelegate,
                                     public UITextFieldDelegate {
    Q_OBJECT
public:
    // The flow's modes (`bindType`).
    static constexpr qint64 kRegister = 1;
    static constexpr qint64 kBindMobile = 2;
    static constexpr qint64 kBindMail = 3;
    static constexpr qint64 kMobileNotVerified = 5;
    static constexpr qint64 kMobileBound = 6;
    static constexpr qint64 kMailBound = 7;
    static constexpr qint64 kMailNotVerified = 8;
    static constexpr qint64 kRecoverPassword = 9;
    static constexpr double kFormRowHeight = 44;
    static constexpr double kFormHeight = 88;

    explicit RegisterCommonViewController(QObject* parent = nullptr);
    ~RegisterCommonViewController() override;

    QPointer<UIButton> nextStepButton;
    QString phoneNumber;
    qint64 bindType = 0;
    bool registerSuccess = false;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void initTableView() override;
    void initNavBar() override;
    void initTitle(const QString& title) override;
    void relayout() override {}
    void keyboardWillChangeFrame(const Notification&) override {}
    bool needHeaderRefreshing() override { return false; }
    bool needFooterRefreshing() override { return false; }
    QColor barTintColorNew() override { return {}; }
    UIImage barBgImageNew() override { return {}; }
    QColor barTintColorRestore() override { return {}; }

    virtual void nextStepAction(UIButton* sender);
    virtual void backBarButton();
    virtual void back();
    void tapAction(UIGestureRecognizer* recognizer);

    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer* recognizer, const UITouch& touch) override;
    bool textFieldShouldReturn(UITextField* textField) override;

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

protected:
    // The account's access token; empty without one.
    static QString accessToken();
    // Closes the flow's container (or this screen) and runs `after` once it
    // has gone; at once when nothing presents it.
    void closeFlow(const std::function<void()>& after);
    // The form's frame: under the status bar and the navigation bar, unless
    // the view already starts below them.
    QRectF formFrame() const;

private:
    QPointer<UIGestureRecognizer> tap_;
};
