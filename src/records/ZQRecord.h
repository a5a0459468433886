#pragma once

#include <QHash>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>

// Plain records of the client: one Q_PROPERTY per JSON key, visible to
// QMetaObject so that one mapper (ZQRecordMapper) serves every record kind.
//
// Records and lists are shared objects: setting a record or a list on two
// owners gives both the same object, so a change through one is seen by the
// other. Field states:
//   text      QString; a null QString is "no value", "" is a value
//   number    QVariant; invalid is "no value", otherwise a JSON number or bool
//   flag      bool, always present
//   float     float (single precision), always present
//   int64     qint64, always present
//   int32     int, always present
//   data      QByteArray (binary data of uploads); null is "no value"
//   record    std::shared_ptr of the declared kind; null is "no value"
//   list      ListPtr; null is "no value", an empty list is a value
class ZQRecord;
using RecordPtr = std::shared_ptr<ZQRecord>;
using ListPtr = std::shared_ptr<QVariantList>;
// Field name -> element record kind (class name) of a list field.
using ZQElementTable = QHash<QString, QString>;

class ZQRecord : public QObject {
    Q_OBJECT
public:
    ZQRecord();
    ~ZQRecord() override;

    // The record kind: its class name ("ZQPersonModel").
    QString kind() const;

    // The table the mapper consults for list fields. Only the most derived
    // record's table counts, so a derived record with a table of its own
    // repeats the entries of its bases it wants mapped.
    virtual const ZQElementTable& elementTable() const;

    // A new empty shared list.
    static ListPtr newList();
    // A new list holding the same elements as `list` (none for none).
    static ListPtr copyList(const ListPtr& list);
    // Sets every field `to` shares with `from` to from's value (records and
    // lists are then shared, texts copied).
    static void assignFields(const ZQRecord& from, ZQRecord& to);
};

