#include "customers/ZQCustomerListViewController.h"

ZQCustomerListViewController::ZQCustomerListViewController(QObject* parent) : ZQScopeListViewController(parent) {}

ZQCustomerListViewController::~ZQCustomerListViewController() = default;
