/*
 * Finds topics enclosed in '#' signs, colours them and makes a run for each. The display form is
 * the same as the token, so the text keeps its length and later matches keep their positions.
 */
#include "toolkit/VKRichTextRunTopic.h"

namespace {
// Needs at least one character and no space inside. The closing '#' is used up by the match, so
// "#a#b#" gives the topic "a" and leaves "b#" plain.
const char kPattern[] = "#([^# ]+)#";
}

void VKRichTextRunTopic::decorateToAttributedString(NSMutableAttributedString& string, NSRange range)
{
    decorateWith(string, range, runColor(), false);
}

QList<VKRichTextRunPtr> VKRichTextRunTopic::runsForAttributedString(NSMutableAttributedString& string,
                                                                    const QColor& color)
{
    return runsForAttributedString(string, color, std::numeric_limits<int>::max());
}

QList<VKRichTextRunPtr> VKRichTextRunTopic::runsForAttributedString(NSMutableAttributedString& string,
                                                                    const QColor& color, int decoratedBelow)
{
    return rewrite(
        string, QString::fromLatin1(kPattern),
        [](const QString& token) -> std::optional<QString> {
            // "#cats#" splits into "", "cats" and "", which are three pieces with the name in the
            // middle.
            const QStringList pieces = token.split(QLatin1Char('#'));
            if (pieces.size() != 3)
                return std::nullopt;
            return QStringLiteral("#%1#").arg(pieces.at(1));
        },
        [color](const QString& token, int start, const QString& display) {
            auto run = std::make_shared<VKRichTextRunTopic>();
            run->setRunColor(color);
            run->setRange(NSRange{start, static_cast<int>(display.size())});
            run->setText(token);
            run->setDrawSelf(false);
            return QList<VKRichTextRunPtr>{run};
        },
        decoratedBelow);
}
