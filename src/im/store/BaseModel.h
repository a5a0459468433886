#pragma once

#include "records/ZQRecord.h"

#include <QStringList>
#include <initializer_list>
#include <utility>

// Property name -> the server key that feeds it, or several alternatives
// joined by "|" in order of preference ("member_id|id").
using ZQAttributeMap = QList<std::pair<QString, QString>>;

// A messenger field: the value as the IM service delivered it (a text stays a
// text, a number a number, a list a list); an invalid QVariant is "nothing".
#define ZQ_IM_FIELD(name, Name)                                               \
    Q_PROPERTY(QVariant name READ name WRITE set##Name)                       \
public:                                                                       \
    QVariant name() const { return name##_; }                                 \
    Q_INVOKABLE void set##Name(const QVariant& value) { name##_ = value; }    \
                                                                              \
private:                                                                      \
    QVariant name##_;

// A messenger field whose setter the record defines (to convert the value).
#define ZQ_IM_FIELD_CONVERTED(name, Name)                                     \
    Q_PROPERTY(QVariant name READ name WRITE set##Name)                       \
public:                                                                       \
    QVariant name() const { return name##_; }                                 \
    Q_INVOKABLE void set##Name(const QVariant& value);                        \
                                                                              \
private:                                                                      \
    QVariant name##_;

// A list of records, turned from dictionaries by the record's own setter.
#define ZQ_IM_LIST(name, Name)                                                \
    Q_PROPERTY(QVariant name READ name##Value WRITE set##Name)                \
public:                                                                       \
    ListPtr name() const { return name##_; }                                  \
    QVariant name##Value() const                                              \
    {                                                                         \
        return name##_ ? QVariant::fromValue(name##_) : QVariant();           \
    }                                                                         \
    Q_INVOKABLE void set##Name(const QVariant& value);                        \
                                                                              \
private:                                                                      \
    ListPtr name##_;

// Base of the messenger's records: fills a record from a dictionary of the IM
// service through the table of `mapAttributes`, calling each listed
// property's setter once with the value as delivered (nothing when none of
// its keys is present; "" for a null member). Nothing is converted here;
// a record converts in its own setters.
class BaseModel : public ZQRecord {
    Q_OBJECT
public:
    BaseModel();
    ~BaseModel() override;

    // A new record of kind T filled from `content`.
    template <class T>
    static std::shared_ptr<T> withContent(const QVariant& content)
    {
        auto record = std::make_shared<T>();
        record->initWithContent(content);
        return record;
    }

    virtual bool isSuccessed() const;
    // Fills the record from `content` (a record may normalise it first).
    virtual void initWithContent(const QVariant& content);
    // The record's key table; none for the base.
    virtual ZQAttributeMap mapAttributes() const;
    // For each listed property with a reader `getX`, its value under each of
    // the property's server keys.
    QVariantMap toJsonObject();
    // "mid" -> "getMid"
    static QString getterMethod(const QString& property);
    // "mid" -> "setMid"
    static QString setterMethod(const QString& property);
    void setModelData(const QVariant& content);

    // The integer value of a delivered object: a number's integer part; for a
    // text, leading blanks skipped, an optional sign and the following digits;
    // 0 for anything else and for nothing.
    static qint64 integerValue(const QVariant& value);
    // The text of a delivered value (a number 10001 gives "10001"); a null
    // QString for nothing.
    static QString textValue(const QVariant& value);
    // textValue, with "" for nothing and for a null member.
    static QString plainText(const QVariant& value);
    // The value itself; "" in place of nothing.
    static QVariant valueOrEmpty(const QVariant& value);
    // Addresses a field holds: a list as it is, a text as one address,
    // nothing as none.
    static QStringList addressList(const QVariant& value);

    // A key table from entries "field" (the server key is the field name) or
    // "field=key" (the key, or alternatives joined by "|").
    static ZQAttributeMap keyTable(std::initializer_list<const char*> entries);

    // Calls the property's setter; false when the record has none.
    bool callSetter(const QString& property, const QVariant& value);
    // The record's fields as a dictionary under their first server keys, so
    // that a record made from it again is equal (archiving of list elements).
    QVariantMap contentForArchive() const;
    // The archived form of a field value: list elements as their dictionaries.
    static QVariant archivedValue(const QVariant& value);

protected:
    // Calls the setter of method index `index` (found by its signature).
    void callSetterAt(int index, const QVariant& value);
    // The dictionary a content value holds; false when it is no dictionary.
    static bool asContent(const QVariant& content, QVariantMap& out);
    // Records built from each element of a list value (null when the value is
    // no list); elements that are already records of that kind are kept.
    template <class T>
    static ListPtr recordsFromContents(const QVariant& value)
    {
        return recordsFromContents(value, T::staticMetaObject,
                                   [](const QVariant& content) -> RecordPtr {
                                       return withContent<T>(content);
                                   });
    }
    static ListPtr recordsFromContents(const QVariant& value, const QMetaObject& kind,
                                       RecordPtr (*make)(const QVariant&));
};
