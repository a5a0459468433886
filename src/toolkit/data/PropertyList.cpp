/*
 * Converts between variants and XML property lists by recursion: write emits an element for a
 * value and read builds a value from an element. Both stop at the first value they cannot handle,
 * and the failure passes up through the nesting, so xmlData gives empty bytes and fromXmlData an
 * invalid QVariant rather than a partial result. Types can change in a round trip: a float comes
 * back as a double, an int as a 64-bit integer and a QStringList as a QVariantList.
 */
#include "toolkit/data/PropertyList.h"

#include <QDateTime>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "foundation/VariantKinds.h"

namespace {

// False can leave elements opened so far unclosed, so the caller must drop the output. One null or
// unsupported value deep in a list or map is enough for that.
bool write(QXmlStreamWriter& xml, const QVariant& value)
{
    const int type = value.typeId();
    if (!value.isValid() || value.isNull()) // nothing, or a JSON null
        return false;
    switch (type) {
    case QMetaType::QString:
        xml.writeTextElement(QStringLiteral("string"), value.toString());
        return true;
    case QMetaType::Bool:
        xml.writeEmptyElement(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        // 17 significant digits bring back the same double when read; 0.1 is written as
        // 0.10000000000000001.
        xml.writeTextElement(QStringLiteral("real"), QString::number(value.toDouble(), 'g', 17));
        return true;
    case QMetaType::QByteArray:
        xml.writeTextElement(QStringLiteral("data"),
                             QString::fromLatin1(value.toByteArray().toBase64()));
        return true;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        xml.writeTextElement(QStringLiteral("date"),
                             value.toDateTime().toUTC().toString(Qt::ISODate));
        return true;
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        xml.writeStartElement(QStringLiteral("array"));
        // toList also turns a QStringList into a list of variants, so both kinds share this loop.
        const QVariantList list = value.toList();
        for (const QVariant& element : list) {
            if (!write(xml, element))
                return false;
        }
        xml.writeEndElement();
        return true;
    }
    case QMetaType::QVariantMap: {
        xml.writeStartElement(QStringLiteral("dict"));
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            xml.writeTextElement(QStringLiteral("key"), it.key());
            if (!write(xml, it.value()))
                return false;
        }
        xml.writeEndElement();
        return true;
    }
    default:
        break;
    }
    if (isIntegerMetaType(type)) {
        xml.writeTextElement(QStringLiteral("integer"), value.toString());
        return true;
    }
    return false;
}

// Reads the value whose start element the reader stands on.
QVariant read(QXmlStreamReader& xml)
{
    const QStringView name = xml.name();
    if (name == u"dict") {
        QVariantMap map;
        // A successful read call uses up its element including the end tag, so the next step lands
        // on the following key. The loop ends at the dict's end tag or on an error, which hasError
        // tells apart below.
        while (xml.readNextStartElement()) {
            if (xml.name() != u"key")
                return {};
            const QString key = xml.readElementText();
            if (!xml.readNextStartElement())
                return {};
            const QVariant element = read(xml);
            if (!element.isValid())
                return {};
            // A repeated key keeps its last value.
            map.insert(key, element);
        }
        return xml.hasError() ? QVariant() : QVariant(map);
    }
    if (name == u"array") {
        QVariantList list;
        while (xml.readNextStartElement()) {
            const QVariant element = read(xml);
            if (!element.isValid())
                return {};
            list.append(element);
        }
        return xml.hasError() ? QVariant() : QVariant(list);
    }
    if (name == u"true" || name == u"false") {
        const bool flag = name == u"true";
        xml.skipCurrentElement();
        return flag;
    }
    // By default a child element inside a text value is an error here, so nested markup is
    // rejected.
    const QString text = xml.readElementText();
    if (xml.hasError())
        return {};
    if (name == u"string")
        return text;
    bool ok = false;
    if (name == u"integer") {
        // A number outside the signed 64-bit range leaves ok false, and the whole document is then
        // rejected.
        const qlonglong number = text.trimmed().toLongLong(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    if (name == u"real") {
        const double number = text.trimmed().toDouble(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    if (name == u"data") {
        // simplified turns line breaks and tabs into blanks and remove then drops them, so base64
        // wrapped over several indented lines is accepted.
        auto decoded = QByteArray::fromBase64Encoding(text.simplified().remove(u' ').toLatin1());
        return decoded ? QVariant(*decoded) : QVariant();
    }
    if (name == u"date") {
        const QDateTime date = QDateTime::fromString(text.trimmed(), Qt::ISODate);
        return date.isValid() ? QVariant(date.toUTC()) : QVariant();
    }
    return {};
}

} // namespace

namespace PropertyList {

QByteArray xmlData(const QVariant& value)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(-1); // one tab per level
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("plist"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    if (!write(xml, value))
        return {};
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

QVariant fromXmlData(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != u"plist" || !xml.readNextStartElement())
        return {};
    const QVariant value = read(xml);
    // A second value beside the first, or a text that breaks off before the plist's end tag, makes
    // the result invalid even though the first value was read.
    if (!value.isValid() || xml.readNextStartElement() || xml.hasError())
        return {};
    return value;
}

} // namespace PropertyList
