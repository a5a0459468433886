/*
 * Keeps a placeholder and the user's text in the one text store of the base view, with
 * showingPlaceholder_ telling which of the two it holds. Editing notices drive the switch:
 * beginning to edit clears the placeholder, ending with an empty view brings it back, and a change
 * counts as user text and is then trimmed. Internal steps call the UITextView methods directly,
 * because this class's own text() hides the placeholder and its setText() may put it back.
 */
#include "toolkit/views/UITextViewPlaceholderLimit.h"

#include "foundation/NotificationCenter.h"
#include "toolkit/text/ZQLength.h"
#include "ui/Style.h"

namespace {

const QString kSimplifiedChinese = QStringLiteral("zh-Hans");

} // namespace

UITextViewPlaceholderLimit::UITextViewPlaceholderLimit(QWidget* parent) : UITextView(parent)
{
    awakeFromNib();
}

UITextViewPlaceholderLimit::UITextViewPlaceholderLimit(const QRectF& frame, QWidget* parent)
    : UITextView(frame, parent)
{
    awakeFromNib();
}

UITextViewPlaceholderLimit::~UITextViewPlaceholderLimit()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

UITextViewPlaceholderLimit& UITextViewPlaceholderLimit::sharedInstance()
{
    static UITextViewPlaceholderLimit* instance = new UITextViewPlaceholderLimit();
    return *instance;
}

void UITextViewPlaceholderLimit::awakeFromNib()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Dropping earlier registrations first keeps a repeated call from handling every notice twice.
    center.removeObserver(this);
    const QVariant self = QVariant::fromValue<QObject*>(this);
    center.addObserver(this, QString::fromLatin1(kTextDidBeginEditingNotification),
                       [this](const Notification&) { beginEditing(); }, self);
    center.addObserver(this, QString::fromLatin1(kTextDidEndEditingNotification),
                       [this](const Notification&) { endEditing(); }, self);
    center.addObserver(this, QString::fromLatin1(kTextDidChangeNotification),
                       [this](const Notification&) { textViewDidChange(); }, self);
    // Set before the colour is applied, since the next line reads it. A repeated call returns the
    // real text colour to black.
    realTextColor_ = Style::blackColor();
    applyColor(showingPlaceholder_ ? Style::lightGrayColor() : realTextColor_);
}

QString UITextViewPlaceholderLimit::text() const
{
    return showingPlaceholder_ ? QString() : UITextView::text();
}

QString UITextViewPlaceholderLimit::realText() const
{
    return UITextView::text();
}

bool UITextViewPlaceholderLimit::isShowingPlaceholder() const
{
    return showingPlaceholder_;
}

void UITextViewPlaceholderLimit::setText(const QString& text)
{
    // While the user edits, an emptied view stays empty: the placeholder
    // would otherwise become part of what they type.
    if (text.isEmpty() && !isEditing()) {
        showPlaceholder();
        return;
    }
    // The empty check matters during editing with no placeholder set: two empty strings are equal,
    // and the view would be marked as showing a placeholder.
    const bool placeholderText = !text.isEmpty() && text == placeholder_;
    showingPlaceholder_ = placeholderText;
    UITextView::setText(text);
    applyColor(placeholderText ? Style::lightGrayColor() : realTextColor_);
}

QString UITextViewPlaceholderLimit::placeholder() const
{
    return placeholder_;
}

void UITextViewPlaceholderLimit::setPlaceholder(const QString& placeholder)
{
    placeholder_ = placeholder;
    // Replaces a placeholder already on display, or fills a view that is empty and idle. In an
    // empty view being edited, the new one waits for endEditing.
    if (showingPlaceholder_ || (!isEditing() && UITextView::text().isEmpty()))
        showPlaceholder();
}

void UITextViewPlaceholderLimit::setTextColor(const QColor& color)
{
    // Remembered even while the placeholder shows; beginEditing applies it once the placeholder
    // goes.
    realTextColor_ = color;
    applyColor(showingPlaceholder_ ? Style::lightGrayColor() : color);
}

QColor UITextViewPlaceholderLimit::realTextColor() const
{
    return realTextColor_;
}

void UITextViewPlaceholderLimit::setRealTextColor(const QColor& color)
{
    setTextColor(color);
}

bool UITextViewPlaceholderLimit::enableLimitCount() const
{
    return enableLimitCount_;
}

void UITextViewPlaceholderLimit::setEnableLimitCount(bool enable)
{
    enableLimitCount_ = enable;
}

QString UITextViewPlaceholderLimit::limitCount() const
{
    return limitCount_;
}

void UITextViewPlaceholderLimit::setLimitCount(const QString& limitCount)
{
    limitCount_ = limitCount;
}

void UITextViewPlaceholderLimit::beginEditing()
{
    if (!showingPlaceholder_)
        return;
    // Only the placeholder is cleared here; the check above leaves real text as it is when editing
    // starts again.
    showingPlaceholder_ = false;
    UITextView::setText(QString());
    applyColor(realTextColor_);
}

void UITextViewPlaceholderLimit::endEditing()
{
    // Reads the stored text, so a placeholder set during editing and left untouched does not count
    // as empty.
    if (UITextView::text().isEmpty())
        showPlaceholder();
}

void UITextViewPlaceholderLimit::textViewDidChange()
{
    if (showingPlaceholder_) {
        // The user typed into a placeholder set during editing: it is their text now.
        showingPlaceholder_ = false;
        applyColor(realTextColor_);
    }
    if (!enableLimitCount_)
        return;
    const bool composingChinese = primaryLanguage() == kSimplifiedChinese && markedTextRange().has_value();
    if (const std::optional<QString> cut = ZQLength::limitedText(UITextView::text(), limitCount_, composingChinese))
        UITextView::setText(*cut);
}

void UITextViewPlaceholderLimit::showPlaceholder()
{
    // With no placeholder set the flag stays false, so an empty view is not reported as showing
    // one.
    showingPlaceholder_ = !placeholder_.isEmpty();
    UITextView::setText(placeholder_);
    applyColor(Style::lightGrayColor());
}

void UITextViewPlaceholderLimit::applyColor(const QColor& color)
{
    UITextView::setTextColor(color);
}
