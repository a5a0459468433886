/*
 * Turns message text into a string with one blank per known emoji, lays it out with boxes in place
 * of the blanks, and paints the pictures over the boxes. Setting a text rewrites mentions and
 * addresses, then cuts the result at the emoji tokens; the first draw builds the layout and the
 * picture rectangles. Names and rectangles are separate lists paired by index, so both must stay
 * in text order. The static functions work without a label, and the measuring one uses the same
 * box size and paragraph attributes as drawing does.
 */
#include "toolkit/richtext/FaceLabel.h"

#include "toolkit/richtext/VKRichTextRunAt.h"
#include "toolkit/richtext/VKRichTextRunEmoji.h"
#include "toolkit/richtext/VKRichTextRunShortURL.h"
#include "ui/UIImage.h"

#include <QPainter>
#include <QRegularExpression>
#include <QVariantMap>
#include <limits>

namespace {

// A bracketed name without brackets inside: in "[[微笑]" only "[微笑]" matches.
const QRegularExpression& tokenPattern()
{
    // Compiled once and shared by drawing and measuring, so both find the same tokens.
    static const QRegularExpression pattern(QStringLiteral(R"(\[[^\[\]]*\])"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

// The slot of an emoji in a layout: one inline box of `side` points, all
// above the baseline, that draws nothing itself.
NSAttributedString slotOf(double side, const NSAttributedString::Attributes& attributes)
{
    auto box = std::make_shared<NSTextAttachment>();
    box->setBounds(QRectF(0, 0, side, side));
    NSAttributedString slot = NSAttributedString::withAttachment(box);
    NSAttributedString::Attributes all = attributes;
    // The attachment joins the caller's attributes first, so the box keeps the paragraph style and
    // font of the text around it.
    all.insert(QLatin1String(kAttachmentAttributeName), slot.attributesAt(0).value(QLatin1String(kAttachmentAttributeName)));
    slot.setAttributes(all, NSRange{0, 1});
    return slot;
}

NSAttributedString::Attributes pieceAttributes(const QFont& font, const QColor& color, NSTextAlignment alignment,
                                               NSLineBreakMode mode)
{
    NSParagraphStyle style;
    style.alignment = alignment;
    style.lineBreakMode = mode;
    NSAttributedString::Attributes attributes{
        {QLatin1String(kParagraphStyleAttributeName), QVariant::fromValue(style)},
        {QLatin1String(kFontAttributeName), font},
    };
    // Measuring passes an invalid colour, which leaves the attribute out.
    if (color.isValid())
        attributes.insert(QLatin1String(kForegroundColorAttributeName), color);
    return attributes;
}

// The layout's fragments start at the line's own left edge, so alignment is added here: a line of
// 120 in a width of 200 moves by 40 when centred, by 80 when right-aligned, and by 0 otherwise.
double horizontalShift(const TextMeasure::Line& line, double width)
{
    if (line.alignment == NSTextAlignment::Center)
        return (width - line.width) / 2;
    if (line.alignment == NSTextAlignment::Right)
        return width - line.width;
    return 0;
}

} // namespace

FaceLabel::FaceLabel(QWidget* parent) : UILabel(parent) {}

FaceLabel::FaceLabel(const QRectF& frame, QWidget* parent) : UILabel(frame, parent) {}

FaceLabel::~FaceLabel() = default;

// Only the dictionary changes: a text already set keeps its slots and names until the next
// setText(), while drawing looks the names up in the new dictionary.
void FaceLabel::setMatchArray(const QVariantList& array)
{
    matchDict_ = matchDictWithArray(array);
}

void FaceLabel::setText(const QString& text)
{
    UILabel::setText(text);
    // Touches pass through to what lies beneath (the bubble).
    setUserInteractionEnabled(false);
    // An empty frame makes the next draw lay out again. The lists must be cleared with it, because
    // the later steps only append to them.
    textFrame_.reset();
    images_.clear();
    imageInfoArr_.clear();
    imageNames_.clear();
    fixedHeight_ = 0;
    if (text.isNull()) {
        attributeString_.reset();
        update();
        return;
    }
    attributeString_ = NSAttributedString(text);
    // Mentions and addresses are rewritten before the emoji search, so the slot positions refer to
    // the text as shown.
    decoratedStringPrev();
    const QString plain = attributeString_->string();
    // Only the characters go on; the string is built again from empty, and the slot locations
    // count from its length.
    attributeString_ = NSAttributedString();
    decoratedString(plain);
    update();
}

void FaceLabel::decoratedStringPrev()
{
    VKRichTextRunAt::runsForAttributedString(*attributeString_, textColor());
    VKRichTextRunShortURL::runsForAttributedString(*attributeString_);
}

// Splits the text at its known tokens. With x known, "a[x]b" gives the ranges {1, 3} and {5, 0},
// then the pieces "a" plus a blank and "b", with the slot at 1.
void FaceLabel::decoratedString(const QString& text)
{
    QList<NSRange> ranges;
    QRegularExpressionMatchIterator it = tokenPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured().mid(1, match.capturedLength() - 2);
        // An unknown token gets no range, so it stays in the text as written.
        if (!matchDict_.contains(name))
            continue;
        imageNames_.append(name);
        ranges.append(NSRange{int(match.capturedStart()), int(match.capturedLength())});
    }
    // An empty range at the end lets the loop also handle the text after the last token; being
    // last, it gets no slot.
    ranges.append(NSRange{int(text.size()), 0});
    int cursor = 0;
    for (int i = 0; i < ranges.size(); ++i) {
        const NSRange& range = ranges.at(i);
        basicAttributesWithString(text.mid(cursor, range.location - cursor), i + 1 < ranges.size());
        cursor = range.end();
    }
}

// Appends one piece and, for a slot, a blank that holds the picture's place. Two tokens in a row
// still give a blank each, as the piece is then not empty.
void FaceLabel::basicAttributesWithString(const QString& text, bool withImage)
{
    const QString piece = withImage ? text + QLatin1Char(' ') : text;
    if (piece.isEmpty())
        return;
    NSAttributedString part(piece, pieceAttributes(font(), textColor(), textAlignment(), lineBreakMode()));
    if (withImage) {
        const double side = TextMeasure::lineHeight(font());
        // The location is the blank's index in the whole string, so it must be taken before the
        // piece is appended.
        images_.append(QVariantMap{{"width", side},
                                   {"height", side},
                                   {"location", uint(attributeString_->length() + piece.size() - 1)}});
    }
    attributeString_->append(part);
}

// Runs only while there is no frame. The rectangles are appended, so a second run for the same
// text would double them.
void FaceLabel::buildFrame(const QRectF& rect)
{
    drawingRect_ = rect;
    // The layout sees each slot's blank as a box of the line height.
    NSAttributedString text = *attributeString_;
    const double side = TextMeasure::lineHeight(font());
    for (const QVariant& image : images_) {
        const int at = image.toMap().value(QStringLiteral("location")).toInt();
        // One character replaces one character, so the locations still to come stay valid. The
        // work is done on a copy, and attributeString() keeps its blanks.
        text.replaceCharacters(NSRange{at, 1}, slotOf(side, text.attributesAt(at)));
    }
    TextMeasure::Options options;
    options.maxWidth = rect.width();
    options.maxHeight = rect.height();
    options.numberOfLines = 0;
    options.lineBreakMode = lineBreakMode();
    options.alignment = textAlignment();
    textFrame_ = TextMeasure::layout(text, font(), options);
    // The drawn layout is limited to the label's height; this second one has practically no limit
    // and gives the full height the text needs at this width.
    options.maxHeight = std::numeric_limits<float>::max();
    fixedHeight_ = TextMeasure::layout(text, font(), options).size.height();
    if (!images_.isEmpty())
        attachImagesWithFrame(rect);
}

void FaceLabel::attachImagesWithFrame(const QRectF& rect)
{
    // Lines and fragments are walked in layout order, which keeps the rectangles in step with the
    // names.
    for (const TextMeasure::Line& line : textFrame_->lines) {
        const double shift = horizontalShift(line, rect.width());
        for (const TextMeasure::Fragment& fragment : line.fragments) {
            if (!fragment.attachment)
                continue;
            const double height = fragment.attachmentBounds.height();
            // With the line's baseline at 20 and a box 18 high, the picture's bottom lies at 24
            // and its top at 6. The box itself was laid out above the baseline, so the drop does
            // not affect line heights.
            const double bottom = rect.y() + line.baseline() + kSlotDrop;
            imageInfoArr_.append(QRectF(rect.x() + shift + fragment.x, bottom - height, fragment.width, height));
        }
    }
}

void FaceLabel::drawTextInRect(QPainter& painter, const QRectF& rect)
{
    // Without a decorated string, before any setText() or after a null text, the base class draws.
    if (!attributeString_) {
        UILabel::drawTextInRect(painter, rect);
        return;
    }
    // The layout uses the label's bounds, not `rect`, and is kept for later draws; a change of
    // size alone does not rebuild it.
    if (!textFrame_)
        buildFrame(bounds());
    painter.save();
    TextMeasure::draw(painter, *textFrame_, drawingRect_.topLeft(), drawingRect_.width(), textColor());
    painter.restore();
    painter.save();
    // A layout cut off by the height can hold fewer boxes than there are names, so both lists
    // limit the loop.
    for (int i = 0; i < imageInfoArr_.size() && i < imageNames_.size(); ++i)
        UIImage::imageNamed(matchDict_.value(imageNames_.at(i))).draw(painter, imageInfoArr_.at(i));
    painter.restore();
}

// The rewriters also decorate the string, but only its characters are returned, so the colour
// passed here does not show in the result.
QString FaceLabel::parseContent(const QString& content)
{
    if (content.isNull())
        return {};
    NSMutableAttributedString string(content);
    VKRichTextRunAt::runsForAttributedString(string, QColor(Qt::white));
    VKRichTextRunEmoji::runsForAttributedStringSize(string);
    VKRichTextRunShortURL::runsForAttributedString(string);
    // Never null: an empty content gives "".
    return string.string().isNull() ? QStringLiteral("") : QString(string.string());
}

// Keys are bare names without brackets, which is why callers strip the brackets from a token
// before looking it up.
QHash<QString, QString> FaceLabel::matchDictWithArray(const QVariantList& array)
{
    QHash<QString, QString> dict;
    for (const QVariant& entry : array) {
        const QVariantMap face = entry.toMap();
        dict.insert(face.value(QStringLiteral("name")).toString(), face.value(QStringLiteral("img")).toString());
    }
    return dict;
}

// Measures `string` as given: mentions and addresses are not rewritten here as they are in
// setText().
QSizeF FaceLabel::fitHeightWithString(const QString& string, const QFont& font, const QSizeF& size,
                                      const QVariantList& matchArray, NSTextAlignment textAlignment,
                                      NSLineBreakMode lineBreakMode)
{
    // Callers measure many texts against the one face list: its dictionary
    // is made once for as long as the same list (shared, so unchanged) comes.
    thread_local QVariantList lastArray;
    thread_local QHash<QString, QString> lastDict;
    // Equal data pointers mean the same shared list. The copy in lastArray keeps that storage
    // alive, so its address cannot come back with other entries, and a caller's edit detaches to a
    // new one. An empty list is always converted anew, which costs next to nothing.
    if (lastArray.constData() != matchArray.constData() || lastArray.size() != matchArray.size()
        || lastArray.isEmpty()) {
        lastDict = matchDictWithArray(matchArray);
        lastArray = matchArray;
    }
    const QHash<QString, QString>& dict = lastDict;
    const NSAttributedString::Attributes attributes =
        pieceAttributes(font, QColor(), textAlignment, lineBreakMode);
    const double side = TextMeasure::lineHeight(font);
    // A known token is one square wherever it stands; its name takes no room.
    NSAttributedString text;
    // The end of the last known token; unknown tokens are passed over and measured as part of the
    // next plain stretch.
    int cursor = 0;
    QRegularExpressionMatchIterator it = tokenPattern().globalMatch(string);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (!dict.contains(match.captured().mid(1, match.capturedLength() - 2)))
            continue;
        if (match.capturedStart() > cursor)
            text.append(NSAttributedString(string.mid(cursor, match.capturedStart() - cursor), attributes));
        text.append(slotOf(side, attributes));
        cursor = int(match.capturedEnd());
    }
    if (cursor < string.size())
        text.append(NSAttributedString(string.mid(cursor), attributes));
    TextMeasure::Options options;
    options.maxWidth = size.width();
    options.maxHeight = size.height();
    options.numberOfLines = 0;
    options.lineBreakMode = lineBreakMode;
    options.alignment = textAlignment;
    return TextMeasure::layout(text, font, options).size;
}
