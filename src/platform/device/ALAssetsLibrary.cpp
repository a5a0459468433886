/*
 * Presents a folder of pictures and videos as a photo library with albums. Files directly in the
 * root are the saved photos; the other albums are entries in a JSON manifest there, listing their
 * members as paths relative to the root. assetAt builds an item from such a path and derives its
 * identifier from the path alone. The asynchronous requests pass through whenAccessKnown, which
 * answers from a setting or queues them behind one question; group enumeration then sends its
 * reports through deliver, which can hold them back. The manifest is read again at each use and
 * rewritten whole at each change.
 */
#include "device/ALAssetsLibrary.h"

#include "device/PhotoLibrary.h"
#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "foundation/Dispatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>
#include <QTransform>
#include <QUrlQuery>
#include <QUuid>
#include <algorithm>

namespace {

// The same name space as the flat library's items, so that a file directly
// in the root keeps the identifier it always had.
const QUuid kLibraryItemNamespace(QStringLiteral("{6b0f3c52-8d3e-4a57-9a43-5f0e0c1d2b7e}"));
// This name and the albums' folder start with a dot, which isPlainFileName refuses, so addFile
// cannot put an item in the place of either.
const QString kManifestName = QStringLiteral(".albums.json");
const QString kAlbumsFolder = QStringLiteral(".albums");
const QString kSavedPhotosName = QStringLiteral("相机胶卷");
// Kept in lower case, because isVideoFile lowers a suffix before looking it up here.
const QStringList kVideoExtensions{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v")};
constexpr int kThumbnailSide = 150;
// The box a full-screen picture has to fit into. Larger pictures are shrunk to it, smaller ones
// keep their size.
constexpr int kFullScreenWidth = 640;
constexpr int kFullScreenHeight = 1136;

// --- The albums' list, kept in the library's root.

QString libraryRoot()
{
    return PhotoLibrary::folder();
}

// A missing, unreadable or damaged manifest reads as an empty object, which callers take as no
// albums, no stored id and nothing unreachable.
QJsonObject readManifest()
{
    QFile file(libraryRoot() + u'/' + kManifestName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

bool writeManifest(const QJsonObject& manifest)
{
    if (!QDir().mkpath(libraryRoot()))
        return false;
    // QSaveFile writes to a temporary file and puts it in place on commit, so a write that breaks
    // off leaves the previous manifest intact. An error during the write makes commit return
    // false.
    QSaveFile file(libraryRoot() + u'/' + kManifestName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(manifest).toJson(QJsonDocument::Compact));
    return file.commit();
}

QString newAlbumIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// The id is made at the first request and stored, so that later calls return the same one. A call
// that merely asks for the id can therefore write the manifest.
QString ensureSavedPhotosID()
{
    QJsonObject manifest = readManifest();
    QString id = manifest.value(QStringLiteral("savedPhotosID")).toString();
    if (id.isEmpty()) {
        id = newAlbumIdentifier();
        manifest.insert(QStringLiteral("savedPhotosID"), id);
        writeManifest(manifest);
    }
    return id;
}

struct AlbumEntry {
    QString id;
    // No value means an album without a name, which differs from an empty name; in the manifest
    // the key is then left out.
    std::optional<QString> name;
    // A bit from the group types; enumerateGroupsWithTypes tests it against the mask it is given.
    int type = ALAssetsGroup::TypeAlbum;
    QStringList members;   // paths relative to the root
};

QList<AlbumEntry> albumEntries()
{
    QList<AlbumEntry> result;
    const QJsonArray albums = readManifest().value(QStringLiteral("albums")).toArray();
    for (const QJsonValue& value : albums) {
        const QJsonObject object = value.toObject();
        AlbumEntry entry;
        entry.id = object.value(QStringLiteral("id")).toString();
        if (object.contains(QStringLiteral("name")))
            entry.name = object.value(QStringLiteral("name")).toString();
        entry.type = object.value(QStringLiteral("type")).toInt(ALAssetsGroup::TypeAlbum);
        for (const QJsonValue& member : object.value(QStringLiteral("members")).toArray())
            entry.members.append(member.toString());
        // An entry without an id could not be addressed, so it is left out, and it disappears from
        // the manifest when the list is next saved.
        if (!entry.id.isEmpty())
            result.append(entry);
    }
    return result;
}

void saveAlbumEntries(const QList<AlbumEntry>& entries)
{
    // Starts from the current manifest, so the saved photos' id and the unreachable list, stored
    // beside the albums, survive the change.
    QJsonObject manifest = readManifest();
    QJsonArray albums;
    for (const AlbumEntry& entry : entries) {
        QJsonObject object;
        object.insert(QStringLiteral("id"), entry.id);
        if (entry.name)
            object.insert(QStringLiteral("name"), *entry.name);
        object.insert(QStringLiteral("type"), entry.type);
        object.insert(QStringLiteral("members"), QJsonArray::fromStringList(entry.members));
        albums.append(object);
    }
    manifest.insert(QStringLiteral("albums"), albums);
    writeManifest(manifest);
}

QStringList unreachableIdentifiers()
{
    QStringList result;
    for (const QJsonValue& value : readManifest().value(QStringLiteral("unreachable")).toArray())
        result.append(value.toString());
    return result;
}

// A URL of another scheme gives an empty identifier, which assetWithIdentifier answers with
// nothing and setReachableByURL does not store.
QString identifierOfURL(const QUrl& url)
{
    if (url.scheme() != QLatin1String("assets-library"))
        return {};
    return QUrlQuery(url).queryItemValue(QStringLiteral("id"));
}

// A file name that stays one plain name inside the album's folder.
bool isPlainFileName(const QString& name)
{
    // Refusing a leading dot rules out the current and parent folder names as well as hidden
    // files; refusing both slashes keeps the name from reaching into another folder.
    return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/') && !name.contains(u'\\');
}

// Turns the pixels so that the picture stands upright without an orientation mark. Values 0 to 3
// are plain turns and 4 to 7 the same turns followed by mirroring: 6 turns a quarter to the left
// and then mirrors, 4 just mirrors. A quarter turn swaps the sides, so 40 by 30 becomes 30 by 40.
QImage uprighted(const QImage& image, int orientation)
{
    QTransform turn;
    switch (orientation) {
    case 1: case 5: turn.rotate(180); break;          // down
    case 2: case 6: turn.rotate(-90); break;          // left
    case 3: case 7: turn.rotate(90); break;           // right
    default: break;
    }
    QImage result = orientation == 0 || orientation == 4 ? image : image.transformed(turn);
    // Mirroring has to follow the turn; for the quarter turns the other order gives a picture that
    // is upside down by comparison.
    if (orientation >= 4)
        result = result.mirrored(true, false);
    return result;
}

// --- Reports waiting to be delivered, in the order they were made.

struct HeldReport {
    // Weak, so holding a report does not keep its library alive; a report whose library has gone
    // is dropped on release.
    QPointer<ALAssetsLibrary> library;
    // The mask of the enumeration the report belongs to. releaseReport compares it for equality,
    // not bit by bit.
    int types = 0;
    std::function<void()> report;
};

// The variables from here on belong to the process and not to one library, so holding reports or
// asking the question affects every ALAssetsLibrary at once.
bool gHolds = false;
QList<HeldReport> gHeld;
ALAssetsLibrary::QuestionHandler gQuestionHandler;
// Enumerations waiting for the answer to the access question.
QList<std::function<void(bool)>> gWaitingForAnswer;
// True while a question is out. Further requests then join the waiting list and do not ask again.
bool gQuestionAsked = false;

} // namespace

// A number other than 0, 1 or 2 gives no filter, which a group treats like AllAssets.
std::optional<ALAssetsFilter> assetsFilterFromType(unsigned filterType)
{
    switch (filterType) {
    case 0: return ALAssetsFilter::AllAssets;
    case 1: return ALAssetsFilter::AllPhotos;
    case 2: return ALAssetsFilter::AllVideos;
    default: return std::nullopt;
    }
}

// --- Items.

QUrl ALAssetRepresentation::url() const
{
    return url_;
}

qint64 ALAssetRepresentation::size() const
{
    // The file is looked at on each call, so an item whose file has been deleted since reports 0.
    const QFileInfo info(path_);
    return info.isFile() ? info.size() : 0;
}

QImage ALAssetRepresentation::fullScreenImage() const
{
    if (video_)
        return {};
    QImageReader reader(path_);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    // The smaller size is set before reading, so the reader delivers the reduced picture directly.
    // A 3000 by 2000 photo fits the box at 640 by 426.
    if (size.isValid() && (size.width() > kFullScreenWidth || size.height() > kFullScreenHeight)) {
        size.scale(kFullScreenWidth, kFullScreenHeight, Qt::KeepAspectRatio);
        reader.setScaledSize(size);
    }
    return reader.read();
}

QVariant ALAsset::valueForProperty(const QString& property) const
{
    if (property == QLatin1String(kPropertyType))
        return QString::fromLatin1(video_ ? kTypeVideo : kTypePhoto);
    if (property == QLatin1String(kPropertyAssetURL))
        return assetURL();
    return {};
}

bool ALAsset::isPhoto() const
{
    return !video_;
}

QUrl ALAsset::assetURL() const
{
    // An item that was default-made has no identifier and so gets an empty URL.
    return identifier_.isEmpty() ? QUrl() : PhotoLibrary::referenceURLFor(identifier_, extension_);
}

QImage ALAsset::thumbnail() const
{
    // Videos are not decoded; they get a plain dark square of the same size as a photo's
    // thumbnail.
    if (video_) {
        QImage dark(kThumbnailSide, kThumbnailSide, QImage::Format_RGB32);
        dark.fill(QColor(0x33, 0x33, 0x33));
        return dark;
    }
    QImageReader reader(path_);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid()) {
        // Decode at the smallest size that still covers the square.
        reader.setScaledSize(full.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatioByExpanding));
    }
    const QImage decoded = reader.read();
    if (decoded.isNull())
        return {};
    // The decoded picture can still be smaller than the square when its size was not known
    // beforehand. It is enlarged here, as a copy reaching past the edges would be filled up with
    // blank pixels.
    const QImage cover = decoded.width() < kThumbnailSide || decoded.height() < kThumbnailSide
        ? decoded.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
        : decoded;
    // Cuts the square from the middle: a 4000 by 3000 photo is decoded at 200 by 150, and 25
    // columns fall away on each side.
    return cover.copy((cover.width() - kThumbnailSide) / 2, (cover.height() - kThumbnailSide) / 2, kThumbnailSide,
                      kThumbnailSide);
}

ALAssetRepresentation ALAsset::defaultRepresentation() const
{
    ALAssetRepresentation representation;
    representation.path_ = path_;
    representation.url_ = assetURL();
    representation.video_ = video_;
    return representation;
}

QString ALAsset::path() const
{
    return path_;
}

// Judges by the last suffix alone, whatever its case, so clip.MOV counts as a video. The content
// is not looked at.
bool PhotoLibraryStore::isVideoFile(const QString& fileName)
{
    return kVideoExtensions.contains(QFileInfo(fileName).suffix().toLower());
}

// Builds the item for a path relative to the root. It gives nothing for a missing file, a folder,
// or a file that is neither picture nor video, and this is how albums pass over members whose file
// has gone.
std::optional<ALAsset> PhotoLibraryStore::assetAt(const QString& relativePath)
{
    const QFileInfo file(libraryRoot() + u'/' + relativePath);
    if (!file.isFile())
        return std::nullopt;
    const bool video = isVideoFile(file.fileName());
    if (!video && !PhotoLibrary::isPictureFile(file.fileName()))
        return std::nullopt;
    ALAsset asset;
    asset.path_ = file.absoluteFilePath();
    // A version 5 UUID is a hash of name space and name, so the same relative path yields the same
    // identifier in every run. Renaming or moving the file changes it, and a copy in an album's
    // folder has an identifier of its own.
    asset.identifier_ = QUuid::createUuidV5(kLibraryItemNamespace, relativePath).toString(QUuid::WithoutBraces).toUpper();
    asset.extension_ = file.suffix().toUpper();
    asset.video_ = video;
    return asset;
}

QList<ALAsset> PhotoLibraryStore::savedPhotos()
{
    QList<ALAsset> result;
    const QString root = libraryRoot();
    // An empty path would make QDir list the current working directory, so this has to come before
    // it.
    if (root.isEmpty())
        return result;
    // Subfolders are not entered, so files stored for albums do not appear among the saved photos.
    // Sorting by name fixes the order that asset indexes refer to.
    const QFileInfoList files = QDir(root).entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& file : files) {
        if (const std::optional<ALAsset> asset = assetAt(file.fileName()))
            result.append(*asset);
    }
    return result;
}

