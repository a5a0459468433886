#include "crm/ZQCrmViewController.h"

ZQCrmViewController::ZQCrmViewController(QObject* parent) : ZQBaseViewController(parent) {}

ZQCrmViewController::~ZQCrmViewController() = default;
