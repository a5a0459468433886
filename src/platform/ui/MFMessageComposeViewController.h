#pragma once

#include "ui/UINavigationController.h"
#include "ui/WeakDelegate.h"

#include <QPointer>
#include <QStringList>
#include <optional>

class MFMessageComposeViewController;
class UILabel;
class UITextView;

enum class MessageComposeResult { Cancelled, Sent, Failed };

// Told how the composer ended; the delegate dismisses it.
class MFMessageComposeViewControllerDelegate {
public:
    virtual ~MFMessageComposeViewControllerDelegate() = default;
    virtual void messageComposeViewController(MFMessageComposeViewController* controller,
                                              MessageComposeResult didFinishWithResult) = 0;
};

// The device's text-message composer, presented by a screen: the recipients
// and the body, "取消" reports cancelled and "发送" reports sent. Whether the
// device can send texts at all is the setting CRM_CAN_SEND_TEXT ("1" yes).
// The composer sends nothing itself. Main thread.
class MFMessageComposeViewController final : public UINavigationController {
    Q_OBJECT
public:
    static constexpr const char* kCanSendTextSetting = "CRM_CAN_SEND_TEXT";

    explicit MFMessageComposeViewController(QObject* parent = nullptr);
    ~MFMessageComposeViewController() override;

    static bool canSendText();
    // Tests: overrides the setting (nullopt: the setting again).
    static void setCanSendTextForTesting(std::optional<bool> can);

    QStringList recipients() const { return recipients_; }
    void setRecipients(const QStringList& recipients);
    QString body() const;
    void setBody(const QString& body);
    MFMessageComposeViewControllerDelegate* messageComposeDelegate() const;
    void setMessageComposeDelegate(MFMessageComposeViewControllerDelegate* delegate);

    // The bar's two buttons.
    void cancel();
    void send();

private:
    void finish(MessageComposeResult result);

    QStringList recipients_;
    QString body_;
    QPointer<UILabel> recipientsLabel_;
    QPointer<UITextView> bodyView_;
    WeakDelegate<MFMessageComposeViewControllerDelegate> delegate_;
};