// An identifier cannot be turned back into a path, so the items are built one after another until
// one matches, the saved photos first and then the albums' members.
std::optional<ALAsset> PhotoLibraryStore::assetWithIdentifier(const QString& identifier)
{
    if (identifier.isEmpty())
        return std::nullopt;
    for (const ALAsset& asset : savedPhotos()) {
        if (asset.identifier_ == identifier)
            return asset;
    }
    for (const AlbumEntry& album : albumEntries()) {
        for (const QString& member : album.members) {
            const std::optional<ALAsset> asset = assetAt(member);
            if (asset && asset->identifier_ == identifier)
                return asset;
        }
    }
    return std::nullopt;
}

// --- Albums.

QVariant ALAssetsGroup::valueForProperty(const QString& property) const
{
    // An album without a name gives an invalid variant, as an unknown property does.
    if (property == QLatin1String(kPropertyName))
        return name_ ? QVariant(*name_) : QVariant();
    if (property == QLatin1String(kPropertyType))
        return type_;
    if (property == QLatin1String(kPropertyURL))
        return url();
    if (property == QLatin1String(kPropertyPersistentID))
        return id_;
    return {};
}

std::optional<QString> ALAssetsGroup::name() const
{
    return name_;
}

QString ALAssetsGroup::persistentID() const
{
    return id_;
}

