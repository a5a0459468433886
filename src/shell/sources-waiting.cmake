target_sources(crm PRIVATE
    ZQJoinCompanyViewController.h ZQJoinCompanyViewController.cpp
    ZQChangeCompanyTableViewCell.h ZQChangeCompanyTableViewCell.cpp
    ZQChangeCompanyViewController.h ZQChangeCompanyViewController.cpp
    ZQChangeCompanySteps.h ZQChangeCompanySteps.cpp
    ZQSimulatExpeienceViewController.h ZQSimulatExpeienceViewController.cpp
)
