#pragma once

#include "im/store/BaseModel.h"

// A messenger record with alternative server keys, as the IM records declare
// them, and one listed property without a setter.
class MemberTestModel final : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(mid, Mid)
    ZQ_IM_FIELD(uname, Uname)
    ZQ_IM_FIELD(score, Score)
public:
    ZQAttributeMap mapAttributes() const override
    {
        return {{QStringLiteral("mid"), QStringLiteral("member_id|id")},
                {QStringLiteral("uname"), QStringLiteral("uname|name|username")},
                {QStringLiteral("score"), QStringLiteral("score")},
                {QStringLiteral("ghost"), QStringLiteral("ghost")}};
    }
    // A default the filling overwrites.
    MemberTestModel() { setScore(QStringLiteral("default")); }
    Q_INVOKABLE QVariant getUname() const { return uname(); }
};
