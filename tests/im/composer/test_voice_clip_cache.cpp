// A finished recording as both voice recorders hand it on: converted to MP3
// and kept in the image cache under the key the recorder chose.
#include "CrmTest.h"

#include "device/WavFile.h"
#include "kits/voice/RecordCoverter.h"
#include "ui/ImageCache.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using VoiceClipCache = CrmTest;

// A file that cannot be opened reads as empty bytes, so a missing cache file shows up as a
// difference from the expected MP3.
QByteArray cachedClipBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(VoiceClipCache, ARecordingIsKeptAsItsMp3UnderTheKey)
{
    // One second of silence in stereo at the recorders' rate.
    const QString recording = QDir(dataFolder()).filePath(QStringLiteral("clip.caf"));
    QFile file(recording);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 11025 frames of 2 channels with 2 bytes each make 44100 zero bytes, one second. The content
    // is WAV although the name ends in .caf.
    file.write(WavFile::encode(QByteArray(11025 * 2 * 2, '\0'), 11025, 2));
    // Closing flushes the data, so the converter finds the whole recording on disk.
    file.close();

    const QString key = QStringLiteral("file:///clip.caf-1.000001");
    const std::optional<QString> path = RecordCoverter::cacheAsMp3(recording, key);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, ImageCache::sharedImageCache().defaultCachePathForKey(key));
    const std::optional<QByteArray> mp3 = RecordCoverter::encodeFileToType(QStringLiteral("mp3"), recording);
    ASSERT_TRUE(mp3.has_value());
    // Without this check two empty results would compare equal in the next line and the test would
    // pass on nothing.
    EXPECT_FALSE(mp3->isEmpty());
    EXPECT_EQ(cachedClipBytes(*path), *mp3);
}

TEST_F(VoiceClipCache, WhatCannotBeConvertedIsNotCached)
{
    const QString key = QStringLiteral("file:///none.caf");
    const QString cached = ImageCache::sharedImageCache().defaultCachePathForKey(key);
    // The empty entry stands for a recording that does not exist, since no file is written for it.
    // The other one is a file that exists but holds no audio.
    for (const QByteArray& content : {QByteArray(), QByteArray("not a recording")}) {
        const QString recording = QDir(dataFolder()).filePath(QStringLiteral("none.caf"));
        QFile::remove(recording);
        if (!content.isEmpty()) {
            // The file object lives only in this block, so its content is flushed and closed
            // before the conversion reads it.
            QFile file(recording);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        EXPECT_FALSE(RecordCoverter::cacheAsMp3(recording, key).has_value()) << content.constData();
        EXPECT_FALSE(QFile::exists(cached)) << content.constData();
    }
}

} // namespace
