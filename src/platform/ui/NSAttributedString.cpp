/*
 * Keeps a text together with attribute runs that cover it without gaps, and edits both in step. An
 * attribute edit clips its range, splits the runs at both ends so that whole runs can be changed,
 * and lets mergeRuns join equal neighbours again. Inserting, appending and deleting all end in the
 * replaceCharacters overload for attributed text, the only place where an existing text's
 * characters change. Lookups rely on the runs being in order, comparison on their being merged.
 */
#include "ui/NSAttributedString.h"

#include <algorithm>

// Bounds with a zero or negative width or height count as unset, and their origin is then dropped
// too.
QRectF NSTextAttachment::attachmentBounds(qreal lineFragmentHeight) const
{
    Q_UNUSED(lineFragmentHeight)
    if (!bounds_.isEmpty()) return bounds_;
    return QRectF(QPointF(0, 0), image_.size());
}

NSAttributedString::NSAttributedString(const QString& text, const Attributes& attributes)
    : text_(text)
{
    if (!text_.isEmpty()) runs_.append({{0, length()}, attributes});
}

NSAttributedString NSAttributedString::withAttachment(NSTextAttachmentPtr attachment)
{
    Attributes attributes;
    attributes.insert(QString::fromLatin1(kAttachmentAttributeName),
                      QVariant::fromValue(std::move(attachment)));
    return NSAttributedString(QString(QChar::ObjectReplacementCharacter), attributes);
}

// Cuts a range down to the text rather than shifting it. With 10 characters, {8, 5} becomes {8, 2}
// and {-2, 5} becomes {0, 3}; a negative length counts as 0.
NSRange NSAttributedString::clip(NSRange range) const
{
    const int start = qBound(0, range.location, length());
    const int end = qBound(start, range.location + qMax(0, range.length), length());
    return {start, end - start};
}

// With runs starting at 0, 3 and 7, index 5 gives run 1. An index at or past the end of the text
// still gives the last run, so a caller that needs the index inside the run must check its end.
int NSAttributedString::runIndexAt(int index) const
{
    // The last run starting at or before `index` (runs are in text order).
    const auto after = std::upper_bound(runs_.cbegin(), runs_.cend(), index,
                                        [](int at, const Run& run) { return at < run.range.location; });
    return static_cast<int>(after - runs_.cbegin()) - 1;
}

// Splitting {0, 10} at 3 leaves {0, 3} and {3, 7} with the same attributes and returns 1. The end
// of the text returns the number of runs, which suits it as the exclusive end of a loop.
int NSAttributedString::splitAt(int index)
{
    const int i = runIndexAt(index);
    if (i < 0) return 0;
    Run& run = runs_[i];
    if (run.range.location == index) return i;
    if (index < run.range.end()) {
        Run tail{{index, run.range.end() - index}, run.attributes};
        run.range.length = index - run.range.location;
        runs_.insert(i + 1, tail);
        return i + 1;
    }
    return static_cast<int>(runs_.size());
}

void NSAttributedString::mergeRuns(int first, int last)
{
    // Only the runs an edit touched and their neighbours can have become
    // empty or equal to the run beside them; the rest were merged before.
    first = qMax(0, first - 1);
    last = qMin(static_cast<int>(runs_.size()) - 1, last + 1);
    // Goes backwards so that removing run i leaves the positions still to be visited unchanged.
    // With equal attributes, {0, 3}, {3, 4}, {7, 3} shrink to {0, 3}, {3, 7} and then to {0, 10}.
    for (int i = last; i >= first && i < runs_.size(); --i) {
        if (runs_[i].range.length == 0) {
            runs_.removeAt(i);
            continue;
        }
        if (i > 0 && runs_[i - 1].attributes == runs_[i].attributes) {
            runs_[i - 1].range.length += runs_[i].range.length;
            runs_.removeAt(i);
        }
    }
    if (!runs_.isEmpty() && runs_.first().range.length == 0) runs_.removeFirst();
}

NSAttributedString::Attributes NSAttributedString::attributesAt(int index, NSRange* effectiveRange) const
{
    const int i = runIndexAt(index);
    if (i >= 0 && index < runs_[i].range.end()) {
        if (effectiveRange) *effectiveRange = runs_[i].range;
        return runs_[i].attributes;
    }
    if (effectiveRange) *effectiveRange = {index, 0};
    return {};
}

QVariant NSAttributedString::attribute(const QString& name, int index, NSRange* effectiveRange) const
{
    NSRange range;
    const Attributes attrs = attributesAt(index, &range);
    if (effectiveRange) {
        // Widen over neighbouring runs that carry the same value.
        const QVariant value = attrs.value(name);
        int start = range.location, end = range.end();
        const int at = runIndexAt(index);
        if (at >= 0 && range.length > 0) {
            // Runs that differ only in other attributes are joined here, and so are runs that all
            // lack this name, since two invalid QVariants compare equal.
            for (int i = at - 1; i >= 0 && runs_[i].attributes.value(name) == value; --i)
                start = runs_[i].range.location;
            for (int i = at + 1; i < runs_.size() && runs_[i].attributes.value(name) == value; ++i)
                end = runs_[i].range.end();
        }
        *effectiveRange = {start, end - start};
    }
    return attrs.value(name);
}

void NSAttributedString::setAttributes(const Attributes& attributes, NSRange range)
{
    range = clip(range);
    if (range.length == 0) return;
    // The start is split before the end: the later split inserts behind `first`, which stays
    // valid. In the other order, splitting at the start could shift `last`.
    const int first = splitAt(range.location);
    const int last = splitAt(range.end());
    for (int i = first; i < last; ++i) runs_[i].attributes = attributes;
    mergeRuns(first, last);
}

