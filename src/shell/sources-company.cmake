target_sources(crm PRIVATE
    ZQAddToCompanyViewController.h ZQAddToCompanyViewController.cpp
    ZQCompanyTool.h ZQCompanyTool.cpp
    ZQCreateNewCompanyViewController.h ZQCreateNewCompanyViewController.cpp
    ZQScanningViewController.h ZQScanningViewController.cpp
)
