target_sources(crm PRIVATE
)
