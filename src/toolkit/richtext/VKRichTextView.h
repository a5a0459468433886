#pragma once

#include "toolkit/richtext/VKRichTextRun.h"
#include "ui/UIMenuController.h"
#include "ui/UIView.h"

#include <QRectF>
#include <QSizeF>
#include <QtGlobal>
#include <optional>

class UIGestureRecognizer;
class VKRichTextView;

// Told about taps on a chat text; every operation is optional.
class VKRichTextViewDelegate {
public:
    virtual ~VKRichTextViewDelegate() = default;
    virtual void touchBeginRun(VKRichTextView* view, const VKRichTextRunPtr& run);
    // Every tap that does not close the copy menu: the run under it, or none.
    virtual void touchEndRun(VKRichTextView* view, const VKRichTextRunPtr& run);
    virtual void touchCanceledRun(VKRichTextView* view, const VKRichTextRunPtr& run);
};

// The view that draws a chat message's text with its runs (links,
// mentions, topics, emoji), laid out as the measuring class operations lay
// it out, and reports taps with the run under them. Its class operations
// build the attributed text, collect its runs and measure without a view.
class VKRichTextView final : public UIView, public UIMenuTarget {
    Q_OBJECT
public:
    // Bits of the run-type mask, tested in this order: short links,
    // mentions, topics, emoji. 0x1 selects nothing (it is part of the
    // label's default mask).
    static constexpr quint64 kRunTypeShortURL = 0x10000;
    static constexpr quint64 kRunTypeAt = 0x10;
    static constexpr quint64 kRunTypeTopic = 0x100;
    static constexpr quint64 kRunTypeEmoji = 0x4;
    static constexpr quint64 kRunTypeNone = 0x1;
    static constexpr quint64 kDefaultRunTypeList = 0x10115;
    // The gap the measure adds to every line, whatever line spacing the text
    // carries.
    static constexpr double kMeasureLineGap = 3;
    // A very long text is laid out (measured and drawn) up to this many
    // UTF-16 units, followed by "…": a row never holds more, and laying out
    // a whole book would freeze the screen. Its runs and copy text stay whole.
    static constexpr int kMaxLaidOutLength = 3000;

    // `text` cut to at most kMaxLaidOutLength units (never inside a
    // surrogate pair) with "…" after it; the text itself when short enough.
    static QString boundedText(const QString& text);

    explicit VKRichTextView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~VKRichTextView() override;

    QString text() const { return text_; }
    // Redraws; the background becomes clear.
    void setText(const QString& text);
    QFont font() const { return font_; }
    void setFont(const QFont& font);
    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor& color);
    double lineSpace() const { return lineSpace_; }
    void setLineSpace(double lineSpace);
    quint64 runTypeList() const { return runTypeList_; }
    void setRunTypeList(quint64 mask) { runTypeList_ = mask; }
    QColor runColor() const { return runColor_; }
    void setRunColor(const QColor& color) { runColor_ = color; }
    // Drawn instead of a string built from the text when present.
    void setAttributedText(const std::optional<NSMutableAttributedString>& text) { attributedText_ = text; }
    // The plain text of the last drawing; copy puts it on the pasteboard.
    QString showText() const { return showText_; }
    void setShowText(const QString& text) { showText_ = text; }
    VKRichTextViewDelegate* delegage() const { return delegage_; }
    // Not owned: the delegate clears itself before it goes.
    void setDelegage(VKRichTextViewDelegate* delegate) { delegage_ = delegate; }
    bool enableTap() const { return enableTap_; }
    void setEnableTap(bool enable);
    bool enableLongPress() const { return enableLongPress_; }
    void setEnableLongPress(bool enable);
    bool enableTouch() const { return false; }
    // Touch tracking stays off.
    void setEnableTouch(bool) {}
    bool isShowMenu() const { return isShowMenu_; }
    QList<VKRichTextRunPtr> runs() const { return runs_; }
    // Hit rectangles of the last drawing, in the label's own coordinates.
    QList<QPair<QRectF, VKRichTextRunPtr>> runRects() const { return runRects_; }
    VKRichTextRunPtr touchRun() const { return touchRun_; }

    // A tap at `point` in the label (the recogniser's action).
    void tapAt(const QPointF& point);
    void longPressBegan();
    // The copy menu offers copy only.
    bool canPerformAction(UIMenuController::Action action, QObject* sender) const override;
    // Copies showText to the general pasteboard.
    void copy() override;
    bool canBecomeFirstResponder() const override { return true; }
    void drawRect(QPainter& painter, const QRectF& rect) override;

    // The text with the font, a paragraph style (the line spacing, wrapping
    // at any character) and the text colour over its whole length; nothing
    // for a null text. The run colour is not used.
    static std::optional<NSMutableAttributedString> createAttributedStringWithText(const QString& text,
                                                                                  const QFont& font,
                                                                                  double lineSpace,
                                                                                  const QColor& textColor,
                                                                                  const QColor& runColor);

    // Rewrites and decorates `string` in place with the kinds the mask
    // selects, each scanning the text as the kinds before it left it, and
    // returns their runs (a mask of 0: none, the text unchanged).
    static QList<VKRichTextRunPtr> createTextRunsWithAttString(NSMutableAttributedString& string, quint64 runTypeList,
                                                               const QColor& runColor);

    // The room `text` needs inside `size` as the label lays it out: built
    // with a line space of 3 (the given one is not used), then measured by
    // the attributed form. Callers use the size. Main thread.
    static QRectF boundingRectWithSize(const QSizeF& size, const QFont& font, const QString& text, double lineSpace,
                                       const QColor& textColor, const QColor& runColor);
    // Rewrites and decorates `string` with every run kind, then lays it out
    // inside `size`, wrapping at any character. Several lines: the size's
    // width and the sum of the line heights (ascent + descent + leading + 3),
    // unrounded. One line: the width its glyphs take (its advance, or more
    // where the last glyph leans past it) rounded up to a whole point, at
    // most the size's width, and its height rounded by
    // roundSingleLineHeight. No line: an empty rectangle. The string's own
    // line spacing and `font` are not used (the string carries its font).
    static QRectF boundingRectWithSize(const QSizeF& size, const QFont& font, NSMutableAttributedString& string,
                                       const QColor& runColor);

    // The rounding of a one-line height, in single precision: from system
    // version 9.0 a fraction below one half gives the half point above the
    // whole number, one half or more the next whole number; before 9.0 the
    // next whole number.
    static double roundSingleLineHeight(double height);

private:
    void menuShow();
    void menuHide(bool fromNotice);

    QString text_;
    QString showText_;
    QFont font_;
    QColor textColor_;
    quint64 runTypeList_ = kDefaultRunTypeList;
    QColor runColor_;
    double lineSpace_ = 3;
    std::optional<NSMutableAttributedString> attributedText_;
    VKRichTextViewDelegate* delegage_ = nullptr;
    bool enableTap_ = false;
    bool enableLongPress_ = false;
    bool isShowMenu_ = false;
    UIGestureRecognizer* tap_ = nullptr;
    UIGestureRecognizer* longPress_ = nullptr;
    QList<VKRichTextRunPtr> runs_;
    QList<QPair<QRectF, VKRichTextRunPtr>> runRects_;
    VKRichTextRunPtr touchRun_;
};
