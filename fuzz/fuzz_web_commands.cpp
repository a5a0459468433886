// The in-app page's command routing: any address, page address, frame and
// allowed list is decided without a crash; a command acts only for the main
// frame of a page whose origin an entry allows, and only for an address that
// begins with its word; a frame or a new window never gets more than the
// main frame would.
//
// The page's record of its own activations: any age read from it is a
// finite one within the record's validity, and an address the record
// vouches for runs exactly the command, with exactly the account or
// pictures, that the recorded address names.
//
// Input: one byte choosing who asks (main frame, frame, new window), then
// lines: the address asked for, the page's address, the allowed entries
// (comma-separated), then the record's entry: its kind, its address, its age
// in ms (any number text: "nan", "inf", "1e300", "-0").
#include "FuzzInput.h"
#include "crm/WebActivationRecord.h"
#include "crm/WebCommandRouter.h"

#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <cstdlib>

namespace {

using Kind = WebCommandRouter::Command::Kind;
using Source = WebCommandRouter::Source;

int referencePort(const QString& scheme)
{
    return scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
}

// The origin rule written out on its own: an entry with "://" names scheme,
// host and port; a bare entry means https on 443.
bool referenceAllowed(const QUrl& page, const QStringList& allowed)
{
    const QString scheme = page.scheme().toLower();
    const int defaultPort = referencePort(scheme);
    if (defaultPort < 0 || !page.isValid() || page.host().isEmpty())
        return false;
    const int port = page.port(defaultPort);
    for (const QString& raw : allowed) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty())
            continue;
        if (entry.contains(QLatin1String("://"))) {
            const QUrl origin(entry);
            const QString entryScheme = origin.scheme().toLower();
            if (!origin.isValid() || origin.host().isEmpty() || referencePort(entryScheme) < 0)
                continue;
            if (entryScheme == scheme && origin.host().toLower() == page.host().toLower()
                && origin.port(referencePort(entryScheme)) == port)
                return true;
        } else if (scheme == QLatin1String("https") && port == 443
                   && entry.toLower() == page.host().toLower()) {
            return true;
        }
    }
    return false;
}

bool acts(Kind kind)
{
    return kind != Kind::Load && kind != Kind::Refuse;
}

const char* wordOf(Kind kind)
{
    switch (kind) {
    case Kind::Bind: return "boundwx:";
    case Kind::SavePictures: return "savewximg:";
    case Kind::OpenWeChat: return "dumpwx:";
    case Kind::Share: return "sharewx:";
    default: return "";
    }
}

// The recorded address cut before its query or fragment, as its text reads.
QString withoutQueryText(const QUrl& url)
{
    const QString encoded = QString::fromLatin1(url.toEncoded());
    qsizetype end = encoded.size();
    for (const QChar mark : {QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = encoded.indexOf(mark);
        if (at >= 0 && at < end)
            end = at;
    }
    return encoded.left(end);
}

// Checks the record's entry against the address asked for.
void checkRecord(const QStringList& lines, const QUrl& url, const WebCommandRouter::Command& main)
{
    constexpr qint64 now = 1'700'000'000'000;
    bool numeric = false;
    const double age = lines.value(5).toDouble(&numeric);
    const QVariantList entry{lines.value(3), lines.value(4), numeric ? QVariant(age) : QVariant(lines.value(5))};
    const QList<WebActivationRecord::Activation> found =
        WebActivationRecord::activations(QVariantList{QVariant(entry)}, now);
    for (const WebActivationRecord::Activation& activation : found) {
        if (activation.atMs > now || now - activation.atMs > WebActivationRecord::kValidMs)
            std::abort();
        if (!WebActivationRecord::vouchesFor(activation, url, now))
            continue;
        if (activation.url.toEncoded() != url.toEncoded())
            std::abort();
        // The command and its arguments are those the recorded address names.
        const QString named = withoutQueryText(activation.url);
        switch (main.kind) {
        case Kind::Bind:
            if (main.accountId != QUrl::fromPercentEncoding(named.section(QLatin1Char(':'), -1).toUtf8()))
                std::abort();
            break;
        case Kind::SavePictures:
            if (main.pictures != named.section(QLatin1String("savewximg:"), -1).split(QLatin1Char(',')))
                std::abort();
            break;
        default:
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const Source asked = static_cast<Source>(data[0] % 3);
    const QStringList lines = QString::fromUtf8(FuzzInput::bytes(data + 1, size - 1)).split(QLatin1Char('\n'));
    const QUrl url(lines.value(0));
    const QUrl page(lines.value(1));
    const QStringList allowed = lines.value(2).split(QLatin1Char(','));

    const WebCommandRouter::Command main = WebCommandRouter::route(url, page, allowed, Source::MainFrame);
    const WebCommandRouter::Command command = WebCommandRouter::route(url, page, allowed, asked);
    if (WebCommandRouter::originAllowed(page, allowed) != referenceAllowed(page, allowed))
        std::abort();

    if (acts(main.kind)) {
        if (!referenceAllowed(page, allowed))
            std::abort();
        if (!QString::fromLatin1(url.toEncoded()).startsWith(QLatin1String(wordOf(main.kind))))
            std::abort();
    }
    if (main.kind == Kind::Bind
        && (main.accountId.isEmpty() || main.accountId.size() > WebCommandRouter::kMaxAccountIdLength))
        std::abort();
    if (main.kind == Kind::Share)
        WebCommandRouter::parseSharePayload(main.payload);
    checkRecord(lines, url, main);

    // A frame or a window asks with less right than the page, never more.
    if (asked != Source::MainFrame) {
        if (acts(command.kind))
            std::abort();
        if ((command.kind == Kind::Load) != (main.kind == Kind::Load))
            std::abort();
    } else if (command.kind != main.kind) {
        std::abort();
    }
    return 0;
}
