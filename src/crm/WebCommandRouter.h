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

// Who asked for an address: the page itself (its main frame), a frame inside
// it, or a request for a new window (which may come from any frame).
enum class Source { MainFrame, Frame, NewWindow };

// Decides the address `url` asked for while the page at `pageURL` is shown.
// The percent-encoded address is searched for the command words in a fixed
// order; the first found decides. A command acts only when the address
// begins with its word and ":", the main frame asked for it, and the page's
// origin is allowed; any other address holding a command word is refused.
// The account and the pictures are read from the address without its query
// and fragment (a form sent with GET puts its fields there).
//
// `allowed` lists origins: a bare host ("www.example.com", compared without
// case) stands for that host over https on its default port; an entry with
// an http or https scheme ("http://127.0.0.1:8080") names that scheme, host
// and port (the scheme's default when none is given) exactly.
Command route(const QUrl& url, const QUrl& pageURL, const QStringList& allowed,
              Source source = Source::MainFrame);

// Whether a page at `pageURL` may run commands under `allowed` (see route).
bool originAllowed(const QUrl& pageURL, const QStringList& allowed);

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
