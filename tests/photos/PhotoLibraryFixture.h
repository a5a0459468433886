#pragma once

#include "CrmTest.h"
#include "device/ALAssetsLibrary.h"
#include "device/CameraDevice.h"
#include "device/PhotoLibrary.h"
#include "foundation/AppConfig.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <gtest/gtest.h>
#include <optional>

// A photo library of the test's own in its data folder, filled album by
// album, with the stand-in's scripting back at its defaults.
class PhotoLibraryFixture {
public:
    PhotoLibraryFixture()
    {
        // Held reports and the question handler are static, so values left by one test would reach
        // the next; the destructor clears them again.
        ALAssetsLibrary::setHoldsReports(false);
        ALAssetsLibrary::setQuestionHandler(nullptr);
        root_ = CrmTest::dataFolder() + QStringLiteral("/library");
        QDir().mkpath(root_);
        AppConfig::shared().setOverride(QString::fromLatin1(PhotoLibrary::kFolderSetting), root_);
        // Replaces a camera folder that provideCamera() left in the shared settings, since the
        // destructor does not undo it.
        AppConfig::shared().setOverride(QString::fromLatin1(CameraDevice::kFolderSetting), QString());
    }
    ~PhotoLibraryFixture()
    {
        ALAssetsLibrary::setHoldsReports(false);
        ALAssetsLibrary::setQuestionHandler(nullptr);
    }

    QString root() const { return root_; }

    // A picture of `size` pixels filed into the album (empty id: the saved photos).
    static ALAsset addPhoto(const QString& albumId, const QString& name, QSize size = {120, 90},
                            QColor colour = QColor(0x1c, 0xbf, 0x9b))
    {
        const QString source = sourceFolder() + u'/' + name;
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(colour);
        // With no format given, QImage::save goes by the suffix, so the name must end in one that
        // Qt can write, such as .png.
        EXPECT_TRUE(picture.save(source)) << name.toStdString();
        const std::optional<ALAsset> asset = ALAssetsLibrary::addFile(albumId, source, name);
        EXPECT_TRUE(asset.has_value()) << name.toStdString();
        // A failed import is recorded as a test failure, yet the caller still gets a default asset
        // and runs on.
        return asset.value_or(ALAsset());
    }
    static ALAsset addVideo(const QString& albumId, const QString& name)
    {
        const QString source = sourceFolder() + u'/' + name;
        QFile file(source);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not really a movie");
        file.close();
        const std::optional<ALAsset> asset = ALAssetsLibrary::addFile(albumId, source, name);
        EXPECT_TRUE(asset.has_value()) << name.toStdString();
        return asset.value_or(ALAsset());
    }
    // Photos named <prefix>01.png ... in the album.
    static QList<ALAsset> addPhotos(const QString& albumId, const QString& prefix, int count)
    {
        QList<ALAsset> result;
        // Numbers are padded to two digits: prefix p gives p03.png for 3 and p12.png for 12. A
        // count of 0 gives an empty list.
        for (int i = 1; i <= count; ++i)
            result.append(addPhoto(albumId, QStringLiteral("%1%2.png").arg(prefix).arg(i, 2, 10, QLatin1Char('0'))));
        return result;
    }
    static void setStatus(int status)
    {
        AppConfig::shared().setOverride(QString::fromLatin1(ALAssetsLibrary::kStatusSetting), QString::number(status));
    }
    // A camera whose shots are one picture.
    QString provideCamera()
    {
        const QString folder = CrmTest::dataFolder() + QStringLiteral("/camera");
        QDir().mkpath(folder);
        QImage shot(300, 200, QImage::Format_RGB32);
        shot.fill(Qt::darkCyan);
        EXPECT_TRUE(shot.save(folder + QStringLiteral("/shot.png")));
        AppConfig::shared().setOverride(QString::fromLatin1(CameraDevice::kFolderSetting), folder);
        return folder;
    }

private:
    static QString sourceFolder()
    {
        const QString folder = CrmTest::dataFolder() + QStringLiteral("/sources");
        QDir().mkpath(folder);
        return folder;
    }
    QString root_;
};
