#pragma once

#include "ui/UITextView.h"

#include <QColor>
#include <QString>

// A multi-line input that shows a grey placeholder while it is empty and not
// being edited, and can hold its text to a weighted length (an ASCII
// character weighs 1, any other unit 2: ZQLength).
//
// The placeholder is put into the view as its text; text() hides it (""),
// realText() shows what is stored. A text the user types is never taken for
// the placeholder, even when it reads the same. The limit acts on this view
// only, after each change the user makes; a Simplified Chinese composition is
// cut once it is committed. Main thread.
class UITextViewPlaceholderLimit final : public UITextView {
    Q_OBJECT
public:
    explicit UITextViewPlaceholderLimit(QWidget* parent = nullptr);
    explicit UITextViewPlaceholderLimit(const QRectF& frame, QWidget* parent = nullptr);
    ~UITextViewPlaceholderLimit() override;

    // An instance made once for the process, with the limit off.
    static UITextViewPlaceholderLimit& sharedInstance();

    // "" while the placeholder shows, else the text.
    QString text() const;
    // The stored text, the placeholder included.
    QString realText() const;
    // An empty text shows the placeholder (outside editing); a text equal
    // to the placeholder shows it as the placeholder.
    void setText(const QString& text);
    bool isShowingPlaceholder() const;

    QString placeholder() const;
    void setPlaceholder(const QString& placeholder);
    // The colour of real text; the placeholder stays light grey.
    void setTextColor(const QColor& color);
    QColor realTextColor() const;
    void setRealTextColor(const QColor& color);

    bool enableLimitCount() const;
    void setEnableLimitCount(bool enable);
    // The limit as a decimal number text; none or no number counts as 0.
    QString limitCount() const;
    void setLimitCount(const QString& limitCount);

    // Registers for this view's editing notices; run by every constructor.
    void awakeFromNib();

private:
    void beginEditing();
    void endEditing();
    void textViewDidChange();
    void showPlaceholder();
    void applyColor(const QColor& color);

    bool enableLimitCount_ = false;
    QColor realTextColor_;
    QString placeholder_;
    QString limitCount_;
    bool showingPlaceholder_ = false;
};