void NSAttributedString::addAttribute(const QString& name, const QVariant& value, NSRange range)
{
    addAttributes(Attributes{{name, value}}, range);
}

void NSAttributedString::addAttributes(const Attributes& attributes, NSRange range)
{
    range = clip(range);
    if (range.length == 0) return;
    const int first = splitAt(range.location);
    const int last = splitAt(range.end());
    for (int i = first; i < last; ++i)
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
            runs_[i].attributes.insert(it.key(), it.value());
    mergeRuns(first, last);
}

void NSAttributedString::removeAttribute(const QString& name, NSRange range)
{
    range = clip(range);
    if (range.length == 0) return;
    const int first = splitAt(range.location);
    const int last = splitAt(range.end());
    for (int i = first; i < last; ++i) runs_[i].attributes.remove(name);
    mergeRuns(first, last);
}

void NSAttributedString::replaceCharacters(NSRange range, const QString& text)
{
    range = clip(range);
    // New characters take the attributes of the first replaced one, or of
    // the character before them when nothing is replaced.
    Attributes attrs;
    if (range.length > 0) attrs = attributesAt(range.location);
    else if (range.location > 0) attrs = attributesAt(range.location - 1);
    else if (!runs_.isEmpty()) attrs = runs_.first().attributes;
    replaceCharacters(range, NSAttributedString(text, attrs));
}

void NSAttributedString::replaceCharacters(NSRange range, const NSAttributedString& text)
{
    range = clip(range);
    const int first = splitAt(range.location);
    const int last = splitAt(range.end());
    runs_.remove(first, last - first);
    const int delta = text.length() - range.length;
    // `first` is now the run after the gap, and all from there on move by the change in length.
    // Replacing {3, 4} by two characters gives -2, so a run that started at 7 starts at 5.
    for (int i = first; i < runs_.size(); ++i) runs_[i].range.location += delta;
    QList<Run> inserted;
    inserted.reserve(text.runs_.size());
    for (const Run& run : text.runs_)
        inserted.append(Run{{run.range.location + range.location, run.range.length}, run.attributes});
    runs_.insert(first, inserted.size(), Run{});
    std::move(inserted.begin(), inserted.end(), runs_.begin() + first);
    text_.replace(range.location, range.length, text.text_);
    // Reaches to the run after the inserted ones, so both seams are checked; after a deletion the
    // two sides of the gap may match.
    mergeRuns(first, first + static_cast<int>(inserted.size()));
}

void NSAttributedString::insert(const NSAttributedString& text, int index)
{
    replaceCharacters(NSRange{index, 0}, text);
}

void NSAttributedString::append(const NSAttributedString& text)
{
    replaceCharacters(NSRange{length(), 0}, text);
}

void NSAttributedString::deleteCharacters(NSRange range)
{
    replaceCharacters(range, NSAttributedString());
}

NSAttributedString NSAttributedString::attributedSubstring(NSRange range) const
{
    range = clip(range);
    NSAttributedString out;
    out.text_ = text_.mid(range.location, range.length);
    // Runs are cut to the range and moved to start at 0: {2, 3} over runs {0, 3} and {3, 4} gives
    // {0, 1} and {1, 2}. Cutting makes no new equal neighbours, so no merge is needed.
    for (int i = qMax(0, runIndexAt(range.location)); i < runs_.size(); ++i) {
        const Run& run = runs_[i];
        if (run.range.location >= range.end()) break;
        const int start = qMax(run.range.location, range.location);
        const int end = qMin(run.range.end(), range.end());
        if (end > start) out.runs_.append({{start - range.location, end - start}, run.attributes});
    }
    return out;
}

QList<NSAttributedString::Run> NSAttributedString::runs() const { return runs_; }

std::optional<QFont> NSAttributedString::fontOf(const Attributes& attributes)
{
    const QVariant v = attributes.value(QString::fromLatin1(kFontAttributeName));
    // The stored type must match exactly; a font described in a QString gives nullopt, not a
    // converted font.
    if (v.metaType() == QMetaType::fromType<QFont>()) return v.value<QFont>();
    return std::nullopt;
}

std::optional<QColor> NSAttributedString::colorOf(const Attributes& attributes)
{
    const QVariant v = attributes.value(QString::fromLatin1(kForegroundColorAttributeName));
    if (v.metaType() == QMetaType::fromType<QColor>()) return v.value<QColor>();
    return std::nullopt;
}

std::optional<NSParagraphStyle> NSAttributedString::paragraphStyleOf(const Attributes& attributes)
{
    const QVariant v = attributes.value(QString::fromLatin1(kParagraphStyleAttributeName));
    if (v.metaType() == QMetaType::fromType<NSParagraphStyle>()) return v.value<NSParagraphStyle>();
    return std::nullopt;
}

NSTextAttachmentPtr NSAttributedString::attachmentOf(const Attributes& attributes)
{
    const QVariant v = attributes.value(QString::fromLatin1(kAttachmentAttributeName));
    // A shared_ptr to a subclass is another metatype and gives null, so the value must be stored
    // as NSTextAttachmentPtr, as withAttachment does.
    if (v.metaType() == QMetaType::fromType<NSTextAttachmentPtr>()) return v.value<NSTextAttachmentPtr>();
    return nullptr;
}

// Comparing run by run works because equal neighbours are kept merged, so the same attributes over
// the same text give the same runs.
bool NSAttributedString::operator==(const NSAttributedString& other) const
{
    if (text_ != other.text_ || runs_.size() != other.runs_.size()) return false;
    for (int i = 0; i < runs_.size(); ++i) {
        if (!(runs_[i].range == other.runs_[i].range)
            || runs_[i].attributes != other.runs_[i].attributes)
            return false;
    }
    return true;
}
