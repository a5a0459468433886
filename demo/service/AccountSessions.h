#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

class AccountStore;
class RecordedRequest;

// The account platform's sessions: the tokens it hands out, whose user each
// is, whether it is active or waits for its new-device confirmation, and the
// addresses of what the services keep for a session. Main thread, with the
// platform's model.
class AccountSessions final {
public:
    explicit AccountSessions(AccountStore& accounts) : accounts_(accounts) {}

    struct Token {
        QString phone;
        bool pending = false;
        bool active = true;
    };

    // The token of the user's last login ("" for none) and whether it is usable.
    QString tokenOf(const QString& phone) const;
    bool isTokenActive(const QString& token) const;
    bool isTokenPending(const QString& token) const;
    // The phone of a token's user; "" for an unknown token.
    QString phoneOfToken(const QString& token) const { return tokens_.value(token).phone; }
    // The token (null for one never handed out).
    const Token* find(const QString& token) const;
    // A new token of the user's, active (and waiting for its confirmation when `pending`).
    QString newToken(const QString& phone, bool pending);
    // A new active token that becomes the user's last.
    QString issueToken(const QString& phone);
    void revokeToken(const QString& token);
    void endSessions(const QString& phone);
    void adoptToken(const QString& token, const QString& phone);
    // The new device of a pending token is confirmed: the token serves every path.
    void confirm(const QString& token) { tokens_[token].pending = false; }

    static QString withSession(const QString& address, const QString& token);
    static QByteArray withSessionAddresses(const QByteArray& json, const QStringList& prefixes,
                                           const QString& token);
    // The phone of the active session a request's "access_token" query names; "" for none.
    QString phoneOfSession(const RecordedRequest& request) const;

private:
    AccountStore& accounts_;
    QHash<QString, Token> tokens_;
};
