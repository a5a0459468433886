target_sources(crm PRIVATE
    ZQNewFeatureViewController.h ZQNewFeatureViewController.cpp
)
