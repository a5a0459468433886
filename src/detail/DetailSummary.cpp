#include "detail/DetailSummary.h"

#include "contacts/ObjectActions.h"
#include "crm/ZQCRMTool.h"
#include "foundation/DebugLog.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "server/RefreshFlagTool.h"
#include "shell/ZQListViewController.h"
#include "toolkit/HudToast.h"

#include <QPointer>

namespace DetailSummary {

QString privilegesKey(Kind kind) { return ObjectActions::privilegesKey(static_cast<quint64>(kind)); }

void storePrivileges(Kind kind, const QString& ID, const std::shared_ptr<ZQDRInfoResult>& summary)
{
    const ListPtr privileges = summary ? summary->privileges() : nullptr;
    ObjectActions::storePrivileges(static_cast<quint64>(kind), ID,
                                   privileges ? std::optional<QVariantList>(*privileges) : std::nullopt);
}

void load(ZQListViewController* screen, Kind kind, const QString& ID, Fields fields)
{
    auto param = std::make_shared<ZQDRInfoParamer>();
    param->setType(QStringLiteral("1"));
    param->setID(ID);
    HudToast::showMessage(QStringLiteral("加载中…"));
    QPointer<ZQListViewController> self(screen);
    auto success = [self, kind, ID, fields](const QVariant& result) {
        const auto summary = recordCast<ZQDRInfoResult>(result);
        RefreshFlagTool& flags = RefreshFlagTool::instance();
        switch (kind) {
        case Kind::Customer:
            flags.setReloadCustomRecordData(false);
            break;
        case Kind::Deal:
            flags.setReloadBusinessRecordData(false);
            break;
        case Kind::Contact:
            flags.setReloadContactRecordData(false);
            break;
        }
        storePrivileges(kind, ID, summary);
        HudToast::hideHUD();
        if (!self)
            return;
        if (summary) {
            if (fields.privileges)
                *fields.privileges =
                    kind == Kind::Deal ? ZQRecord::copyList(summary->privileges()) : summary->privileges();
            if (fields.obj)
                *fields.obj = summary->obj();
            if (fields.contactSource)
                *fields.contactSource = summary->contatcs();
        }
        self->endRefresh();
    };
    auto failure = [self](const std::optional<Error>& error) {
        if (error)
            ZQLog(QStringLiteral("%1 %2").arg(error->domain).arg(error->code));
        HudToast::hideHUD();
        if (self)
            self->endRefresh();
    };
    switch (kind) {
    case Kind::Customer:
        ZQCRMTool::getAccountInfoWithParam(param, std::move(success), std::move(failure));
        break;
    case Kind::Deal:
        ZQCRMTool::getBusinessInfoWithParam(param, std::move(success), std::move(failure));
        break;
    case Kind::Contact:
        ZQCRMTool::getContactInfoWithParam(param, std::move(success), std::move(failure));
        break;
    }
}

} // namespace DetailSummary
