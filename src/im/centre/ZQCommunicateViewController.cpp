#include "im/centre/ZQCommunicateViewController.h"

ZQCommunicateViewController::ZQCommunicateViewController(QObject* parent) : ZQBaseViewController(parent) {}

ZQCommunicateViewController::~ZQCommunicateViewController() = default;

void ZQCommunicateViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("沟通"));
}
