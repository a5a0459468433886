#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>
#include <optional>

// One part of a multipart/form-data body.
struct MultipartPart {
    QString name;
    QString fileName;         // empty for a plain field
    bool hasFileName = false; // a part may carry filename="" on purpose
    QByteArray contentType;   // empty when the part names none
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray bytes;

    QString text() const { return QString::fromUtf8(bytes); }
};

// One HTTP request as the service host received it.
struct RecordedRequest {
    QByteArray method; // "POST", "GET", ...
    QString path;      // percent-decoded path, without the query
    QByteArray target; // the request target exactly as sent
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers; // in the order received
    QByteArray body;                              // after any chunked transfer coding was undone
    int connection = 0;                           // the connection it came on (counted from 1)
    // When it arrived; a request replayed later keeps the time it first
    // arrived at. Invalid for a request made up in a test.
    QDateTime receivedAt;

    // The time a model stamps what the request writes with: when it arrived,
    // or now for a request that carries no time.
    QDateTime time() const
    {
        return receivedAt.isValid() ? receivedAt : QDateTime::currentDateTime();
    }

    // A query value, fully decoded; empty when absent.
    QString queryValue(const QString& key) const;
    bool hasQueryItem(const QString& key) const;
    // A header value by case-insensitive name; empty when absent.
    QByteArray header(const QByteArray& name) const;
    // The media type of Content-Type, lower case, without parameters.
    QByteArray mediaType() const;

    // The body inflated from gzip or zlib; null when it is not such a stream.
    QByteArray gunzippedBody() const;
    // The body parsed as JSON (a null document when it is not JSON).
    QJsonDocument json() const;

    // Fields of an application/x-www-form-urlencoded body, in order, decoded.
    QList<QPair<QString, QString>> formFields() const;
    std::optional<QString> formField(const QString& name) const;

    // Parts of a multipart/form-data body, in order.
    QList<MultipartPart> multipartParts() const;
    std::optional<MultipartPart> part(const QString& name) const;

    // A form value from whichever form the body is: a url-encoded field, or a
    // multipart part's text.
    std::optional<QString> field(const QString& name) const;

    // Parsers, also usable on bytes that did not come over HTTP.
    static QList<QPair<QString, QString>> parseForm(const QByteArray& body);
    static QList<MultipartPart> parseMultipart(const QByteArray& body, const QByteArray& boundary);
    // A parameter of a header value such as `form-data; name="a"` or
    // `multipart/form-data; boundary=x`; nothing when absent.
    static std::optional<QByteArray> headerParameter(const QByteArray& value,
                                                     const QByteArray& key);
    // The requests of a log made to `path`, in order.
    static QList<RecordedRequest> to(const QList<RecordedRequest>& log, const QString& path);
};
