/*
 * Turns an account-platform reply or a local error into one value that callers can query. The
 * status alone decides success, while a held error takes part only in the description.
 */
#include "server/TarnApiError.h"

#include "toolkit/data/NSDictionaryGetValue.h"

TarnApiError TarnApiError::initWithResponse(const QVariantMap& response)
{
    TarnApiError result;
    // A reply without "error_code" falls back to 0 and so counts as a success.
    result.statusCode_ = NSDictionaryGetValue::integerValue(response, 0, QStringLiteral("error_code"));
    result.errorDiscribtion_ =
        NSDictionaryGetValue::stringValueDefault(response, QString(), QStringLiteral("error_description"));
    return result;
}

TarnApiError TarnApiError::initWithError(const Error& error)
{
    TarnApiError result;
    result.error_ = error;
    return result;
}

TarnApiError TarnApiError::initWithError(const Error& error, quint64 status)
{
    // Built on the one-argument form, so the error is held as well and still supplies the
    // description; only the status is added.
    TarnApiError result = initWithError(error);
    result.statusCode_ = static_cast<qint64>(status);
    return result;
}

bool TarnApiError::succeed() const
{
    return statusCode_ == 0;
}

bool TarnApiError::loginSucceed() const
{
    return succeed();
}

qint64 TarnApiError::statusCode() const
{
    return statusCode_;
}

void TarnApiError::setStatusCode(qint64 code)
{
    statusCode_ = code;
}

qint64 TarnApiError::errorCode() const
{
    return statusCode_;
}

QString TarnApiError::errorDiscribtion() const
{
    // A held error hides the stored text, so setErrorDiscribtion() shows no effect until
    // setError() is given an empty optional.
    return error_ ? error_->localizedDescription() : errorDiscribtion_;
}

void TarnApiError::setErrorDiscribtion(const QString& text)
{
    errorDiscribtion_ = text;
}

const std::optional<Error>& TarnApiError::error() const
{
    return error_;
}

void TarnApiError::setError(const std::optional<Error>& error)
{
    error_ = error;
}

const std::optional<Error>& TarnApiError::failedError() const
{
    return error_;
}
