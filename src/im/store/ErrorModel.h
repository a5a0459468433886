#pragma once

#include "foundation/Error.h"
#include "im/store/BaseModel.h"

// The result record of every IM request. `tip_level` says how a failure is
// shown: 3 silently, -1 an alert with a fixed text, 1 an alert with
// `error_description`, 2 a tip with it, any other value nothing.
class ErrorModel final : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(error_code, Error_code)
    ZQ_IM_FIELD(error, Error)
    ZQ_IM_FIELD(error_description, Error_description)
    ZQ_IM_FIELD(errcode, Errcode)
    ZQ_IM_FIELD(data, Data)
    ZQ_IM_FIELD(errstr, Errstr)
    Q_PROPERTY(qint64 tip_level READ tip_level WRITE setTip_level)
public:
    qint64 tip_level() const { return tip_level_; }
    void setTip_level(qint64 value) { tip_level_ = value; }
    // Input of the delivered "tip_level": its integer value, 0 when it has none.
    Q_INVOKABLE void setTip_level_string(const QVariant& value);

    // Normalises the reply (codes and texts as text, defaults for missing
    // members) before filling; without content the result is code "-1".
    void initWithContent(const QVariant& content) override;
    ZQAttributeMap mapAttributes() const override;
    // Success when no code is set; otherwise `errcode` "0" when it is set,
    // else `error_code` "0".
    bool isSuccessed() const override;

    static std::shared_ptr<ErrorModel> initWithErrorCode(const QString& code,
                                                         const QString& description,
                                                         qint64 tipLevel);
    // A network-layer failure (code below -998) as a tip with its description;
    // any other error from its user info.
    static std::shared_ptr<ErrorModel> initWithError(const Error& error);

    // Code, description, data, alternative code and text and tip level; not `error`.
    std::shared_ptr<ErrorModel> copy() const;

private:
    qint64 tip_level_ = 0;
};
