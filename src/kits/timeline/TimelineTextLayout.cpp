#include "kits/timeline/TimelineTextLayout.h"

#include "kits/timeline/ILRegularExpressionManager.h"
#include "ui/Style.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace {

std::atomic<bool> gFixedAdvances{false};

constexpr qreal kFixedClusterAdvance = 10;

class FixedMetrics final : public TimelineTextMetrics {
public:
    explicit FixedMetrics(qreal size)
        : size_(size)
    {
    }
    qreal advance(QStringView) const override { return kFixedClusterAdvance; }
    qreal ascent() const override { return size_ * 0.8; }
    qreal descent() const override { return size_ * 0.2; }

private:
    qreal size_;
};

class FontMetrics final : public TimelineTextMetrics {
public:
    explicit FontMetrics(const QFont& font)
        : metrics_(font)
    {
    }
    qreal advance(QStringView cluster) const override
    {
        // Single characters repeat over a text and over the texts of a feed;
        // a thread keeps one of these per font (metricsFor), so their
        // advances are asked once per font and thread.
        if (cluster.size() == 1) {
            const char16_t c = cluster.front().unicode();
            auto it = single_.constFind(c);
            if (it == single_.cend())
                it = single_.insert(c, metrics_.horizontalAdvance(cluster.front()));
            return it.value();
        }
        return metrics_.horizontalAdvance(cluster.toString());
    }
    qreal ascent() const override { return metrics_.ascent(); }
    qreal descent() const override { return metrics_.descent(); }

private:
    QFontMetricsF metrics_;
    mutable QHash<char16_t, qreal> single_;
};

qreal sizeOf(const QFont& font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() > 0 ? font.pointSizeF() : 12;
}

bool isLineSeparator(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
}

} // namespace

TimelineTextMetrics::~TimelineTextMetrics() = default;

std::unique_ptr<TimelineTextMetrics> TimelineTextMetrics::forFont(const QFont& font)
{
    if (fixedAdvances())
        return std::make_unique<FixedMetrics>(sizeOf(font));
    return std::make_unique<FontMetrics>(font);
}

void TimelineTextMetrics::setFixedAdvances(bool fixed) { gFixedAdvances.store(fixed); }
bool TimelineTextMetrics::fixedAdvances() { return gFixedAdvances.load(); }

QFont TimelineTextLayout::helvetica(qreal pointSize)
{
    // The family list is looked up once; each size is a copy of that value.
    static const QFont base = Style::fontWithName(QStringLiteral("Helvetica"), 12);
    // One font per size and thread: copies share its resolved engine, where a
    // fresh font per call looked the family up in the font database again.
    thread_local QHash<int, QFont> sizes;
    const int pixels = qMax(1, qRound(pointSize > 0 ? pointSize : 12));
    auto it = sizes.constFind(pixels);
    if (it == sizes.cend()) {
        QFont font = base;
        font.setPixelSize(pixels);
        it = sizes.insert(pixels, font);
    }
    return it.value();
}

TimelineTextLayout TimelineTextLayout::layoutPair(const QString& raw, const QString& shown, const QFont& font,
                                                  qreal width)
{
    return layout(shown, font, ILRegularExpressionManager::emoticonsOf(raw, shown).placeholders, width);
}

