#pragma once

#include "records/ZQRecord.h"
#include "server/ZQHttpTool.h"

#include <QMetaObject>
#include <QString>
#include <QVariantMap>

// The request paths in records: a parameter record goes out as its
// key/values, and the reply comes back as a record (or a list of records) of
// the expected kind. Class operations only.
//
// Both of the tool's own callbacks always reach ZQHttpTool, so every reply is
// judged (alerts, logout, the progress overlay) whatever the caller gave. A
// reply that cannot be mapped reaches success as nothing. Offline, transport
// and server failures are passed on unchanged. `context` as in ZQHttpTool.
class ZQRequestTool final {
public:
    // The result: a record (RecordPtr, read with recordCast<T>), a list of
    // records (ListPtr) or nothing (an invalid QVariant).
    using Success = std::function<void(const QVariant& result)>;
    using Failure = ZQHttpTool::Failure;

    ZQRequestTool() = delete;

    // The plain CRM post; an object reply as one record, a list reply as a
    // list of records (non-object elements skipped). No record sends "null".
    static void postTarnRequestWithPath(const QString& path, const RecordPtr& param,
                                        const QMetaObject& resultClass, Success success,
                                        Failure failure, QObject* context = nullptr);
    // The plain CRM post; only an object reply gives a record.
    static void postTarnDataRequestWithPath(const QString& path, const RecordPtr& param,
                                            const QMetaObject& resultClass, Success success,
                                            Failure failure, QObject* context = nullptr);
    // The multipart CRM post; the record's "file" and "data" steer the upload.
    static void postTarnDataAndFileMRequestWithPath(const QString& path, const RecordPtr& param,
                                                    const QMetaObject& resultClass, Success success,
                                                    Failure failure, QObject* context = nullptr);
    // The card-recognition post to the complete address `path`; the record's
    // "file" holds the card photo.
    static void postScanImageRequestWithPath(const QString& path, const RecordPtr& param,
                                             const QMetaObject& resultClass, Success success,
                                             Failure failure, QObject* context = nullptr);
    // The account platform, with a record's key/values or a dictionary sent
    // entry for entry.
    static void postPELKRequestWithPath(const QString& path, const RecordPtr& param,
                                        const QMetaObject& resultClass, Success success,
                                        Failure failure, QObject* context = nullptr);
    static void postPELKRequestWithPath(const QString& path, const QVariantMap& param,
                                        const QMetaObject& resultClass, Success success,
                                        Failure failure, QObject* context = nullptr);
};
