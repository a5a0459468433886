#pragma once

#include "toolkit/richtext/VKRichTextRunDelegate.h"

#include <QHash>
#include <QStringList>

// An emoji written as a bracketed name the emoji table knows ("[蛋糕]"): the
// token becomes one blank that the run paints over with its image.
class VKRichTextRunEmoji final : public VKRichTextRunDelegate {
public:
    void decorateToAttributedString(NSMutableAttributedString& string, NSRange range) override;
    // faceImageByName(text) + ".png" into a square of the rectangle's height,
    // 2 points lower; nothing when there is no such image.
    void drawRunWithRect(QPainter& painter, const QRectF& rect) override;

    // Token "[name]" to image base name; built once.
    static const QHash<QString, QString>& emojiStringDic();
    // Rewrites every known token to one blank; one run each, in text order.
    static QList<VKRichTextRunPtr> runsForAttributedString(NSMutableAttributedString& string);
    // The same, decorating only the blanks before `decoratedBelow`: a caller
    // that lays out no further leaves the rest plain. Every run is made
    // unless `runsPastDecoration` is off: then only those before it.
    static QList<VKRichTextRunPtr> runsForAttributedString(NSMutableAttributedString& string, int decoratedBelow,
                                                           bool runsPastDecoration = true);
    // Rewrites like runsForAttributedString without runs or decoration and
    // returns the tokens replaced.
    static QStringList runsForAttributedStringSize(NSMutableAttributedString& string);
    // The table's image for `name`, or `name` itself when it has none.
    static QString faceImageByName(const QString& name);

private:
    // The scan: an "[" opens a token (a newer "[" restarts it); at "]" or the
    // end of the text a known token is replaced by one blank and `replaced`
    // hears it and where the blank is. `replaced` reads and decorates the
    // string only at blanks before `liveBelow` (see RichTextPattern::Rebuilt).
    static void scan(NSMutableAttributedString& string, int liveBelow,
                     const std::function<void(const QString& token, int at)>& replaced);
};