namespace {

// Breaks `text` into lines as the class comment says, telling `sink` each
// line as it ends. With `Sink::kCarets`, a line records its caret offsets;
// a pass that only counts lines skips them, so measuring a feed's texts
// builds no per-character list it would throw away.
template <typename Sink>
void breakLines(const QString& text, const TimelineTextMetrics& metrics, const QList<int>& placeholders, qreal width,
                Sink& sink)
{
    const qreal fontAscent = metrics.ascent();
    const qreal fontDescent = metrics.descent();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    TimelineTextLayout::Line line;
    const auto startLine = [&](int at) {
        line = TimelineTextLayout::Line();
        line.start = at;
        line.ascent = fontAscent;
        line.descent = fontDescent;
        if constexpr (Sink::kCarets) {
            // Most lines hold a few dozen clusters: one allocation instead
            // of growing the list pair by pair.
            line.carets.reserve(qMin<qsizetype>(text.size() - at, 48) + 1);
            line.carets.append({at, 0});
        }
    };
    const auto endLine = [&](int end) {
        line.length = end - line.start;
        sink.take(std::move(line));
    };
    startLine(0);
    int pos = 0;
    while (pos < text.size()) {
        int next = finder.toNextBoundary();
        if (next < 0 || next <= pos)
            next = int(text.size());
        const QStringView cluster = QStringView(text).mid(pos, next - pos);
        if (isLineSeparator(cluster.front())) {
            // The separator (CR LF is one cluster) ends the line and takes no room.
            endLine(next);
            pos = next;
            if (pos < text.size())
                startLine(pos);
            else
                line.start = -1;
            continue;
        }
        const bool placeholder =
            next - pos == 1 && std::binary_search(placeholders.cbegin(), placeholders.cend(), pos);
        const qreal advance = placeholder ? TimelineTextLayout::kPlaceholderWidth : metrics.advance(cluster);
        if (pos > line.start && line.width + advance > width) {
            endLine(pos);
            startLine(pos);
        }
        if (placeholder)
            line.ascent = qMax(line.ascent, TimelineTextLayout::kPlaceholderAscent);
        line.width += advance;
        if constexpr (Sink::kCarets)
            line.carets.append({next, line.width});
        pos = next;
    }
    if (line.start >= 0 && pos > line.start)
        endLine(pos);
}

// The metrics of `font` for this thread: a feed lays out its texts in a
// handful of fonts, so each thread keeps one metrics object per font (and
// advance kind) instead of making one per text.
const TimelineTextMetrics& metricsFor(const QFont& font)
{
    struct Kept {
        QFont font;
        bool fixed;
        std::unique_ptr<TimelineTextMetrics> metrics;
    };
    constexpr size_t kKeptFonts = 32;
    thread_local std::vector<Kept> kept;
    const bool fixed = TimelineTextMetrics::fixedAdvances();
    for (const Kept& k : kept)
        if (k.fixed == fixed && k.font == font)
            return *k.metrics;
    if (kept.size() >= kKeptFonts)
        kept.clear();
    kept.push_back(Kept{font, fixed, TimelineTextMetrics::forFont(font)});
    return *kept.back().metrics;
}

struct LineList {
    static constexpr bool kCarets = true;
    QList<TimelineTextLayout::Line>& lines;
    void take(TimelineTextLayout::Line&& line) { lines.append(std::move(line)); }
};

struct LineCount {
    static constexpr bool kCarets = false;
    int lines = 0;
    void take(TimelineTextLayout::Line&&) { ++lines; }
};

} // namespace

TimelineTextLayout TimelineTextLayout::layout(const QString& text, const QFont& font,
                                              const QList<int>& placeholders, qreal width)
{
    TimelineTextLayout result;
    result.text_ = text;
    result.placeholders_ = placeholders;
    if (text.isEmpty())
        return result;
    LineList sink{result.lines_};
    breakLines(text, metricsFor(font), placeholders, width, sink);
    return result;
}

int TimelineTextLayout::countLines(const QString& text, const QFont& font, const QList<int>& placeholders,
                                   qreal width)
{
    if (text.isEmpty())
        return 0;
    LineCount sink;
    breakLines(text, metricsFor(font), placeholders, width, sink);
    return sink.lines;
}

qreal TimelineTextLayout::offsetForIndex(int lineIndex, int index) const
{
    if (lineIndex < 0 || lineIndex >= lines_.size())
        return 0;
    const Line& line = lines_.at(lineIndex);
    qreal offset = 0;
    for (const auto& caret : line.carets) {
        if (caret.first > index)
            break;
        offset = caret.second;
    }
    return offset;
}

int TimelineTextLayout::indexForOffset(int lineIndex, qreal x) const
{
    if (lineIndex < 0 || lineIndex >= lines_.size())
        return -1;
    const Line& line = lines_.at(lineIndex);
    for (int i = 1; i < line.carets.size(); ++i) {
        const auto& before = line.carets.at(i - 1);
        const auto& after = line.carets.at(i);
        if (x < (before.second + after.second) / 2)
            return before.first;
    }
    return line.carets.isEmpty() ? line.start : line.carets.last().first;
}

bool TimelineTextLayout::isPlaceholder(int index) const
{
    return std::binary_search(placeholders_.cbegin(), placeholders_.cend(), index);
}