int ALAssetsGroup::type() const
{
    return type_;
}

QUrl ALAssetsGroup::url() const
{
    QUrl url(QStringLiteral("assets-library://group/"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), id_);
    url.setQuery(query);
    return url;
}

void ALAssetsGroup::setAssetsFilter(std::optional<ALAssetsFilter> filter)
{
    filter_ = filter;
}

std::optional<ALAssetsFilter> ALAssetsGroup::assetsFilter() const
{
    return filter_;
}

// Reads folder or manifest again on each call, so the count and the meaning of an index can change
// between calls when files come or go. A group whose id is not in the manifest comes out empty.
QList<ALAsset> ALAssetsGroup::filteredAssets() const
{
    QList<ALAsset> all;
    if (type_ == TypeSavedPhotos) {
        all = PhotoLibraryStore::savedPhotos();
    } else {
        for (const AlbumEntry& entry : albumEntries()) {
            if (entry.id != id_)
                continue;
            for (const QString& member : entry.members) {
                if (const std::optional<ALAsset> asset = PhotoLibraryStore::assetAt(member))
                    all.append(*asset);
            }
        }
    }
    if (!filter_ || *filter_ == ALAssetsFilter::AllAssets)
        return all;
    QList<ALAsset> result;
    for (const ALAsset& asset : all) {
        // Both filters share this comparison: for AllPhotos the right side is true and photos
        // stay, for AllVideos it is false and the items that are not photos stay.
        if (asset.isPhoto() == (*filter_ == ALAssetsFilter::AllPhotos))
            result.append(asset);
    }
    return result;
}

