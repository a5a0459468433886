/*
 * Turns a service reply, a bare code or a network error into one result record that callers can
 * test for success. Replies are first rewritten into a map with defaults, which BaseModel then
 * uses to fill the fields named in mapAttributes. The static makers hand their content to
 * withContent, and isSuccessed judges the codes that end up stored.
 */
#include "im/store/ErrorModel.h"

namespace {

const QString kErrorCode = QStringLiteral("error_code");
const QString kError = QStringLiteral("error");
const QString kErrorDescription = QStringLiteral("error_description");
const QString kTipLevel = QStringLiteral("tip_level");

// The member as text, or `fallback` when it is absent or null.
QString memberText(const QVariantMap& content, const QString& key, const QString& fallback)
{
    // Tests for null, not for empty, so an empty text in the reply is not replaced by the
    // fallback.
    const QString text = BaseModel::textValue(content.value(key));
    return text.isNull() ? fallback : text;
}

} // namespace

void ErrorModel::setTip_level_string(const QVariant& value)
{
    tip_level_ = 0;
    tip_level_ = integerValue(value);
}

void ErrorModel::initWithContent(const QVariant& content)
{
    QVariantMap normalised;
    QVariantMap reply;
    if (asContent(content, reply)) {
        normalised.insert(kErrorCode, memberText(reply, kErrorCode, QStringLiteral("0")));
        normalised.insert(kError, memberText(reply, kError, QStringLiteral("error")));
        normalised.insert(kErrorDescription, memberText(reply, kErrorDescription, QStringLiteral("")));
        normalised.insert(kTipLevel, memberText(reply, kTipLevel, QStringLiteral("0")));
        // Copied only when present: a default for errcode would make it valid, and isSuccessed
        // would then stop looking at error_code.
        for (const QString& key : {QStringLiteral("errcode"), QStringLiteral("errstr"), QStringLiteral("data")}) {
            if (reply.contains(key))
                normalised.insert(key, reply.value(key));
        }
    } else {
        // The code "-1" makes isSuccessed report a failure.
        normalised = {{kErrorCode, QStringLiteral("-1")},
                      {kError, QStringLiteral("error")},
                      {kErrorDescription, QStringLiteral("")},
                      {kTipLevel, QStringLiteral("0")}};
    }
    BaseModel::initWithContent(normalised);
}

ZQAttributeMap ErrorModel::mapAttributes() const
{
    // tip_level is normalised to text, so it goes through the converting setter instead of the
    // integer property.
    return {{kErrorCode, kErrorCode},
            {kError, kError},
            {kErrorDescription, kErrorDescription},
            {QStringLiteral("errcode"), QStringLiteral("errcode")},
            {QStringLiteral("data"), QStringLiteral("data")},
            {QStringLiteral("errstr"), QStringLiteral("errstr")},
            {QStringLiteral("tip_level_string"), kTipLevel}};
}

bool ErrorModel::isSuccessed() const
{
    if (!errcode_.isValid() && !error_code_.isValid())
        return true;
    // errcode decides first because error_code is defaulted to "0": a reply with just errcode "5"
    // is a failure even though its error_code reads "0".
    if (errcode_.isValid())
        return textValue(errcode_) == QLatin1String("0");
    return textValue(error_code_) == QLatin1String("0");
}

std::shared_ptr<ErrorModel> ErrorModel::initWithErrorCode(const QString& code, const QString& description,
                                                          qint64 tipLevel)
{
    return withContent<ErrorModel>(QVariantMap{{kErrorCode, code},
                                               {kError, QStringLiteral("error")},
                                               {kErrorDescription, description},
                                               {kTipLevel, tipLevel}});
}

std::shared_ptr<ErrorModel> ErrorModel::initWithError(const Error& error)
{
    // The bound is exclusive: -1001 becomes a tip of level 2, while -998 is read from the user
    // info.
    if (error.code < -998)
        return initWithErrorCode(QString::number(error.code), error.localizedDescription(), 2);
    return withContent<ErrorModel>(error.userInfo);
}

std::shared_ptr<ErrorModel> ErrorModel::copy() const
{
    // A QObject cannot be copied, so the fields are assigned one by one; a new field has to be
    // added here to be carried over.
    auto result = std::make_shared<ErrorModel>();
    result->error_code_ = error_code_;
    result->error_description_ = error_description_;
    result->data_ = data_;
    result->errcode_ = errcode_;
    result->errstr_ = errstr_;
    result->tip_level_ = tip_level_;
    return result;
}
