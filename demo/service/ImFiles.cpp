/*
 * Builds pictures and clips, takes in uploads, and puts each at a GET route whose handler asks
 * served() before handing out the bytes. served() leaves the decision to openTo(), which checks
 * the session in the request against the uploader and the stored messages, and answers 403
 * otherwise. A file is known throughout by its base path, so its size variants share one decision.
 * The handlers capture the object, which must therefore live as long as the backend can call them.
 * The static maps go around this check.
 */
#include "ImFiles.h"

#include "AccountPlatformModel.h"
#include "ImAccess.h"
#include "ImMessageStore.h"
#include "RecordedRequest.h"
#include "ServiceHost.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>

namespace {

// The buffer writes straight into `bytes`, so the encoded picture is complete there once save()
// returns.
QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray pictureBytes(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0x4a, 0x90, 0xd9));
    QPainter painter(&image);
    // Colours the top left quarter only: a 200 x 100 picture gets a 100 x 50 block. Odd sizes
    // round down.
    painter.fillRect(QRect(0, 0, w / 2, h / 2), QColor(0xf5, 0xa6, 0x23));
    // The painter must let go of the image before it is encoded.
    painter.end();
    return pngOf(image);
}

// About one second of silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz).
QByteArray silentClip()
{
    // A frame holds 1152 samples, so its size is 144 * 128000 / 44100 = 417.9, cut to 417 bytes.
    // At 26.1 ms a frame, 38 frames last about 0.99 s.
    constexpr int kFrameBytes = 417;
    constexpr int kFrames = 38;
    QByteArray frame(kFrameBytes, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0x64);
    return frame.repeated(kFrames);
}

QByteArray mapPicture()
{
    QImage image(190, 150, QImage::Format_RGB32);
    image.fill(QColor(0xdd, 0xe8, 0xd0));
    return pngOf(image);
}

} // namespace

// The number comes from a counter shared with addClip(), so a first picture of 200 x 100 is
// "pic1_200x100" and a clip added next is "clip2.mp3". All three addresses answer the same bytes.
QString ImFiles::addPicture(ServiceHost& backend, int w, int h)
{
    const QString base = QStringLiteral("/imfile/pic%1_%2x%3").arg(nextFile_++).arg(w).arg(h);
    const ServiceReply reply = ServiceHost::textReply(pictureBytes(w, h), "image/png");
    for (const char* suffix : {"", ".middle.jpg", ".big.jpg"})
        backend.on("GET", base + QLatin1String(suffix),
                   [this, base, reply](const RecordedRequest& request) {
                       // Checks `base`, not the requested path: messages hold the address without
                       // a size suffix, so a suffixed path would match none of them.
                       return served(base, request, reply);
                   });
    return backend.httpRoot() + base;
}

QByteArray ImFiles::clipBytes()
{
    return silentClip();
}

QString ImFiles::addClip(ServiceHost& backend)
{
    const QString path = QStringLiteral("/imfile/clip%1.mp3").arg(nextFile_++);
    backend.on("GET", path, [this, path](const RecordedRequest& request) {
        return served(path, request, ServiceHost::textReply(silentClip(), "audio/mpeg"));
    });
    return backend.httpRoot() + path;
}

