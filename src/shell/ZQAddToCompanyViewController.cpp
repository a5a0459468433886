#include "shell/ZQAddToCompanyViewController.h"

#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQAddToCompanyViewController::kResourceName),
    [] { return new ZQAddToCompanyViewController; });

} // namespace

ZQAddToCompanyViewController::ZQAddToCompanyViewController(QObject* parent) : ZQListViewController(parent) {}