int ALAssetsGroup::numberOfAssets() const
{
    return int(filteredAssets().size());
}

void ALAssetsGroup::enumerateAssetsUsingBlock(const AssetBlock& block) const
{
    enumerateAssetsWithOptions(EnumerationNone, block);
}

void ALAssetsGroup::enumerateAssetsWithOptions(int options, const AssetBlock& block) const
{
    // The list is read once for the count and again in enumerateAssetsAtIndexes, which skips an
    // index that no longer exists.
    const int count = numberOfAssets();
    QList<int> indexes;
    for (int i = 0; i < count; ++i)
        indexes.append(i);
    enumerateAssetsAtIndexes(indexes, options, block);
}

// Indexes are positions in the filtered list. Reversing changes the order of the visits but not
// the numbers handed out: 0, 1, 2 arrive as 2, 1, 0, each with its own item.
void ALAssetsGroup::enumerateAssetsAtIndexes(const QList<int>& indexes, int options, const AssetBlock& block) const
{
    if (!block)
        return;
    const QList<ALAsset> assets = filteredAssets();
    QList<int> order = indexes;
    if (options & EnumerationReverse)
        std::reverse(order.begin(), order.end());
    bool stop = false;
    for (int index : order) {
        if (index < 0 || index >= assets.size())
            continue;
        block(assets.at(index), index, &stop);
        if (stop)
            break;
    }
    // The closing call with no asset and index -1 tells the block that the enumeration is over. It
    // comes after a stop and for an empty group too.
    block(std::nullopt, -1, &stop);
}

