// Every registered record kind read from any JSON document: mapping ends,
// the JSON cache's round trip (record, JSON text, record) keeps the
// record's key/values, and a record read straight from the text is the one
// the parsed document gives.
#include "FuzzInput.h"
#include "records/ZQRecordMapper.h"
#include "records/ZQRecordRegistry.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdlib>

// The timeline's record kinds measure text with the client's fonts when
// they are registered, so the harness runs inside an application, as the
// client does.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QStringList kinds = ZQRecordRegistry::kinds();
    const QByteArray text = FuzzInput::bytes(data, size);
    QJsonParseError error{};
    const QJsonDocument parsed = QJsonDocument::fromJson(text, &error);
    const bool isObject = error.error == QJsonParseError::NoError && parsed.isObject();
    const QVariant document = parsed.toVariant();
    for (const QString& kind : kinds) {
        const RecordPtr read = ZQRecordMapper::recordFromJson(kind, text);
        const RecordPtr fromDocument = isObject ? ZQRecordMapper::recordFromJson(kind, parsed.object()) : RecordPtr();
        if (!ZQRecordMapper::sameKeyValues(read, fromDocument))
            std::abort();
        const RecordPtr record = ZQRecordMapper::recordFromKeyValues(kind, document);
        ZQRecordMapper::recordsFromList(kind, document);
        if (!record)
            continue;
        const QByteArray json = ZQRecordMapper::toJson(*record);
        const RecordPtr again = ZQRecordMapper::recordFromJson(kind, json);
        if (!again || !ZQRecordMapper::sameKeyValues(record, again))
            std::abort();
    }
    return 0;
}
