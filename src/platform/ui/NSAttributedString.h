#pragma once

#include "ui/UIImage.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QMetaType>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>

// Horizontal placement of text lines. Natural and Justified lay out as Left.
enum class NSTextAlignment { Left, Center, Right, Justified, Natural };

// How a label breaks and shortens lines. The truncating modes and Clip wrap at
// word boundaries and shorten only the last line that fits; with one line
// they shorten that line.
enum class NSLineBreakMode { WordWrapping, CharWrapping, Clipping, TruncatingHead,
                             TruncatingTail, TruncatingMiddle };

// A range of UTF-16 code units.
struct NSRange {
    int location = 0;
    int length = 0;
    constexpr int end() const { return location + length; }
    bool operator==(const NSRange&) const = default;
};

// Paragraph settings carried by a text (the value of kParagraphStyleAttributeName).
// Unset values leave the choice to whoever lays the text out (a label's own
// alignment and line break mode).
struct NSParagraphStyle {
    qreal lineSpacing = 0;          // extra points between lines
    std::optional<NSTextAlignment> alignment;
    std::optional<NSLineBreakMode> lineBreakMode;
    bool operator==(const NSParagraphStyle&) const = default;
};

// An inline image placed on a line as one character (U+FFFC). Its bounds are
// relative to the baseline: y is how far the image's bottom lies above the
// baseline (negative: below). Subclasses may size themselves from the line.
class NSTextAttachment {
public:
    NSTextAttachment() = default;
    explicit NSTextAttachment(UIImage image) : image_(std::move(image)) {}
    virtual ~NSTextAttachment() = default;

    const UIImage& image() const { return image_; }
    void setImage(const UIImage& image) { image_ = image; }
    // Explicit bounds; when empty the image's size in points at y 0.
    QRectF bounds() const { return bounds_; }
    void setBounds(const QRectF& bounds) { bounds_ = bounds; }

    // The bounds used when the attachment is laid on a line whose text would
    // be `lineFragmentHeight` points high.
    virtual QRectF attachmentBounds(qreal lineFragmentHeight) const;

private:
    UIImage image_;
    QRectF bounds_;
};

using NSTextAttachmentPtr = std::shared_ptr<NSTextAttachment>;
Q_DECLARE_METATYPE(NSTextAttachmentPtr)
Q_DECLARE_METATYPE(NSParagraphStyle)

// Attribute names. Values: QFont, QColor, NSParagraphStyle, NSTextAttachmentPtr;
// any other name carries a caller's own value.
inline constexpr const char* kFontAttributeName = "NSFont";
inline constexpr const char* kForegroundColorAttributeName = "NSColor";
inline constexpr const char* kParagraphStyleAttributeName = "NSParagraphStyle";
inline constexpr const char* kAttachmentAttributeName = "NSAttachment";

// A text with attributes over ranges of it, editable in place. The text is
// counted in UTF-16 code units; ranges outside the text are clipped.
class NSAttributedString final {
public:
    using Attributes = QVariantMap;

    NSAttributedString() = default;
    explicit NSAttributedString(const QString& text, const Attributes& attributes = {});
    // One attachment character carrying the attachment.
    static NSAttributedString withAttachment(NSTextAttachmentPtr attachment);

    const QString& string() const { return text_; }
    int length() const { return static_cast<int>(text_.size()); }
    bool isEmpty() const { return text_.isEmpty(); }

    // Attributes at `index`; `effectiveRange` receives the range over which
    // they stay the same.
    Attributes attributesAt(int index, NSRange* effectiveRange = nullptr) const;
    QVariant attribute(const QString& name, int index, NSRange* effectiveRange = nullptr) const;

    void setAttributes(const Attributes& attributes, NSRange range);
    void addAttribute(const QString& name, const QVariant& value, NSRange range);
    void addAttributes(const Attributes& attributes, NSRange range);
    void removeAttribute(const QString& name, NSRange range);

    void replaceCharacters(NSRange range, const QString& text);   // takes the attributes before it
    void replaceCharacters(NSRange range, const NSAttributedString& text);
    void insert(const NSAttributedString& text, int index);
    void append(const NSAttributedString& text);
    void deleteCharacters(NSRange range);
    NSAttributedString attributedSubstring(NSRange range) const;

    // Runs of equal attributes in text order (for layout and drawing).
    struct Run {
        NSRange range;
        Attributes attributes;
    };
    QList<Run> runs() const;

    // Typed readers of the standard attributes.
    static std::optional<QFont> fontOf(const Attributes& attributes);
    static std::optional<QColor> colorOf(const Attributes& attributes);
    static std::optional<NSParagraphStyle> paragraphStyleOf(const Attributes& attributes);
    static NSTextAttachmentPtr attachmentOf(const Attributes& attributes);

    bool operator==(const NSAttributedString& other) const;

private:
    NSRange clip(NSRange range) const;
    // Splits the runs so that `index` starts one; returns that run's position.
    int splitAt(int index);
    // The position of the run holding `index` (the last one starting at or
    // before it); -1 before the first run. Binary search.
    int runIndexAt(int index) const;
    // Merges empty and equal neighbours among runs first..last and the runs
    // beside them.
    void mergeRuns(int first, int last);

    QString text_;
    // Runs covering the text without gaps, in order (empty for an empty text).
    QList<Run> runs_;
};

// The editable form is the same class.
using NSMutableAttributedString = NSAttributedString;

Q_DECLARE_METATYPE(NSAttributedString)