bool ALAssetsGroup::isEditable() const
{
    return type_ == TypeAlbum;
}

bool ALAssetsGroup::addAsset(const ALAsset& asset)
{
    // Saved photos and groups of other types than TypeAlbum take no additions, and neither does an
    // item without a path.
    if (!isEditable() || asset.path().isEmpty())
        return false;
    return ALAssetsLibrary::addMember(id_, asset);
}

// --- The library.

ALAssetsLibrary::ALAssetsLibrary(QObject* parent) : QObject(parent) {}

ALAssetsLibrary::~ALAssetsLibrary() = default;

ALAssetsLibrary::AuthorizationStatus ALAssetsLibrary::authorizationStatus()
{
    const QString value = AppConfig::shared().value(QString::fromLatin1(kStatusSetting)).trimmed();
    bool ok = false;
    const int status = value.toInt(&ok);
    // A setting that is missing, not a number or outside the known values counts as Authorized.
    // The check relies on NotDetermined being the lowest status and Authorized the highest.
    if (!ok || status < NotDetermined || status > Authorized)
        return Authorized;
    return AuthorizationStatus(status);
}

Error ALAssetsLibrary::accessError(AuthorizationStatus status)
{
    return Error::withDescription(QString::fromLatin1(kErrorDomain),
                                  status == Restricted ? kErrorAccessGloballyDenied : kErrorAccessUserDenied,
                                  QStringLiteral("用户拒绝访问照片"));
}

// Reports normally go to the dispatcher with this library as context. While reports are held they
// queue up in order, and the mask is stored just so that releaseReport can find them.
void ALAssetsLibrary::deliver(int types, std::function<void()> report)
{
    if (gHolds) {
        gHeld.append({QPointer<ALAssetsLibrary>(this), types, std::move(report)});
        return;
    }
    Dispatch::async(this, std::move(report));
}

