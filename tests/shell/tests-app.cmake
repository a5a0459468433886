target_sources(test_shell PRIVATE
)
