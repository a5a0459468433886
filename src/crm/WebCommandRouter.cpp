#include "crm/WebCommandRouter.h"

#include <array>

namespace WebCommandRouter {

namespace {

using Kind = Command::Kind;

struct Word {
    QLatin1StringView text;
    Kind kind;
};

// The order decides when an address holds more than one word.
constexpr std::array<Word, 4> kWords{{
    {QLatin1StringView("boundwx"), Kind::Bind},
    {QLatin1StringView("savewximg"), Kind::SavePictures},
    {QLatin1StringView("dumpwx"), Kind::OpenWeChat},
    {QLatin1StringView("sharewx"), Kind::Share},
}};

bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

bool hostAllowed(const QUrl& pageURL, const QStringList& allowedHosts)
{
    const QString host = pageURL.host();
    if (host.isEmpty())
        return false;
    for (const QString& allowed : allowedHosts) {
        if (host.compare(allowed.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

Command refused()
{
    return Command{Kind::Refuse, {}, {}, {}};
}

// The bound account: the last ":"-part, decoded; none when it is empty,
// too long or holds a control character (raw or encoded).
std::optional<QString> accountOf(const QString& encoded)
{
    const QString last = encoded.section(QLatin1Char(':'), -1);
    const QString decoded = QUrl::fromPercentEncoding(last.toUtf8());
    if (decoded.isEmpty() || decoded.size() > kMaxAccountIdLength || hasControlCharacter(decoded))
        return std::nullopt;
    return decoded;
}

} // namespace

Command route(const QUrl& url, const QUrl& pageURL, const QStringList& allowedHosts)
{
    // An address the parser rejects is nothing a page may load or run.
    if (!url.isValid())
        return refused();
    const QString encoded = QString::fromLatin1(url.toEncoded());
    for (const Word& word : kWords) {
        if (!encoded.contains(word.text))
            continue;
        const QString prefix = word.text + QLatin1Char(':');
        if (!encoded.startsWith(prefix) || !hostAllowed(pageURL, allowedHosts))
            return refused();
        const QString rest = encoded.mid(prefix.size());
        Command command{word.kind, {}, {}, {}};
        switch (word.kind) {
        case Kind::Bind: {
            const std::optional<QString> account = accountOf(encoded);
            if (!account)
                return refused();
            command.accountId = *account;
            break;
        }
        case Kind::SavePictures:
            command.pictures = encoded.section(prefix, -1).split(QLatin1Char(','));
            break;
        case Kind::Share:
            command.payload = rest;
            break;
        default:
            break;
        }
        return command;
    }
    return Command{};
}

std::optional<SharePayload> parseSharePayload(const QString& payload)
{
    const QStringList parts = payload.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    return SharePayload{QUrl::fromPercentEncoding(parts.at(0).toUtf8()), parts.at(1),
                        QUrl::fromPercentEncoding(parts.at(2).toUtf8()), parts.at(3)};
}

} // namespace WebCommandRouter
