target_sources(crm PRIVATE
    ZQBaseViewController.h ZQBaseViewController.cpp
    ZQListViewController.h ZQListViewController.cpp
    ZQNavigationController.h ZQNavigationController.cpp
)
