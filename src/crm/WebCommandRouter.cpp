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

// A web origin: scheme and host in lower case, the port made explicit.
struct Origin {
    QString scheme;
    QString host;
    int port = -1;
    bool operator==(const Origin&) const = default;
};

std::optional<Origin> webOrigin(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    int defaultPort = -1;
    if (scheme == QLatin1String("https"))
        defaultPort = 443;
    else if (scheme == QLatin1String("http"))
        defaultPort = 80;
    if (defaultPort < 0 || !url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return Origin{scheme, url.host().toLower(), url.port(defaultPort)};
}

// The origin an entry of the allowed list stands for (see route).
std::optional<Origin> allowedOrigin(const QString& entry)
{
    const QString text = entry.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (text.contains(QLatin1String("://")))
        return webOrigin(QUrl(text));
    return Origin{QStringLiteral("https"), text.toLower(), 443};
}

Command refused()
{
    return Command{Kind::Refuse, {}, {}, {}};
}

// The command address without its query and fragment: what a form's GET
// submission or a "?" or "#" put after the command's own text is no part of
// the account or the pictures it names.
QString withoutQuery(const QUrl& url)
{
    return QString::fromLatin1(url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toEncoded());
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

bool originAllowed(const QUrl& pageURL, const QStringList& allowed)
{
    const std::optional<Origin> page = webOrigin(pageURL);
    if (!page)
        return false;
    for (const QString& entry : allowed) {
        if (allowedOrigin(entry) == page)
            return true;
    }
    return false;
}

Command route(const QUrl& url, const QUrl& pageURL, const QStringList& allowed, Source source)
{
    // An address the parser rejects is nothing a page may load or run.
    if (!url.isValid())
        return refused();
    const QString encoded = QString::fromLatin1(url.toEncoded());
    for (const Word& word : kWords) {
        if (!encoded.contains(word.text))
            continue;
        const QString prefix = word.text + QLatin1Char(':');
        // A frame of another origin inside an allowed page, or any window it
        // opens, must not act for the page.
        if (!encoded.startsWith(prefix) || source != Source::MainFrame || !originAllowed(pageURL, allowed))
            return refused();
        const QString rest = encoded.mid(prefix.size());
        Command command{word.kind, {}, {}, {}};
        switch (word.kind) {
        case Kind::Bind: {
            const std::optional<QString> account = accountOf(withoutQuery(url));
            if (!account)
                return refused();
            command.accountId = *account;
            break;
        }
        case Kind::SavePictures:
            command.pictures = withoutQuery(url).section(prefix, -1).split(QLatin1Char(','));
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
