target_sources(crm PRIVATE
    ZQJoinCompanyViewController.h ZQJoinCompanyViewController.cpp
)
