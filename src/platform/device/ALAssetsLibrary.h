#pragma once

#include "foundation/Error.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class ALAssetsLibrary;

// Which items of an album count and show.
enum class ALAssetsFilter { AllAssets, AllPhotos, AllVideos };

// The screen-sized and the addressed form of an item.
class ALAssetRepresentation final {
public:
    QUrl url() const;
    // The picture fitted into 640 x 1136 pixels (never enlarged); a video or
    // an unreadable file gives a null image.
    QImage fullScreenImage() const;
    // The item's byte size as the library stores it; 0 when it cannot be read.
    qint64 size() const;

private:
    friend class ALAsset;
    QString path_;
    QUrl url_;
    bool video_ = false;
};

// One photo or video of the library: a file of the library's folder. Its
// address ("assets-library://asset/asset.<EXT>?id=<ID>&ext=<EXT>") is the
// same in every album that holds it. A value; main thread.
class ALAsset final {
public:
    static constexpr const char* kPropertyType = "ALAssetPropertyType";
    static constexpr const char* kPropertyAssetURL = "ALAssetPropertyAssetURL";
    static constexpr const char* kTypePhoto = "ALAssetTypePhoto";
    static constexpr const char* kTypeVideo = "ALAssetTypeVideo";

    // The type text or the address (QUrl); an unknown name gives nothing.
    QVariant valueForProperty(const QString& property) const;
    bool isPhoto() const;
    QUrl assetURL() const;
    // A square picture of 150 pixels (decoded at a reduced size); a dark
    // square for a video; null when the file cannot be read.
    QImage thumbnail() const;
    ALAssetRepresentation defaultRepresentation() const;
    QString path() const;

    bool operator==(const ALAsset& other) const { return assetURL() == other.assetURL(); }

private:
    friend class PhotoLibraryStore;
    QString path_;
    QString identifier_;
    QString extension_;
    bool video_ = false;
};

class ALAssetsGroup;
using ALAssetsGroupRef = std::shared_ptr<ALAssetsGroup>;

// One album: its items are kept in the library's root ("the saved photos",
// the files directly inside it) or listed under the album's persistent id.
// Names are display texts only. Each enumeration hands out new album objects,
// each with its own filter. Main thread.
class ALAssetsGroup final {
public:
    enum Type {
        TypeLibrary = 1,
        TypeAlbum = 2,
        TypeSavedPhotos = 16,
        TypePhotoStream = 32,
        TypeAll = 0x7fffffff,
    };
    static constexpr const char* kPropertyName = "ALAssetsGroupPropertyName";
    static constexpr const char* kPropertyType = "ALAssetsGroupPropertyType";
    static constexpr const char* kPropertyURL = "ALAssetsGroupPropertyURL";
    static constexpr const char* kPropertyPersistentID = "ALAssetsGroupPropertyPersistentID";

    enum EnumerationOption { EnumerationNone = 0, EnumerationReverse = 2 };
    // Called for each item, then once more without one; setting *stop ends the walk.
    using AssetBlock = std::function<void(const std::optional<ALAsset>& asset, int index, bool* stop)>;

    // The name (an invalid QVariant when the album has none; "" is a name),
    // the type (int), the address (QUrl) or the persistent id (QString).
    QVariant valueForProperty(const QString& property) const;
    std::optional<QString> name() const;
    QString persistentID() const;
    int type() const;
    QUrl url() const;

    void setAssetsFilter(std::optional<ALAssetsFilter> filter);
    std::optional<ALAssetsFilter> assetsFilter() const;
    // Items that pass the filter.
    int numberOfAssets() const;
    // Synchronous walks under the filter; each ends with a call without an item.
    void enumerateAssetsUsingBlock(const AssetBlock& block) const;
    void enumerateAssetsWithOptions(int options, const AssetBlock& block) const;
    void enumerateAssetsAtIndexes(const QList<int>& indexes, int options, const AssetBlock& block) const;
    // Files an item of the library into this album; only user albums take items.
    bool addAsset(const ALAsset& asset);
    bool isEditable() const;

private:
    friend class ALAssetsLibrary;
    QList<ALAsset> filteredAssets() const;

    QString id_;
    std::optional<QString> name_;
    int type_ = TypeAlbum;
    std::optional<ALAssetsFilter> filter_;
};

