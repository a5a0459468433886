/*
 * Trims a text field to a weighted length after the fact. Both constructors register for the
 * change notice, whose handler reads the limit settings afresh each time, so a new limit takes
 * effect at the next change and not at once.
 */
#include "toolkit/views/UITextFieldLimit.h"

#include "foundation/NotificationCenter.h"
#include "toolkit/text/ZQLength.h"

namespace {

const QString kSimplifiedChinese = QStringLiteral("zh-Hans");

} // namespace

UITextFieldLimit::UITextFieldLimit(QWidget* parent) : UITextField(parent)
{
    observeChanges();
}

UITextFieldLimit::UITextFieldLimit(const QRectF& frame, QWidget* parent) : UITextField(frame, parent)
{
    observeChanges();
}

UITextFieldLimit::~UITextFieldLimit()
{
    // The observer's callback captures this, so it must not outlive the field.
    NotificationCenter::defaultCenter().removeObserver(this);
}

UITextFieldLimit& UITextFieldLimit::sharedInstance()
{
    static UITextFieldLimit* instance = new UITextFieldLimit();
    return *instance;
}

bool UITextFieldLimit::enableLimitCount() const
{
    return enableLimitCount_;
}

void UITextFieldLimit::setEnableLimitCount(bool enable)
{
    enableLimitCount_ = enable;
}

QString UITextFieldLimit::limitCount() const
{
    return limitCount_;
}

void UITextFieldLimit::setLimitCount(const QString& limitCount)
{
    limitCount_ = limitCount;
}

void UITextFieldLimit::observeChanges()
{
    // The last argument names this field as the sender, which keeps other fields' changes out.
    NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(kTextDidChangeNotification),
        [this](const Notification&) { textFieldViewDidChange(); }, QVariant::fromValue<QObject*>(this));
}

void UITextFieldLimit::textFieldViewDidChange()
{
    if (!enableLimitCount_)
        return;
    const bool composingChinese = primaryLanguage() == kSimplifiedChinese && markedTextRange().has_value();
    // No value means nothing to cut, and the text is then not set again.
    if (const std::optional<QString> cut = ZQLength::limitedText(text(), limitCount_, composingChinese))
        setText(*cut);
}
