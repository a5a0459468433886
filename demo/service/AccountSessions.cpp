/*
 * Keeps a hash of login tokens, each with its user's phone and two flags, and decides which of
 * them name a usable session. Tokens enter through newToken or adoptToken; revoking one, or ending
 * a user's sessions, just clears the active flag, so the entry stays and find still returns it.
 * The user's last token is kept in the AccountStore, written by issueToken and adoptToken but not
 * by newToken. The static address helpers hold no state and put a token into URLs, singly or
 * inside JSON text.
 */
#include "AccountSessions.h"

#include "AccountStore.h"
#include "RecordedRequest.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

// The pointer goes into the hash itself, so it must not be kept across a newly inserted token,
// which may move the entries.
const AccountSessions::Token* AccountSessions::find(const QString& token) const
{
    const auto found = tokens_.constFind(token);
    return found == tokens_.constEnd() ? nullptr : &*found;
}

QString AccountSessions::tokenOf(const QString& phone) const
{
    const AccountStore::Account* account = accounts_.findAccount(phone);
    return account ? account->lastToken : QString();
}

bool AccountSessions::isTokenActive(const QString& token) const
{
    auto found = tokens_.constFind(token);
    return found != tokens_.constEnd() && found->active && !found->pending;
}

QString AccountSessions::withSession(const QString& address, const QString& token)
{
    if (token.isEmpty())
        return address;
    QUrl url(address);
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("access_token"));
    query.addQueryItem(QStringLiteral("access_token"), token);
    url.setQuery(query);
    return url.toString();
}

QByteArray AccountSessions::withSessionAddresses(const QByteArray& json,
                                                 const QStringList& prefixes, const QString& token)
{
    // The text is edited in place rather than parsed and rebuilt, so the order and spacing of the
    // rest are kept. The pattern needs the closing quote right after the path, so an address that
    // already has a query is left alone.
    if (token.isEmpty() || prefixes.isEmpty())
        return json;
    // A JSON string that is an http address (its slashes escaped or not).
    static const QRegularExpression address(
        QStringLiteral(R"re("(https?:(?:\\?/){2}[^"\\/]+((?:\\?/[^"\\/?]*)+))")re"));
    QString text = QString::fromUtf8(json);
    QString out;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& match : address.globalMatch(text)) {
        // Prefixes are compared with the unescaped path alone: "http:\/\/h\/img\/1.png" gives
        // "/img/1.png", which the prefix "/img/" matches.
        QString path = match.captured(2);
        path.remove(QLatin1Char('\\'));
        const bool kept =
            std::any_of(prefixes.cbegin(), prefixes.cend(),
                        [&path](const QString& prefix) { return path.startsWith(prefix); });
        if (!kept)
            continue;
        QString found = match.captured(1);
        found.remove(QLatin1Char('\\'));
        out += text.mid(from, match.capturedStart(1) - from) + withSession(found, token);
        from = match.capturedEnd(1);
    }
    // A match begins after a quote, so its end is above 0; 0 here means nothing was replaced, and
    // the input bytes go back as they came.
    if (from == 0)
        return json;
    out += text.mid(from);
    return out.toUtf8();
}

QString AccountSessions::phoneOfSession(const RecordedRequest& request) const
{
    const QString token = request.queryValue(QStringLiteral("access_token"));
    // A token still waiting for its confirmation is not active in this sense, so it yields "" too.
    return token.isEmpty() || !isTokenActive(token) ? QString() : phoneOfToken(token);
}

bool AccountSessions::isTokenPending(const QString& token) const
{
    auto found = tokens_.constFind(token);
    return found != tokens_.constEnd() && found->active && found->pending;
}

QString AccountSessions::issueToken(const QString& phone)
{
    const QString token = newToken(phone, false);
    accounts_.account(phone).lastToken = token;
    return token;
}

void AccountSessions::adoptToken(const QString& token, const QString& phone)
{
    tokens_.insert(token, Token{phone, false, true});
    // Looks the account up instead of using account(), which would create an empty one for an
    // unknown phone, as issueToken does.
    if (AccountStore::Account* account = accounts_.findAccount(phone))
        account->lastToken = token;
}

void AccountSessions::revokeToken(const QString& token)
{
    auto found = tokens_.find(token);
    if (found != tokens_.end())
        found->active = false;
}

// Leaves the account's lastToken as it is, so tokenOf may still name a token that has ended.
void AccountSessions::endSessions(const QString& phone)
{
    for (Token& token : tokens_)
        if (token.phone == phone)
            token.active = false;
}

// With serial 7 and a random value of 255 the token is "tok7x00000000000000ff". The serial comes
// from the counter that AccountStore also uses for generated ids.
QString AccountSessions::newToken(const QString& phone, bool pending)
{
    // Unguessable enough for a test, and different at every login.
    const QString token =
        QStringLiteral("tok%1x%2")
            .arg(accounts_.nextSerial())
            .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    tokens_.insert(token, Token{phone, pending, true});
    return token;
}
