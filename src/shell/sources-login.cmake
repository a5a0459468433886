target_sources(crm PRIVATE
    ZQLoginOrRegisterViewController.h ZQLoginOrRegisterViewController.cpp
    ZQLoginViewController.h ZQLoginViewController.cpp
    ZQVerifyAndLoginViewController.h ZQVerifyAndLoginViewController.cpp
    LoginFieldCell.h LoginFieldCell.cpp
    LoginTableFooterView.h LoginTableFooterView.cpp
    LoginStyle.h LoginStyle.cpp
)