// Runs the request once access is settled. With a known status that happens through the
// dispatcher; otherwise the request waits for an answer shared by all libraries.
void ALAssetsLibrary::whenAccessKnown(std::function<void(bool granted)> next)
{
    const AuthorizationStatus status = authorizationStatus();
    if (status != NotDetermined) {
        const bool granted = status == Authorized;
        Dispatch::async(this, [next, granted] { next(granted); });
        return;
    }
    // The waiting list can outlast this library, so the entry checks a weak pointer before it goes
    // on.
    QPointer<ALAssetsLibrary> self(this);
    gWaitingForAnswer.append([self, next](bool granted) {
        if (self)
            next(granted);
    });
    if (gQuestionAsked)
        return;
    gQuestionAsked = true;
    auto answer = [](bool granted) {
        // A handler may call the answer more than once; the first call clears the flag, and
        // repeats stop here.
        if (!gQuestionAsked)
            return;   // answered already
        gQuestionAsked = false;
        // Stored before the waiting requests run, because those read authorizationStatus again to
        // build their error, and new requests must find the status known.
        AppConfig::shared().setOverride(QString::fromLatin1(kStatusSetting),
                                        QString::number(granted ? Authorized : Denied));
        // The list is taken out before it is walked, so a request that changes the waiting list
        // while it runs cannot disturb the loop.
        const QList<std::function<void(bool)>> waiting = std::exchange(gWaitingForAnswer, {});
        for (const auto& waiter : waiting)
            waiter(granted);
    };
    // Without a handler the question is answered with yes, through the dispatcher.
    if (gQuestionHandler)
        gQuestionHandler(answer);
    else
        Dispatch::async([answer] { answer(true); });
}

// Reports each matching album on its own and then closes with a null group. With the saved photos
// and two matching albums that makes four reports. The albums are collected before the first
// report, so one created later is not included, while the assets of a group are read when it is
// asked for them.
void ALAssetsLibrary::enumerateGroupsWithTypes(int types, const GroupBlock& block, const FailureBlock& failure)
{
    QPointer<ALAssetsLibrary> self(this);
    whenAccessKnown([self, types, block, failure](bool granted) {
        if (!self)
            return;
        if (!granted) {
            const Error error = accessError(authorizationStatus());
            // The refusal also goes through deliver, so it can be held and released like the
            // albums.
            self->deliver(types, [failure, error] {
                if (failure)
                    failure(error);
            });
            return;
        }
        QList<ALAssetsGroupRef> groups;
        // The saved photos have no entry among the albums made by name, so their group is put
        // together here, and it comes first.
        if (types & ALAssetsGroup::TypeSavedPhotos) {
            auto group = std::make_shared<ALAssetsGroup>();
            group->id_ = ensureSavedPhotosID();
            group->name_ = kSavedPhotosName;
            group->type_ = ALAssetsGroup::TypeSavedPhotos;
            groups.append(group);
        }
        for (const AlbumEntry& entry : albumEntries()) {
            if (!(entry.type & types))
                continue;
            auto group = std::make_shared<ALAssetsGroup>();
            group->id_ = entry.id;
            group->name_ = entry.name;
            group->type_ = entry.type;
            groups.append(group);
        }
        // One stop flag for the whole enumeration: once set, the remaining
        // albums are skipped and only the closing report comes.
        auto stopped = std::make_shared<bool>(false);
        for (const ALAssetsGroupRef& group : groups) {
            self->deliver(types, [block, group, stopped] {
                if (*stopped || !block)
                    return;
                block(group, stopped.get());
            });
        }
        // Sent whether or not the block asked to stop, so the receiver can rely on it as the end.
        // Nothing follows it, so its stop flag is a throwaway.
        self->deliver(types, [block] {
            bool stop = false;
            if (block)
                block(nullptr, &stop);
        });
    });
}

// Failure is reported for refused access alone; a URL that matches no item is a result without an
// asset. Both are called directly once access is known, so holding reports does not delay them.
void ALAssetsLibrary::assetForURL(const QUrl& assetURL, const AssetResultBlock& result, const FailureBlock& failure)
{
    QPointer<ALAssetsLibrary> self(this);
    whenAccessKnown([self, assetURL, result, failure](bool granted) {
        if (!self)
            return;
        if (!granted) {
            const Error error = accessError(authorizationStatus());
            if (failure)
                failure(error);
            return;
        }
        const QString identifier = identifierOfURL(assetURL);
        std::optional<ALAsset> asset;
        // An item marked unreachable gives the same answer as one that does not exist.
        if (!unreachableIdentifiers().contains(identifier))
            asset = PhotoLibraryStore::assetWithIdentifier(identifier);
        if (result)
            result(asset);
    });
}

