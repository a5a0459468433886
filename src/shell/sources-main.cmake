target_sources(crm PRIVATE
    ZQMainViewController.h ZQMainViewController.cpp
    ZQNewFeatureViewController.h ZQNewFeatureViewController.cpp
)
