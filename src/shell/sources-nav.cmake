target_sources(crm PRIVATE
    ZQBaseViewController.h ZQBaseViewController.cpp
    ZQListViewController.h ZQListViewController.cpp
    ZQNavigationController.h ZQNavigationController.cpp
    ZQSearchListViewController.h ZQSearchListViewController.cpp
    ZQNavChooseView.h ZQNavChooseView.cpp
    ZQTitleButton.h ZQTitleButton.cpp
    ZQSearchBar.h ZQSearchBar.cpp
    ZQBadgeButton.h ZQBadgeButton.cpp
    ZQDropdownMenu.h ZQDropdownMenu.cpp
)