void ALAssetsLibrary::writeImageToSavedPhotosAlbum(const QImage& image, int orientation,
                                                   const WriteCompletion& completion)
{
    QPointer<ALAssetsLibrary> self(this);
    whenAccessKnown([self, image, orientation, completion](bool granted) {
        if (!self)
            return;
        // Gathers the ways out in one place, so that the completion may be left empty.
        auto finish = [completion](const QUrl& url, const std::optional<Error>& error) {
            if (completion)
                completion(url, error);
        };
        if (!granted) {
            finish({}, accessError(authorizationStatus()));
            return;
        }
        if (image.isNull()) {
            finish({}, Error::withDescription(QString::fromLatin1(kErrorDomain), kErrorInvalidData,
                                              QStringLiteral("照片数据无效")));
            return;
        }
        const QString root = libraryRoot();
        QString fileName;
        // Starts one past the number of saved items and counts up while the name is taken: with
        // three items the first try is IMG_0004.JPG, and if that exists the next is IMG_0005.JPG.
        // Four digits are a minimum, so larger numbers simply get longer.
        for (int n = int(PhotoLibraryStore::savedPhotos().size()) + 1;; ++n) {
            fileName = QStringLiteral("IMG_%1.JPG").arg(n, 4, 10, QLatin1Char('0'));
            if (!QFileInfo::exists(root + u'/' + fileName))
                break;
        }
        // The order matters: an empty root stops the chain before a folder is made or a file is
        // written.
        if (root.isEmpty() || !QDir().mkpath(root)
            || !uprighted(image, orientation).save(root + u'/' + fileName, "JPG", 90)) {
            finish({}, Error::withDescription(QString::fromLatin1(kErrorDomain), kErrorWriteFailed,
                                              QStringLiteral("写入照片失败")));
            return;
        }
        // Looked up again from the written file, so the URL is the one later listings give for the
        // same photo.
        const std::optional<ALAsset> asset = PhotoLibraryStore::assetAt(fileName);
        finish(asset ? asset->assetURL() : QUrl(), std::nullopt);
    });
}

void ALAssetsLibrary::addAssetsGroupAlbumWithName(const QString& name, const GroupResultBlock& result,
                                                  const FailureBlock& failure)
{
    QPointer<ALAssetsLibrary> self(this);
    whenAccessKnown([self, name, result, failure](bool granted) {
        if (!self)
            return;
        if (!granted) {
            if (failure)
                failure(accessError(authorizationStatus()));
            return;
        }
        // Names need not be unique: asking twice for the same name makes two albums with different
        // ids. The group is filled from the values just stored, without reading the manifest
        // again.
        auto group = std::make_shared<ALAssetsGroup>();
        group->id_ = createAlbum(ALAssetsGroup::TypeAlbum, name);
        group->name_ = name;
        group->type_ = ALAssetsGroup::TypeAlbum;
        if (result)
            result(group);
    });
}

// --- Tests and set-up.

void ALAssetsLibrary::setQuestionHandler(QuestionHandler handler)
{
    // Starts afresh: requests still waiting are dropped without an answer, and the next request
    // with an undecided status asks the new handler.
    gQuestionHandler = std::move(handler);
    gQuestionAsked = false;
    gWaitingForAnswer.clear();
}

void ALAssetsLibrary::setHoldsReports(bool holds)
{
    gHolds = holds;
    // Letting go runs the waiting reports at once on the caller's stack, not through the
    // dispatcher.
    if (!holds)
        releaseAllReports();
}

// Releases the oldest held report whose mask equals the given one, so an enumeration with four
// reports takes four calls. The result is true even if the report was dropped because its library
// had gone.
bool ALAssetsLibrary::releaseReport(int types)
{
    for (int i = 0; i < gHeld.size(); ++i) {
        if (gHeld.at(i).types != types)
            continue;
        // Taken out of the list before it runs, because the report may itself change the list.
        const HeldReport held = gHeld.takeAt(i);
        if (held.library)
            held.report();
        return true;
    }
    return false;
}

