#include "calls/UIAppProTootleRecordInfoViewController.h"

#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration
    kRegistration(QString::fromLatin1(UIAppProTootleRecordInfoViewController::kResourceName),
                  [] { return new UIAppProTootleRecordInfoViewController; });

} // namespace

UIAppProTootleRecordInfoViewController::UIAppProTootleRecordInfoViewController(QObject* parent)
    : ZQBaseViewController(parent)
{
}

UIAppProTootleRecordInfoViewController::~UIAppProTootleRecordInfoViewController() = default;

void UIAppProTootleRecordInfoViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("通话详情"));
}
