#pragma once

#include <QByteArray>

// zlib and gzip coding of the services: compressing payloads the way the
// servers do (the CRM "data" member, the version reply), and reading back
// compressed bodies a client sent.
namespace ServiceCompression {

enum class Compression { Gzip, Zlib, None };

// Compresses `data` in the given container (None returns it unchanged).
QByteArray compress(const QByteArray& data, Compression compression);
QByteArray gzip(const QByteArray& data);
QByteArray zlib(const QByteArray& data);

// Inflates a gzip or zlib stream (the header is recognised by itself).
// An empty input gives an empty result; a damaged or truncated stream gives
// a null QByteArray.
QByteArray inflate(const QByteArray& data);

} // namespace ServiceCompression
