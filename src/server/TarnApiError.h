#pragma once

#include "foundation/Error.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// One account-platform reply judged: its error_code and error_description,
// or an error wrapped by the error initialisers.
class TarnApiError final {
public:
    TarnApiError() = default;

    // statusCode = the integer value of "error_code" (0 when absent, also for
    // a text that holds the integer), errorDiscribtion = "error_description";
    // no error.
    static TarnApiError initWithResponse(const QVariantMap& response);
    static TarnApiError initWithError(const Error& error);
    static TarnApiError initWithError(const Error& error, quint64 status);

    // True when statusCode is 0 (both tests are the same).
    bool succeed() const;
    bool loginSucceed() const;

    qint64 statusCode() const;
    void setStatusCode(qint64 code);
    qint64 errorCode() const;

    // The held error's description when there is one, else the stored text.
    QString errorDiscribtion() const;
    void setErrorDiscribtion(const QString& text);

    const std::optional<Error>& error() const;
    void setError(const std::optional<Error>& error);
    const std::optional<Error>& failedError() const;

private:
    qint64 statusCode_ = 0;
    QString errorDiscribtion_;
    std::optional<Error> error_;
};