// A shared pointer is two plain pointers and can be moved as bytes, so a
// QVariant keeps a record in place instead of in a block of its own (every
// element of a record list is such a variant). Declared beside the type, so
// that every file that stores or reads one agrees on where it lies.
Q_DECLARE_TYPEINFO(RecordPtr, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(RecordPtr)
Q_DECLARE_METATYPE(ListPtr)

// A record as a list element or property value (always wrapped as RecordPtr,
// never as a pointer to a derived kind, so every reader can unwrap it).
inline QVariant recordVariant(const RecordPtr& record)
{
    return QVariant::fromValue(record);
}

// The record held by a list element; null when the element is no record.
inline RecordPtr variantRecord(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<RecordPtr>() ? value.value<RecordPtr>()
                                                                 : RecordPtr();
}

// The record as kind T (or a kind derived from it); null when it is another kind.
template <class T>
std::shared_ptr<T> recordCast(const RecordPtr& record)
{
    T* typed = qobject_cast<T*>(record.get());
    return typed ? std::shared_ptr<T>(record, typed) : std::shared_ptr<T>();
}

template <class T>
std::shared_ptr<T> recordCast(const QVariant& value)
{
    return recordCast<T>(variantRecord(value));
}

// The records of kind T in a list, in order; other elements are skipped.
template <class T>
QList<std::shared_ptr<T>> recordsOf(const ListPtr& list)
{
    QList<std::shared_ptr<T>> records;
    if (!list)
        return records;
    for (const QVariant& value : *list) {
        if (auto record = recordCast<T>(value))
            records.append(record);
    }
    return records;
}

// Field declarations. `name` is the JSON key, `Name` the same name with its
// first letter in capitals (for the setter).
#define ZQ_TEXT(name, Name)                                                   \
    Q_PROPERTY(QString name READ name WRITE set##Name)                        \
public:                                                                       \
    QString name() const { return name##_; }                                  \
    void set##Name(const QString& value) { name##_ = value; }                 \
                                                                              \
private:                                                                      \
    QString name##_;

// A text whose read accessor `name()` (declared by the record itself) shows
// a placeholder; the mapping and copies use the stored value.
#define ZQ_TEXT_DISPLAYED(name, Name)                                         \
    Q_PROPERTY(QString name READ stored##Name WRITE set##Name)                \
public:                                                                       \
    QString stored##Name() const { return name##_; }                          \
    void set##Name(const QString& value) { name##_ = value; }                 \
                                                                              \
private:                                                                      \
    QString name##_;

// A text whose read accessor `name()` (declared by the record itself)
// computes its value; the mapping reads through it.
#define ZQ_TEXT_COMPUTED(name, Name)                                          \
    Q_PROPERTY(QString name READ name WRITE set##Name)                        \
public:                                                                       \
    QString stored##Name() const { return name##_; }                          \
    void set##Name(const QString& value) { name##_ = value; }                 \
                                                                              \
private:                                                                      \
    QString name##_;

#define ZQ_NUMBER(name, Name)                                                 \
    Q_PROPERTY(QVariant name READ name WRITE set##Name)                       \
public:                                                                       \
    QVariant name() const { return name##_; }                                 \
    void set##Name(const QVariant& value) { name##_ = value; }                \
                                                                              \
private:                                                                      \
    QVariant name##_;

#define ZQ_SCALAR_FIELD(Type, name, Name, initial)                            \
    Q_PROPERTY(Type name READ name WRITE set##Name)                           \
public:                                                                       \
    Type name() const { return name##_; }                                     \
    void set##Name(Type value) { name##_ = value; }                           \
                                                                              \
private:                                                                      \
    Type name##_ = initial;

#define ZQ_FLAG(name, Name) ZQ_SCALAR_FIELD(bool, name, Name, false)
#define ZQ_FLOAT(name, Name) ZQ_SCALAR_FIELD(float, name, Name, 0.0F)
#define ZQ_INT64(name, Name) ZQ_SCALAR_FIELD(qint64, name, Name, 0)
#define ZQ_INT32(name, Name) ZQ_SCALAR_FIELD(int, name, Name, 0)

#define ZQ_DATA(name, Name)                                                   \
    Q_PROPERTY(QByteArray name READ name WRITE set##Name)                     \
public:                                                                       \
    QByteArray name() const { return name##_; }                               \
    void set##Name(const QByteArray& value) { name##_ = value; }              \
                                                                              \
private:                                                                      \
    QByteArray name##_;

#define ZQ_LIST(name, Name)                                                   \
    Q_PROPERTY(ListPtr name READ name WRITE set##Name)                        \
public:                                                                       \
    ListPtr name() const { return name##_; }                                  \
    void set##Name(ListPtr value) { name##_ = std::move(value); }             \
                                                                              \
private:                                                                      \
    ListPtr name##_;

// A nested record of the declared kind `Kind` (the mapper fills it with that kind).
#define ZQ_RECORD(Kind, name, Name)                                           \
    Q_PROPERTY(RecordPtr name READ name##Record WRITE set##Name##Record)       \
    Q_CLASSINFO(#name, #Kind)                                                 \
public:                                                                       \
    std::shared_ptr<Kind> name() const { return name##_; }                    \
    void set##Name(std::shared_ptr<Kind> value) { name##_ = std::move(value); } \
    RecordPtr name##Record() const { return name##_; }                        \
    void set##Name##Record(const RecordPtr& value) { name##_ = recordCast<Kind>(value); } \
                                                                              \
private:                                                                      \
    std::shared_ptr<Kind> name##_;

// A field that is not part of the record's key/values (layout state of a row).
#define ZQ_PLAIN_FIELD(Type, name, Name, initial)                             \
public:                                                                       \
    Type name() const { return name##_; }                                     \
    void set##Name(Type value) { name##_ = std::move(value); }                \
                                                                              \
private:                                                                      \
    Type name##_ = initial;

// Declares the record's own element table (defined in its .cpp).
#define ZQ_ELEMENT_TABLE                                                      \
public:                                                                       \
    const ZQElementTable& elementTable() const override;                      \
                                                                              \
private:

// Defines a record's element table in its .cpp:
//   ZQ_DEFINE_ELEMENT_TABLE(QZListModel, {"inList", "QZInModel"}, {"applyList", "QZApplyModel"})
#define ZQ_DEFINE_ELEMENT_TABLE(Class, ...)                                   \
    const ZQElementTable& Class::elementTable() const                         \
    {                                                                         \
        static const ZQElementTable kTable{__VA_ARGS__};                      \
        return kTable;                                                        \
    }
