/*
 * Finds topics in a string and makes one coloured run over each, leaving the characters as they
 * are. The pattern picks the tokens, and rewrite takes the shown text from the first callback and
 * the run from the second.
 */
#include "toolkit/richtext/VKRichTextRunTopic.h"

namespace {
// Needs at least one character between the marks, so "##" is no topic. In "#a b#c#" the blank
// stops the first try and "#c#" matches. Tabs and line breaks are not excluded.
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
                                                                    const QColor& color, int decoratedBelow,
                                                                 bool runsPastDecoration)
{
    return rewrite(
        string, QString::fromLatin1(kPattern),
        [](const QString& token) -> std::optional<QString> {
            // "#name#" with no other "#": the name between the marks.
            if (token.count(QLatin1Char('#')) != 2)
                return std::nullopt;
            // A token the pattern matched shows as it is: one string less
            // per topic of a long text.
            if (token.startsWith(QLatin1Char('#')) && token.endsWith(QLatin1Char('#')))
                return token;
            return QStringLiteral("#%1#").arg(token.section(QLatin1Char('#'), 1, 1));
        },
        [color](const QString& token, int start, const QString& display) {
            auto run = std::make_shared<VKRichTextRunTopic>();
            // decorateToAttributedString reads the colour back from the run, so it has to be set
            // here.
            run->setRunColor(color);
            // Measured on the shown text, since the range refers to the string after rewriting.
            run->setRange(NSRange{start, static_cast<int>(display.size())});
            run->setText(token);
            run->setDrawSelf(false);
            return QList<VKRichTextRunPtr>{run};
        },
        decoratedBelow, runsPastDecoration);
}
