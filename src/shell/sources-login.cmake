target_sources(crm PRIVATE
    ZQLoginOrRegisterViewController.h ZQLoginOrRegisterViewController.cpp
    ZQVerifyAndLoginViewController.h ZQVerifyAndLoginViewController.cpp
)
