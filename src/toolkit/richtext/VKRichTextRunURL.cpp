#include "toolkit/richtext/VKRichTextRunURL.h"

#include "toolkit/richtext/RichTextPattern.h"

namespace {

// A host character that is not the dot before a domain ending.
const char kHostChar[] = R"((?:[\da-z-]|\.(?![a-z]{2})))";

// Any blanks (or at most one, see addressPattern), a scheme or "www.", a host
// with a dot and an ending of two to six letters, an address path, an
// optional "/" and one optional blank. Written so that the time grows with
// the text:
// - the path is one flat repetition (a repeated group of a repeated class
//   matches the same texts and can backtrack for a very long time);
// - the host is read up to its first dot that two letters follow, instead of
//   to its end and back;
// - when a host holds no such dot, the search goes on near the host's end
//   ((*SKIP) 8 characters before it): no address can start inside that host
//   except one whose scheme ends there, and those start within its last 5
//   characters. Short hosts are searched as usual.
// The matches are those of the straightforward form (see the tests).
QString hostAndPath()
{
    const QString x = QString::fromLatin1(kHostChar);
    const QString first = QStringLiteral(R"([\da-z.-])");
    return QStringLiteral("(?:(?=%1%2{8})%1(?:%2(?=%2{8}))*+(*SKIP)%2*+|%1%2*+)").arg(first, x) +
           QStringLiteral(R"(\.[a-z]{2,6}[\/\w\.-?&#%-=]*\/?[ ]?)");
}

} // namespace

QString VKRichTextRunURL::addressPattern(const QString& blanksBeforeScheme)
{
    // The scheme is read at once: "https://" before "http", and "://" when
    // it is there (without it the host would start at ":" and fail).
    static const QString scheme = QStringLiteral(R"((?>http(?:s?:\/\/)?|ftp(?::\/\/)?|file(?::\/\/)?))");
    return blanksBeforeScheme + scheme + hostAndPath() + QStringLiteral(R"(|[ ]*www\.)") + hostAndPath();
}

QString VKRichTextRunURL::pattern() { return addressPattern(QStringLiteral("[ ]*")); }

void VKRichTextRunURL::decorateToAttributedString(NSMutableAttributedString& string, NSRange range)
{
    decorateWith(string, range, runColor(), false);
}

QList<VKRichTextRunPtr> VKRichTextRunURL::runsForAttributedString(NSMutableAttributedString& string,
                                                                  const QColor& color)
{
    QList<VKRichTextRunPtr> runs;
    for (const QRegularExpressionMatch& match : RichTextPattern::matches(string.string(), pattern())) {
        auto run = std::make_shared<VKRichTextRunURL>();
        run->setRunColor(color);
        run->setRange(RichTextPattern::rangeOf(match));
        run->setText(match.captured(0));
        run->setDrawSelf(false);
        run->decorateToAttributedString(string, run->range());
        runs.append(run);
    }
    return runs;
}
