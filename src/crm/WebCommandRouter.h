#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// What the in-app web page does with an address it is asked to load: load
// it, refuse it, or refuse it and run one of the page's native commands.
// Pure functions; any thread.
namespace WebCommandRouter {

struct Command {
    enum class Kind { Load, Refuse, Bind, SavePictures, OpenWeChat, Share };
    Kind kind = Kind::Load;
    QString accountId;      // Bind: the partner account, decoded
    QStringList pictures;   // SavePictures: the picture addresses, in list order
    QString payload;        // Share: the text after the command word and its colon
};

// The longest partner account id a page may bind.
inline constexpr int kMaxAccountIdLength = 128;

// Decides the address `url` asked for by the page at `pageURL`. The
// percent-encoded address is searched for the command words in a fixed
// order; the first found decides. A command acts only when the address
// begins with its word and ":" and the page's host is one of `allowedHosts`
// (compared without case); any address holding a command word is refused.
Command route(const QUrl& url, const QUrl& pageURL, const QStringList& allowedHosts);

// A share payload "title,thumbnail,description,page" (title and description
// percent-encoded UTF-8).
struct SharePayload {
    QString title;
    QString thumbnailURL;
    QString description;
    QString pageURL;
};
// The four parts, or nothing when the payload does not have exactly four.
std::optional<SharePayload> parseSharePayload(const QString& payload);

} // namespace WebCommandRouter
