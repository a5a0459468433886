#include "contacts/ZQContactListViewController.h"

#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQContactListViewController::kResourceName),
                                                         [] { return new ZQContactListViewController; });

} // namespace

ZQContactListViewController::ZQContactListViewController(QObject* parent) : ZQScopeListViewController(parent) {}

ZQContactListViewController::~ZQContactListViewController() = default;
