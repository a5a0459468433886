/*
 * Measures the height the text needs and reports it to the owner. Edits arrive through the
 * editor's textChanged signal and new widths through layoutSubviews; both end in
 * contentSizeChanged, which updates the heights, calls onHeightChange and then scrolls. The
 * isRegKVO flag switches both routes on and off together.
 */
#include "im/composer/UIMessageTextView.h"

#include <QPlainTextEdit>
#include <QScrollBar>

UIMessageTextView::UIMessageTextView(QWidget* parent) : UITextView(parent) { setup(); }

UIMessageTextView::UIMessageTextView(const QRectF& frame, QWidget* parent) : UITextView(frame, parent) { setup(); }

UIMessageTextView::~UIMessageTextView() { unregisterFromKVO(); }

void UIMessageTextView::setup()
{
    needHeight = contentHeight();
    prevContentHeight = needHeight;
    registerForKVO();
}

QStringList UIMessageTextView::observableKeypaths() { return {QStringLiteral("contentSize"), QStringLiteral("frame")}; }

void UIMessageTextView::registerForKVO()
{
    // Dropping the old connection first keeps a second call from connecting twice and reporting
    // each edit double.
    unregisterFromKVO();
    // Every change of the text, typed or set, may change the content size.
    if (auto* editor = qobject_cast<QPlainTextEdit*>(editorWidget()))
        observation_ = connect(editor, &QPlainTextEdit::textChanged, this, [this] { contentSizeChanged(); });
    isRegKVO = true;
}

void UIMessageTextView::unregisterFromKVO()
{
    if (!isRegKVO)
        return;
    disconnect(observation_);
    isRegKVO = false;
}

double UIMessageTextView::contentHeight() const { return sizeThatFits(QSizeF(frame().width(), 0)).height(); }

void UIMessageTextView::layoutSubviews()
{
    UITextView::layoutSubviews();
    // A new width wraps the text anew.
    if (isRegKVO && frame().width() != lastWidth_) {
        // lastWidth_ starts at -1, which no real width equals, so the first layout measures too.
        lastWidth_ = frame().width();
        contentSizeChanged();
    }
}

void UIMessageTextView::contentSizeChanged()
{
    const double height = contentHeight();
    // Must be taken before prevContentHeight is overwritten below: 36 after 20 gives 16, a removed
    // line a negative number.
    changedHeight = height - prevContentHeight;
    if (changedHeight != 0)
        isHeightChange = true;
    needHeight = height;
    prevContentHeight = height;
    // The flag stays set, so after the first change the owner is called on every later edit, even
    // with changedHeight 0.
    if (!isHeightChange)
        return;
    // The owner may resize the view in this call, so the frame is compared with the text only
    // afterwards.
    if (onHeightChange)
        onHeightChange();
    // Once the view is shorter than its text, the last line stays in sight.
    if (height > frame().height()) {
        if (auto* editor = qobject_cast<QPlainTextEdit*>(editorWidget())) {
            editor->ensureCursorVisible();
            if (QScrollBar* bar = editor->verticalScrollBar(); bar && editor->textCursor().atEnd())
                bar->setValue(bar->maximum());
        }
    }
}
