#pragma once

#include <QString>
#include <QVariantMap>

// The error object handed to failure callbacks: the server's or the
// transport's domain, a code and user info. "No error object" is an empty
// std::optional<Error> at the call site.
struct Error {
    QString domain;
    qint64 code = 0;
    QVariantMap userInfo;

    static constexpr const char* kDescriptionKey = "NSLocalizedDescription";

    Error() = default;
    Error(QString domain, qint64 code, QVariantMap userInfo = {})
        : domain(std::move(domain)), code(code), userInfo(std::move(userInfo)) {}
    // An error whose human-readable description is `description`.
    static Error withDescription(const QString& domain, qint64 code, const QString& description);

    // The description of the user info, or "<domain> error <code>" when none was given.
    QString localizedDescription() const;

    bool operator==(const Error& other) const = default;
};