void ALAssetsLibrary::releaseAllReports()
{
    // The list is checked anew each time round, so reports added by a running report are released
    // as well, oldest first.
    while (!gHeld.isEmpty()) {
        const HeldReport held = gHeld.takeFirst();
        if (held.library)
            held.report();
    }
}

int ALAssetsLibrary::heldReportCount()
{
    return int(gHeld.size());
}

QString ALAssetsLibrary::savedPhotosID()
{
    return ensureSavedPhotosID();
}

QString ALAssetsLibrary::createAlbum(int type, const std::optional<QString>& name)
{
    QList<AlbumEntry> entries = albumEntries();
    AlbumEntry entry;
    entry.id = newAlbumIdentifier();
    entry.name = name;
    entry.type = type;
    entries.append(entry);
    saveAlbumEntries(entries);
    return entry.id;
}

// Copies a file into the saved photos or into an album. An empty id or the saved photos' id means
// the root, where the file's presence is enough; an album must exist and also gets the path added
// to its members.
std::optional<ALAsset> ALAssetsLibrary::addFile(const QString& albumId, const QString& sourcePath,
                                                const QString& fileName)
{
    const QString name = fileName.isEmpty() ? QFileInfo(sourcePath).fileName() : fileName;
    if (!isPlainFileName(name))
        return std::nullopt;
    const bool saved = albumId.isEmpty() || albumId == ensureSavedPhotosID();
    QList<AlbumEntry> entries = albumEntries();
    // The iterator points into entries and is used again after the copy, so that list must not be
    // changed in between.
    auto entry = std::find_if(entries.begin(), entries.end(), [&](const AlbumEntry& e) { return e.id == albumId; });
    if (!saved && entry == entries.end())
        return std::nullopt;
    // Albums' own files live under the album's id, never under its name.
    const QString relative = saved ? name : kAlbumsFolder + u'/' + albumId + u'/' + name;
    const QString target = libraryRoot() + u'/' + relative;
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return std::nullopt;
    // QFile::copy refuses to overwrite, so an earlier file of that name has to go first. The
    // replacement keeps the path and with it the identifier.
    QFile::remove(target);
    if (!QFile::copy(sourcePath, target))
        return std::nullopt;
    if (!saved) {
        entry->members.append(relative);
        saveAlbumEntries(entries);
    }
    return PhotoLibraryStore::assetAt(relative);
}

// Adds an item that already lies in the library, without copying it: the album just lists its
// path. The file may belong to the saved photos or to another album.
bool ALAssetsLibrary::addMember(const QString& albumId, const ALAsset& asset)
{
    const QString root = QDir(libraryRoot()).absolutePath();
    const QString relative = QDir(root).relativeFilePath(asset.path());
    // A file outside the root gets a relative path leading upwards and is refused: with the root
    // at /photos, /photos/a.jpg becomes a.jpg, while /other/a.jpg becomes ../other/a.jpg.
    if (relative.startsWith(QLatin1String("..")) || !PhotoLibraryStore::assetAt(relative))
        return false;
    QList<AlbumEntry> entries = albumEntries();
    for (AlbumEntry& entry : entries) {
        if (entry.id != albumId)
            continue;
        // An item the album already lists is not added twice; the call still succeeds and the
        // manifest is left alone.
        if (!entry.members.contains(relative)) {
            entry.members.append(relative);
            saveAlbumEntries(entries);
        }
        return true;
    }
    return false;
}

// Marks an item so that assetForURL no longer finds it, or takes the mark away. The file is not
// touched, and albums go on listing the item.
void ALAssetsLibrary::setReachableByURL(const QUrl& assetURL, bool reachable)
{
    const QString identifier = identifierOfURL(assetURL);
    QStringList ids = unreachableIdentifiers();
    // Removed first in either case, so marking the same item repeatedly leaves a single entry.
    ids.removeAll(identifier);
    if (!reachable && !identifier.isEmpty())
        ids.append(identifier);
    QJsonObject manifest = readManifest();
    manifest.insert(QStringLiteral("unreachable"), QJsonArray::fromStringList(ids));
    writeManifest(manifest);
}
