/*
 * Replaces known bracketed face tokens with a single blank each and makes a run that draws the
 * face there. One scan serves both public uses: building decorated runs, and collecting just the
 * tokens. It reports each replacement through a callback, after the text has changed. The run
 * keeps the token as its text and looks up the image name when it is drawn.
 */
#include "toolkit/richtext/VKRichTextRunEmoji.h"

#include "toolkit/richtext/FaceTable.h"
#include "toolkit/richtext/RichTextPattern.h"
#include "ui/Style.h"
#include "ui/UIImage.h"

#include <limits>

void VKRichTextRunEmoji::decorateToAttributedString(NSMutableAttributedString& string, NSRange range)
{
    // The delegate's yellow under the text gives way to clear.
    decorateWith(string, range, Style::clearColor(), true);
}

void VKRichTextRunEmoji::drawRunWithRect(QPainter& painter, const QRectF& rect)
{
    const QString name = QStringLiteral("%1.png").arg(faceImageByName(text()));
    if (!hasImageNamed(name))
        return;
    // The image is drawn as a square of the rect's height, whatever the rect's width, and shifted
    // by 2 in y.
    const qreal side = rect.height();
    UIImage::imageNamed(name).draw(painter, QRectF(rect.x(), rect.y() - 2, side, side));
}

const QHash<QString, QString>& VKRichTextRunEmoji::emojiStringDic() { return FaceTable::shared(); }

QString VKRichTextRunEmoji::faceImageByName(const QString& name)
{
    // A name that is not in the table stands for itself.
    return emojiStringDic().value(name, name);
}

void VKRichTextRunEmoji::scan(NSMutableAttributedString& string, int liveBelow,
                              const std::function<void(const QString& token, int at)>& replaced)
{
    const QHash<QString, QString>& faces = emojiStringDic();
    const QString scanned = string.string();
    QString pending;
    std::optional<RichTextPattern::Rebuilt> rebuilt;
    for (int i = 0; i < scanned.size(); ++i) {
        const QChar c = scanned.at(i);
        const bool opens = c == QLatin1Char('[');
        const bool open = pending.startsWith(QLatin1Char('['));
        if (!opens && !open)
            continue;
        // A newer "[" drops what was collected, so "[a[ok]" is looked up as "[ok]".
        if (opens && open)
            pending.clear();
        pending.append(c);
        if (c != QLatin1Char(']') && i != scanned.size() - 1)
            continue;
        if (faces.contains(pending)) {
            const int length = static_cast<int>(pending.size());
            // Made at the first known face, so a text without any is not rebuilt.
            if (!rebuilt)
                rebuilt.emplace(string, liveBelow);
            // The scan counts in the original text, the callback gets the place in the new one:
            // with "[x]" known, "a[x]b[x]" becomes "a b " and reports 1 and 3.
            replaced(pending, rebuilt->replace(NSRange{i + 1 - length, length}, QStringLiteral(" ")));
        }
        pending.clear();
    }
}

QList<VKRichTextRunPtr> VKRichTextRunEmoji::runsForAttributedString(NSMutableAttributedString& string)
{
    return runsForAttributedString(string, std::numeric_limits<int>::max());
}

QList<VKRichTextRunPtr> VKRichTextRunEmoji::runsForAttributedString(NSMutableAttributedString& string,
                                                                   int decoratedBelow, bool runsPastDecoration)
{
    QList<VKRichTextRunPtr> runs;
    scan(string, decoratedBelow, [&](const QString& token, int at) {
        if (!runsPastDecoration && at >= decoratedBelow)
            return;
        auto run = std::make_shared<VKRichTextRunEmoji>();
        // Length 1, for the one blank that took the token's place.
        run->setRange(NSRange{at, 1});
        run->setText(token);
        run->setDrawSelf(true);
        if (at < decoratedBelow)
            run->decorateToAttributedString(string, run->range());
        else
            run->takeStartFont(string);
        runs.append(run);
    });
    return runs;
}

QStringList VKRichTextRunEmoji::runsForAttributedStringSize(NSMutableAttributedString& string)
{
    QStringList tokens;
    // The callback ignores the position, but the scan still puts blanks in the caller's string.
    scan(string, std::numeric_limits<int>::max(), [&](const QString& token, int) { tokens.append(token); });
    return tokens;
}
