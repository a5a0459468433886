#pragma once

#include "ui/NSAttributedString.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QMetaType>
#include <QRectF>
#include <QString>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

class QPainter;
struct CTRunDelegate;
class VKRichTextRun;
using VKRichTextRunPtr = std::shared_ptr<VKRichTextRun>;

// The attribute under which a decorated range of a chat text carries its run.
inline constexpr const char* kVKRichTextRunSelfAttributedName = "kVKRichTextRunSelfAttributedName";

// A piece of a message text the chat label treats specially (a short link,
// a mention, a topic, an emoji). Runs are made by the kinds' class
// operations, which rewrite the text into its display form and decorate it.
// `range` is where the run was when it was made; later rewriting does not
// move it.
class VKRichTextRun : public std::enable_shared_from_this<VKRichTextRun> {
public:
    virtual ~VKRichTextRun();

    bool isDrawSelf() const { return drawSelf_; }
    void setDrawSelf(bool drawSelf) { drawSelf_ = drawSelf; }
    QColor runColor() const { return runColor_; }
    void setRunColor(const QColor& color) { runColor_ = color; }
    QString url() const { return url_; }
    void setUrl(const QString& url) { url_ = url; }
    QString text() const { return text_; }
    void setText(const QString& text) { text_ = text; }
    QFont font() const { return font_; }
    void setFont(const QFont& font) { font_ = font; }
    NSRange range() const { return range_; }
    void setRange(NSRange range) { range_ = range; }

    // Base: the run itself under kVKRichTextRunSelfAttributedName over
    // `range`; the run's font becomes the text's font at its start.
    virtual void decorateToAttributedString(NSMutableAttributedString& string, NSRange range);
    // What decorating gives the run itself, without decorating: the font of
    // the text's start.
    void takeStartFont(const NSMutableAttributedString& string);
    // Paints a self-drawn run into `rect` (text-engine coordinates); the base
    // paints nothing.
    virtual void drawRunWithRect(QPainter& painter, const QRectF& rect);

    // Placeholder metrics of self-drawn runs, in points; 0 unless a kind has
    // a placeholder.
    virtual void richTextRunDealloc();
    virtual double richTextRunGetAscent() const;
    virtual double richTextRunGetDescent() const;
    virtual double richTextRunGetWidth() const;

protected:
    // Lays the range out as one placeholder box measured by this run.
    void addPlaceholder(NSMutableAttributedString& string, NSRange range);
    static void setForeground(NSMutableAttributedString& string, const QColor& color, NSRange range);
    // What the base decorate, setForeground and (when `placeholder`)
    // addPlaceholder give one after another, in one edit of the text: a
    // text of many runs pays one split and merge of its runs for each.
    void decorateWith(NSMutableAttributedString& string, NSRange range, const QColor& foreground,
                      bool placeholder);
    // Whether UIImage has a picture of `name`; each name is looked up once
    // per thread (the pictures are built in), where UIImage asks the files
    // for every run drawn.
    static bool hasImageNamed(const QString& name);

    // The rewriting loop of the kinds (RichTextPattern::rewrite): after each
    // token is replaced by its display text, `makeRuns` (token, start of the
    // display text, display text) gives the runs, which decorate the text in
    // order and are returned in text order. Runs from `decoratedBelow` on
    // are made but leave the text plain (see takeStartFont); without
    // `runsPastDecoration` they are not made at all (a caller that only lays
    // out the decorated start has no use for them).
    using Display = std::function<std::optional<QString>(const QString& token)>;
    using MakeRuns = std::function<QList<VKRichTextRunPtr>(const QString& token, int start, const QString& display)>;
    static QList<VKRichTextRunPtr> rewrite(NSMutableAttributedString& string, const QString& pattern,
                                           const Display& display, const MakeRuns& makeRuns,
                                           int decoratedBelow = std::numeric_limits<int>::max(),
                                           bool runsPastDecoration = true);

private:
    std::shared_ptr<CTRunDelegate> makePlaceholder();

    bool drawSelf_ = false;
    QColor runColor_;
    QString url_;
    QString text_;
    QFont font_;
    NSRange range_;
};

Q_DECLARE_METATYPE(VKRichTextRunPtr)
