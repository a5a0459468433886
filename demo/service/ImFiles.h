#pragma once

#include "ImPartRef.h"
#include "ServiceReply.h"

#include <QByteArray>
#include <QMap>
#include <QString>

class ImAccess;
class ImMessageStore;
class RecordedRequest;
class ServiceHost;

// The chat's files: pictures, voice clips and uploads, each served (a
// picture also at the suffixes ".middle.jpg" and ".big.jpg") to the sessions
// that may see it (with the account platform): its uploader and the people
// of a chat that holds it; and the static maps of position rows.
// Main thread, with the messenger's model.
class ImFiles final {
public:
    ImFiles(const ImAccess& access, const ImMessageStore& messages)
        : access_(access), messages_(messages)
    {
    }

    // Where the files are served: an address whose path starts so is handed
    // out carrying the asker's session.
    static constexpr const char* kFilePrefix = "/imfile/";

    // A picture of w x h pixels served at the returned address with the
    // suffixes ".middle.jpg" and ".big.jpg".
    QString addPicture(ServiceHost& backend, int w, int h);
    // The bytes of the short silent MP3 clip addClip() serves.
    static QByteArray clipBytes();
    // A short MP3 clip served at the returned address.
    QString addClip(ServiceHost& backend);
    // "filesys/uploadFileWithDatabase" of `member`: keeps the file, serves it
    // (".middle.jpg", ".big.jpg" too) and answers {"fid", "url"}.
    ServiceReply upload(ServiceHost& backend, const RecordedRequest& request,
                        const QString& member);
    // The address of the upload `fileId` ("" for none).
    QString uploadAddress(qint64 fileId) const { return uploads_.value(fileId); }
    bool hasUpload(qint64 fileId) const { return uploads_.contains(fileId); }
    // Serves the static maps ("/staticimage", "/v3/staticmap").
    static void installMaps(ServiceHost& backend);

private:
    bool openTo(const QString& path, const RecordedRequest& request) const;
    ServiceReply served(const QString& path, const RecordedRequest& request,
                        const ServiceReply& file) const;

    ImPartRef<const ImAccess> access_;
    ImPartRef<const ImMessageStore> messages_;
    int nextFile_ = 1;
    QMap<qint64, QString> uploads_; // file id -> its address
    qint64 nextUpload_ = 500;
    QMap<QString, QString> uploaders_; // path -> the member who uploaded it
};
