#include "shell/ZQLoginOrRegisterViewController.h"

#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQLoginOrRegisterViewController::kResourceName),
    [] { return new ZQLoginOrRegisterViewController; });

} // namespace

ZQLoginOrRegisterViewController::ZQLoginOrRegisterViewController(QObject* parent) : ZQBaseViewController(parent) {}
