#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringView>
#include <memory>

// The one line-breaking engine of the timeline texts. It creates no widget
// and may run on any thread: the caller hands it a font value (read on the
// main thread before work is queued) and the engine builds its metrics on the
// thread that lays out. Lines break only between grapheme clusters, greedily
// by advance; LF, CR LF, U+2028 and U+2029 end a line (the separator belongs
// to the line it ends). An emoticon placeholder is one character laid out as
// a box 19 points wide, 14 above the baseline and 0 below.

// The advances and vertical metrics a layout uses.
class TimelineTextMetrics {
public:
    virtual ~TimelineTextMetrics();
    virtual qreal advance(QStringView cluster) const = 0;
    virtual qreal ascent() const = 0;
    virtual qreal descent() const = 0;

    // The metrics for `font` of the process-wide kind (below), built on the
    // calling thread.
    static std::unique_ptr<TimelineTextMetrics> forFont(const QFont& font);

    // Tests lay texts out with fixed advances: 10 points a cluster, ascent
    // 0.8 and descent 0.2 of the font size. Any thread may ask; set it before
    // layouts start.
    static void setFixedAdvances(bool fixed);
    static bool fixedAdvances();
};

class TimelineTextLayout final {
public:
    static constexpr qreal kPlaceholderWidth = 19;
    static constexpr qreal kPlaceholderAscent = 14;

    struct Line {
        int start = 0;          // first character (UTF-16 index)
        int length = 0;         // characters, the line separator included
        qreal width = 0;        // typographic width, the separator excluded
        qreal ascent = 0;
        qreal descent = 0;
        // Caret offsets from the line's start at every cluster boundary
        // inside the line: (character index, x), first {start, 0}.
        QList<QPair<int, qreal>> carets;
    };

    // The font of the timeline texts at `pointSize` (0 gives 12): the
    // stand-in the platform gives for Helvetica. Main thread.
    static QFont helvetica(qreal pointSize);

    // Lays `text` out in lines of at most `width` points (a line holds at
    // least one cluster); `placeholders` are the indexes of the emoticon
    // placeholder characters, ascending.
    static TimelineTextLayout layout(const QString& text, const QFont& font, const QList<int>& placeholders,
                                     qreal width);

    // Lays out a text pair as the timeline views do: `shown` is the prepared
    // text, `raw` the text as written, whose emoticon tokens give the
    // placeholder positions in `shown`.
    static TimelineTextLayout layoutPair(const QString& raw, const QString& shown, const QFont& font,
                                         qreal width);
    // The number of lines layout() gives, without building them: all a
    // height needs.
    static int countLines(const QString& text, const QFont& font, const QList<int>& placeholders, qreal width);

    const QString& text() const { return text_; }
    const QList<Line>& lines() const { return lines_; }
    int lineCount() const { return int(lines_.size()); }
    // Offset of the caret before character `index` on `line` (clamped to the line).
    qreal offsetForIndex(int line, int index) const;
    // The caret index nearest to `x` on `line` (a tap on a character's right
    // half gives the index after it).
    int indexForOffset(int line, qreal x) const;
    bool isPlaceholder(int index) const;

private:
    QString text_;
    QList<Line> lines_;
    QList<int> placeholders_;
};