ServiceReply ImFiles::upload(ServiceHost& backend, const RecordedRequest& request,
                             const QString& member)
{
    // The id is used up even when the request has no "file" part; such an upload is served as an
    // empty ".jpg".
    const qint64 id = nextUpload_++;
    const std::optional<MultipartPart> part = request.part(QStringLiteral("file"));
    // The service's addresses end in the file's own extension (a picture's
    // ".jpg" when it names none), which is how a list row tells a picture
    // or a voice clip from a text.
    QString extension = part ? part->fileName.section(QLatin1Char('.'), -1).toLower() : QString();
    // "Photo.PNG" gives "png" and "a.tar.gz" gives "gz". The test for a dot is needed because
    // section() returns the whole of "notes" when there is none. "a." and "a.numbers" fall back to
    // "jpg".
    if (!part || !part->fileName.contains(QLatin1Char('.')) || extension.isEmpty() ||
        extension.size() > 4)
        extension = QStringLiteral("jpg");
    const QString base = QStringLiteral("/imfile/upload%1.%2").arg(id).arg(extension);
    const QByteArray bytes = part ? part->bytes : QByteArray();
    const ServiceReply file = ServiceHost::textReply(bytes, "application/octet-stream");
    for (const char* suffix : {"", ".middle.jpg", ".big.jpg"})
        backend.on(
            "GET", base + QLatin1String(suffix),
            [this, base, file](const RecordedRequest& asked) { return served(base, asked, file); });
    // Keyed by the path alone, as openTo() looks it up, while uploads_ keeps the full address.
    uploaders_.insert(base, member);
    uploads_.insert(id, backend.httpRoot() + base);
    return ServiceHost::imReply(0, QString(),
                                QJsonObject{{QStringLiteral("fid"), id},
                                            {QStringLiteral("url"), backend.httpRoot() + base}});
}

void ImFiles::installMaps(ServiceHost& backend)
{
    const ServiceReply map = ServiceHost::textReply(mapPicture(), "image/png");
    backend.on("GET", QStringLiteral("/staticimage"), map);
    backend.on("GET", QStringLiteral("/v3/staticmap"), map);
}

bool ImFiles::openTo(const QString& path, const RecordedRequest& request) const
{
    // Without an account platform there are no sessions to check, so every file is open.
    AccountPlatformModel* platform = access_->platform();
    if (!platform)
        return true;
    // The client asks for a picture's sizes by appending ".middle.jpg" or
    // ".big.jpg" to the address it was given, so after its session.
    QString token = request.queryValue(QStringLiteral("access_token"));
    // A token read as "abc.big.jpg" becomes "abc"; one without a suffix stays as it is.
    for (const QLatin1String size : {QLatin1String(".middle.jpg"), QLatin1String(".big.jpg")})
        if (token.endsWith(size))
            token.chop(size.size());
    const QString phone = token.isEmpty() || !platform->isTokenActive(token)
                              ? QString()
                              : platform->phoneOfToken(token);
    if (phone.isEmpty() || !platform->hasUser(phone))
        return false;
    const QString member = platform->user(phone).muid;
    // A path that was not uploaded has no entry and yields an empty string, so an empty member id
    // must not be compared.
    if (!member.isEmpty() && uploaders_.value(path) == member)
        return true;
    // Else those of a chat that holds it, in a company of theirs.
    for (const QJsonValue& value : messages_->all()) {
        const QJsonObject message = value.toObject();
        if (!message.value(QStringLiteral("msg")).toString().contains(path))
            continue;
        const QString qzId = message.value(QStringLiteral("qz_id")).toVariant().toString();
        // A message without a company skips this test and is judged by its chat alone.
        if (!qzId.isEmpty() && !platform->isMember(phone, qzId))
            continue;
        const qint64 ftype = message.value(QStringLiteral("ftype")).toVariant().toLongLong();
        const QString to = message.value(QStringLiteral("fid")).toVariant().toString();
        const QString from = message.value(QStringLiteral("uid")).toVariant().toString();
        // In a one-to-one chat (ftype 0, also when absent) "fid" is the other person, so either
        // end may see the file. Otherwise "fid" is the group or discussion, and the access part
        // decides.
        if (ftype == 0 ? (member == to || member == from) : access_->mayUse(ftype, to, member))
            return true;
    }
    return false;
}

ServiceReply ImFiles::served(const QString& path, const RecordedRequest& request,
                             const ServiceReply& file) const
{
    return openTo(path, request)
               ? file
               : ServiceHost::textReply("您没有权限", "text/plain; charset=utf-8", 403);
}
