/*
 * Builds a message form as a navigation controller around a single page, with a recipients label
 * above an editable body, and reports how it ended. The setters keep their own copy and also
 * update the views while these exist. Both bar buttons lead to finish(), which tells the delegate
 * and leaves the closing to it.
 */
#include "ui/MFMessageComposeViewController.h"

#include "foundation/AppConfig.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UILabel.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITextView.h"
#include "ui/UIView.h"
#include "ui/UIViewController.h"

#include <atomic>

namespace {

// -1 follows the setting, 0 cannot, 1 can.
std::atomic<int> canSendOverride{-1};

constexpr double kMargin = 10;
constexpr double kRecipientsHeight = 40;
constexpr double kTopBars = 64;

} // namespace

MFMessageComposeViewController::MFMessageComposeViewController(QObject* parent)
    : UINavigationController(new UIViewController, parent)
{
    // The plain controller passed to the base class above is the only page, so it is the top one
    // here.
    UIViewController* page = topViewController();
    page->setTitle(QStringLiteral("新信息"));
    UINavigationItem* item = page->navigationItem();
    item->setLeftBarButtonItem(new UIBarButtonItem(QStringLiteral("取消"), UIBarButtonItem::ItemStyle::Plain, this,
                                                   [this] { cancel(); }));
    item->setRightBarButtonItem(new UIBarButtonItem(QStringLiteral("发送"), UIBarButtonItem::ItemStyle::Done, this,
                                                    [this] { send(); }));
    UIView* content = page->view();
    content->setBackgroundColor(Style::whiteColor());
    const double width = UIScreen::mainScreen().bounds().width();
    auto* recipients = new UILabel;
    // On a screen 320 wide this is x 10, y 64, width 320 - 2 * 10 = 300, height 40.
    recipients->setFrame(QRectF(kMargin, kTopBars, width - 2 * kMargin, kRecipientsHeight));
    recipients->setFont(Style::systemFont(15));
    recipients->setTextColor(Style::titleColor());
    content->addSubview(recipients);
    // Held by QPointer, like the body view, so the null checks in the setters and body() notice
    // when the view is gone.
    recipientsLabel_ = recipients;
    auto* bodyView = new UITextView;
    // Starts where the label ends, at 64 + 40 = 104, and reaches down to 264.
    bodyView->setFrame(QRectF(kMargin, kTopBars + kRecipientsHeight, width - 2 * kMargin, 160));
    content->addSubview(bodyView);
    bodyView_ = bodyView;
}

MFMessageComposeViewController::~MFMessageComposeViewController() = default;

bool MFMessageComposeViewController::canSendText()
{
    // Read once, so both tests below see the same value even if another thread changes the
    // override.
    const int forced = canSendOverride.load();
    if (forced >= 0)
        return forced == 1;
    // Spaces around the value are ignored, so " 1 " counts as yes; anything else, such as "true",
    // means no.
    return AppConfig::shared().value(QString::fromLatin1(kCanSendTextSetting)).trimmed() == QLatin1String("1");
}

void MFMessageComposeViewController::setCanSendTextForTesting(std::optional<bool> can)
{
    // No value gives -1, true gives 1 and false gives 0.
    canSendOverride.store(can ? (*can ? 1 : 0) : -1);
}

void MFMessageComposeViewController::setRecipients(const QStringList& recipients)
{
    // The list is kept apart from the label, which shows it joined: "a" and "b" read "收件人：a、b".
    recipients_ = recipients;
    if (recipientsLabel_)
        recipientsLabel_->setText(QStringLiteral("收件人：%1").arg(recipients.join(QStringLiteral("、"))));
}

// The view comes first because the user may have edited the text; body_ holds only what setBody()
// was last given.
QString MFMessageComposeViewController::body() const { return bodyView_ ? bodyView_->text() : body_; }

void MFMessageComposeViewController::setBody(const QString& body)
{
    body_ = body;
    if (bodyView_)
        bodyView_->setText(body);
}

MFMessageComposeViewControllerDelegate* MFMessageComposeViewController::messageComposeDelegate() const
{
    return delegate_.get();
}

void MFMessageComposeViewController::setMessageComposeDelegate(MFMessageComposeViewControllerDelegate* delegate)
{
    delegate_.set(delegate);
}

void MFMessageComposeViewController::cancel() { finish(MessageComposeResult::Cancelled); }

void MFMessageComposeViewController::send() { finish(MessageComposeResult::Sent); }

void MFMessageComposeViewController::finish(MessageComposeResult result)
{
    // Without a delegate nothing happens and the form stays up.
    if (MFMessageComposeViewControllerDelegate* delegate = delegate_.get())
        delegate->messageComposeViewController(this, result);
}
