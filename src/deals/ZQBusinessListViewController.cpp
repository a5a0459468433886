#include "deals/ZQBusinessListViewController.h"

ZQBusinessListViewController::ZQBusinessListViewController(QObject* parent) : ZQScopeListViewController(parent) {}

ZQBusinessListViewController::~ZQBusinessListViewController() = default;
