/*
 * Turns mention tokens into coloured names, while the run keeps the id, the name and the raw
 * token. The form without a limit passes the largest int, so that the position of a mention does
 * not keep it from being decorated.
 */
#include "toolkit/VKRichTextRunAt.h"

namespace {
// The closing space belongs to the match and to the name; a mention without it stays plain text.
const char kPattern[] = R"((@(\d+)@@([^@ ]+) ))";
}

void VKRichTextRunAt::decorateToAttributedString(NSMutableAttributedString& string, NSRange range)
{
    decorateWith(string, range, runColor(), false);
}

QList<VKRichTextRunPtr> VKRichTextRunAt::runsForAttributedString(NSMutableAttributedString& string,
                                                                 const QColor& color)
{
    return runsForAttributedString(string, color, std::numeric_limits<int>::max());
}

QList<VKRichTextRunPtr> VKRichTextRunAt::runsForAttributedString(NSMutableAttributedString& string,
                                                                 const QColor& color, int decoratedBelow,
                                                                 bool runsPastDecoration)
{
    // "", id, "", "name " once split at "@".
    auto parts = [](const QString& token) { return token.split(QLatin1Char('@')); };
    return rewrite(
        string, QString::fromLatin1(kPattern),
        [parts](const QString& token) -> std::optional<QString> {
            // "@42@@Ann " gives the four pieces "", "42", "" and "Ann ", and is shown as "@Ann ".
            const QStringList pieces = parts(token);
            if (pieces.size() != 4)
                return std::nullopt;
            return QStringLiteral("@%1").arg(pieces.at(3));
        },
        [parts, color](const QString& token, int start, const QString& display) {
            const QStringList pieces = parts(token);
            auto run = std::make_shared<VKRichTextRunAt>();
            run->setRunColor(color);
            // The range covers the display form, 5 characters for "@Ann ", while the text set
            // below is the longer raw token.
            run->setRange(NSRange{start, static_cast<int>(display.size())});
            run->setText(token);
            run->setUid(pieces.at(1));
            run->setUname(pieces.at(3));
            run->setDrawSelf(false);
            return QList<VKRichTextRunPtr>{run};
        },
        decoratedBelow, runsPastDecoration);
}
