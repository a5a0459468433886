#pragma once

#include "records/ZQRecord.h"

#include <QStringList>

// The record kinds by class name, so that callers name a result kind
// ("ZQCustomerResult") and the mapper can make records of it. Every record
// kind of the client is registered on first use; thread-safe.
class ZQRecordRegistry final {
public:
    using Factory = RecordPtr (*)();

    ZQRecordRegistry() = delete;

    static void registerKind(const QMetaObject& meta, Factory factory);
    template <class T>
    static void registerKind()
    {
        registerKind(T::staticMetaObject, []() -> RecordPtr { return std::make_shared<T>(); });
    }

    // A new record of the kind; null for an unknown kind.
    static RecordPtr create(const QString& kind);
    static RecordPtr create(const QMetaObject& meta);
    // The kind's factory, for callers that make many records of one kind;
    // null for an unknown kind.
    static Factory factory(const QString& kind);
    // The kind's meta object; null for an unknown kind.
    static const QMetaObject* metaObject(const QString& kind);
    static bool contains(const QString& kind);
    static QStringList kinds();
};
