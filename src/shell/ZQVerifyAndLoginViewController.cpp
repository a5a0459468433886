#include "shell/ZQVerifyAndLoginViewController.h"

ZQVerifyAndLoginViewController::ZQVerifyAndLoginViewController(QObject* parent) : ZQListViewController(parent) {}

void ZQVerifyAndLoginViewController::fillWithVerifyCode(ZQBaseViewController* screen)
{
    Q_UNUSED(screen);
}
