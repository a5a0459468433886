target_sources(crm PRIVATE
    RegisterFormViewController.h RegisterFormViewController.cpp
    RegisterFormCell.h RegisterFormCell.cpp
    RegisterFormFooter.h RegisterFormFooter.cpp
    ZQUnicodeViewController.h ZQUnicodeViewController.cpp
    ZQFillSelfMessageViewController.h ZQFillSelfMessageViewController.cpp
    ZQFillMobileViewController.h ZQFillMobileViewController.cpp
    ZQChangePasswordViewController.h ZQChangePasswordViewController.cpp
    ZQRegisterViewController.h ZQRegisterViewController.cpp
)
