target_sources(crm PRIVATE
    ZQAddToCompanyViewController.h ZQAddToCompanyViewController.cpp
)