// The device's photo library over the folder PhotoLibrary::folder(). Every
// answer arrives asynchronously on the main thread, never before the call
// returns, and none reaches a library object that was destroyed.
//
// Access: the setting CRM_PHOTO_LIBRARY_STATUS (0 not determined, 1
// restricted, 2 denied, 3 authorised; 3 when unset). While it is 0 the first
// enumeration asks the user (the question handler, a scripted completion in
// tests); the answer makes it 3 or 2 and lets the waiting enumerations report
// or fail.
class ALAssetsLibrary final : public QObject {
    Q_OBJECT
public:
    enum AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };
    static constexpr const char* kStatusSetting = "CRM_PHOTO_LIBRARY_STATUS";
    static constexpr const char* kErrorDomain = "ALAssetsLibraryErrorDomain";
    static constexpr int kErrorWriteFailed = -3301;
    static constexpr int kErrorAccessGloballyDenied = -3311;
    static constexpr int kErrorAccessUserDenied = -3312;
    static constexpr int kErrorInvalidData = -3304;

    // An album with a stop flag, or no album for the closing report.
    using GroupBlock = std::function<void(const ALAssetsGroupRef& group, bool* stop)>;
    using FailureBlock = std::function<void(const Error& error)>;
    // The item, or none when it cannot be reached by its address.
    using AssetResultBlock = std::function<void(const std::optional<ALAsset>& asset)>;
    using WriteCompletion = std::function<void(const QUrl& assetURL, const std::optional<Error>& error)>;
    using GroupResultBlock = std::function<void(const ALAssetsGroupRef& group)>;

    explicit ALAssetsLibrary(QObject* parent = nullptr);
    ~ALAssetsLibrary() override;

    static AuthorizationStatus authorizationStatus();

    // Reports every album whose type is in `types`, then one empty report
    // (also after a stop); or the failure block once when access is refused.
    void enumerateGroupsWithTypes(int types, const GroupBlock& block, const FailureBlock& failure);
    void assetForURL(const QUrl& assetURL, const AssetResultBlock& result, const FailureBlock& failure);
    // Stores the picture (turned upright by `orientation`, 0 up ... 7) as a
    // new saved photo; the completion gets its address or an error.
    void writeImageToSavedPhotosAlbum(const QImage& image, int orientation, const WriteCompletion& completion);
    // A new user album of that name (an album name is never a path).
    void addAssetsGroupAlbumWithName(const QString& name, const GroupResultBlock& result,
                                     const FailureBlock& failure);

    // --- Tests.
    // Answers the access question: the handler gets a completion to call
    // with the user's answer. Null: the desktop's answer (granted, next turn).
    using QuestionHandler = std::function<void(std::function<void(bool granted)> answer)>;
    static void setQuestionHandler(QuestionHandler handler);
    // While held, every report waits until released, so a test decides the
    // order in which enumerations of different types answer.
    static void setHoldsReports(bool holds);
    // Delivers the next held report of an enumeration whose type mask is
    // `types`; false when none waits.
    static bool releaseReport(int types);
    static void releaseAllReports();
    static int heldReportCount();
    // A new album (a generated id, kept in the library's root); returns its id.
    static QString createAlbum(int type, const std::optional<QString>& name);
    // Copies a picture or video file into the library as an item of album
    // `albumId` (the saved photos: the root); returns the new item.
    static std::optional<ALAsset> addFile(const QString& albumId, const QString& sourcePath,
                                          const QString& fileName = {});
    // Files an existing item into another album too.
    static bool addMember(const QString& albumId, const ALAsset& asset);
    // The id of the saved-photos album (made on first use).
    static QString savedPhotosID();
    // An item that assetForURL() cannot reach (a photo-stream item).
    static void setReachableByURL(const QUrl& assetURL, bool reachable);

private:
    void deliver(int types, std::function<void()> report);
    void whenAccessKnown(std::function<void(bool granted)> next);
    static Error accessError(AuthorizationStatus status);
};

// Builds the library's items from its folder and keeps the albums' list.
class PhotoLibraryStore final {
public:
    static QList<ALAsset> savedPhotos();
    static std::optional<ALAsset> assetAt(const QString& relativePath);
    static std::optional<ALAsset> assetWithIdentifier(const QString& identifier);
    static bool isVideoFile(const QString& fileName);
};

// The mapping of the pickers' filter numbers: 0 all, 1 photos, 2 videos,
// anything else no filter.
std::optional<ALAssetsFilter> assetsFilterFromType(unsigned filterType);
