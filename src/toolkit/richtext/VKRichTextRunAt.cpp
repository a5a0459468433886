/*
 * Finds mentions that carry a member id, shows them without it and keeps the id on the run. The
 * base rewriting loop drives two callbacks for a token: the first builds the display text, the
 * second the run, and both split the token with the same helper.
 */
#include "toolkit/richtext/VKRichTextRunAt.h"

#include <optional>

namespace {
const char kPattern[] = R"((@(\d+)@@([^@ ]+) ))";

// The pieces of a token split at "@" ("", id, "", "name "): read in place,
// as a long text holds thousands of mentions and each is read twice (its
// display text, then its run).
struct Pieces {
    // Both views point into the token and are valid only while it lives.
    QStringView id;
    QStringView name;
};

// Needs exactly three "@". In "@12@@bob " they stand at 0, 3 and 4, so the id is the two
// characters from 1, "12", and the name is the rest from 5, "bob " with its blank.
std::optional<Pieces> piecesOf(QStringView token)
{
    const qsizetype first = token.indexOf(QLatin1Char('@'));
    const qsizetype second = first < 0 ? -1 : token.indexOf(QLatin1Char('@'), first + 1);
    const qsizetype third = second < 0 ? -1 : token.indexOf(QLatin1Char('@'), second + 1);
    if (third < 0 || token.indexOf(QLatin1Char('@'), third + 1) >= 0)
        return std::nullopt;
    return Pieces{token.mid(first + 1, second - first - 1), token.mid(third + 1)};
}
} // namespace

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
    return rewrite(
        string, QString::fromLatin1(kPattern),
        [](const QString& token) -> std::optional<QString> {
            const std::optional<Pieces> pieces = piecesOf(token);
            if (!pieces)
                return std::nullopt;
            QString shown;
            shown.reserve(pieces->name.size() + 1);
            shown.append(QLatin1Char('@'));
            shown.append(pieces->name);
            return shown;
        },
        [color](const QString& token, int start, const QString& display) {
            const Pieces pieces = piecesOf(token).value_or(Pieces{});
            auto run = std::make_shared<VKRichTextRunAt>();
            run->setRunColor(color);
            // The range measures the display text, the run's text keeps the raw token: "@12@@bob "
            // has 9 characters, "@bob " has 5.
            run->setRange(NSRange{start, static_cast<int>(display.size())});
            run->setText(token);
            // Copied out of the view, because the run outlives the token.
            run->setUid(pieces.id.toString());
            run->setUname(pieces.name.toString());
            run->setDrawSelf(false);
            return QList<VKRichTextRunPtr>{run};
        },
        decoratedBelow, runsPastDecoration);
}
