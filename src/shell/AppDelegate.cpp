#include "shell/AppDelegate.h"

#include "server/ZQHttpTool.h"
#include "server/ZQUtilities.h"

#include <QPointer>

namespace {

constexpr int kUpdatePageIndex = 3;
constexpr int kUpdateButtonIndex = 1;

} // namespace

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent), versionQuery_(&ZQUtilities::needVersionUpdate)
{
}

AppDelegate::~AppDelegate() = default;

QVariantList AppDelegate::updateMessage() const
{
    return updateMessage_;
}

void AppDelegate::setUpdateMessage(const QVariantList& message)
{
    updateMessage_ = message;
}

void AppDelegate::setVersionQuery(VersionQuery query)
{
    versionQuery_ = std::move(query);
}

void AppDelegate::alertView(UIAlertView* alertView, int buttonIndex)
{
    if ((alertView && alertView->tag() == ZQHttpTool::kForcedUpdateAlertTag)
        || buttonIndex == kUpdateButtonIndex)
        openUpdatePage();
}

QString AppDelegate::updatePageAddress() const
{
    if (updateMessage_.size() <= kUpdatePageIndex)
        return {};
    const QVariant address = updateMessage_.at(kUpdatePageIndex);
    return address.typeId() == QMetaType::QString ? address.toString() : QString();
}

void AppDelegate::openUpdatePage()
{
    const QString address = updatePageAddress();
    if (!address.isEmpty()) {
        ZQUtilities::gotoUpdateAppPage(address);
        return;
    }
    if (!versionQuery_)
        return;
    versionQuery_(this, [self = QPointer<AppDelegate>(this)](bool newer) {
        if (!self || !newer)
            return;
        const QString fresh = self->updatePageAddress();
        if (!fresh.isEmpty())
            ZQUtilities::gotoUpdateAppPage(fresh);
    });
}
