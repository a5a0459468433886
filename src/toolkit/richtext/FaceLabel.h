#pragma once

#include "ui/UILabel.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

// A label that shows message text with its emoji tokens ("[微笑]") as inline
// pictures: mention tokens read "@" and the name, web addresses " 网页链接",
// and each known token takes one square slot of the line height whose bottom
// lies 4 points below the baseline. The emoji are those of the face list
// given to setMatchArray(). The layout is built at the first draw after a
// text change and kept for that text. Main thread.
class FaceLabel : public UILabel {
    Q_OBJECT
public:
    static constexpr double kSlotDrop = 4;

    explicit FaceLabel(QWidget* parent = nullptr);
    explicit FaceLabel(const QRectF& frame, QWidget* parent = nullptr);
    ~FaceLabel() override;

    // Hides UILabel's on purpose: the text is decorated before it is shown.
    // A null text draws nothing.
    void setText(const QString& text);
    // The face list (entries with "name" and "img") whose tokens are emoji;
    // set it before the text.
    void setMatchArray(const QVariantList& array);
    // The text height measured at the last layout; 0 before the first draw.
    double fitHeight() const { return fixedHeight_; }

    // What the label made of its text: the decorated text (a slot is one
    // blank), the slots' records ("width", "height", "location"), their
    // rectangles once drawn, and the emoji names in text order.
    std::optional<NSAttributedString> attributeString() const { return attributeString_; }
    QVariantList images() const { return images_; }
    QList<QRectF> imageInfoArr() const { return imageInfoArr_; }
    QStringList imageNames() const { return imageNames_; }
    QHash<QString, QString> matchDict() const { return matchDict_; }

    // The content as the label shows it, without pictures: mention tokens
    // become "@" and the name with its blank, every known emoji token one
    // blank, web addresses " 网页链接" (with the blanks the pattern took
    // around them); topics stay as written. A null text gives a null text.
    static QString parseContent(const QString& content);
    // name -> image name; a later entry of the same name wins.
    static QHash<QString, QString> matchDictWithArray(const QVariantList& array);
    // The size `string` needs within `size` with each known token of
    // `matchArray` measured as one square of the font's line height.
    static QSizeF fitHeightWithString(const QString& string, const QFont& font, const QSizeF& size,
                                      const QVariantList& matchArray, NSTextAlignment textAlignment,
                                      NSLineBreakMode lineBreakMode);

protected:
    void drawTextInRect(QPainter& painter, const QRectF& rect) override;

private:
    void decoratedStringPrev();
    void decoratedString(const QString& text);
    void basicAttributesWithString(const QString& piece, bool withImage);
    void buildFrame(const QRectF& rect);
    void attachImagesWithFrame(const QRectF& rect);

    std::optional<NSAttributedString> attributeString_;
    std::optional<TextMeasure::Layout> textFrame_;
    QRectF drawingRect_;
    QVariantList images_;
    QList<QRectF> imageInfoArr_;
    QStringList imageNames_;
    QHash<QString, QString> matchDict_;
    double fixedHeight_ = 0;
};
