#include "shell/ZQJoinCompanyViewController.h"

#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQJoinCompanyViewController::kResourceName),
    [] { return new ZQJoinCompanyViewController; });

} // namespace

ZQJoinCompanyViewController::ZQJoinCompanyViewController(QObject* parent) : ZQBaseViewController(parent) {}
