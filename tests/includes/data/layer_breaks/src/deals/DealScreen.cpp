// Registers "DealScreen" by name and opens it through that same string.
static ScreenRegistration registration("DealScreen", [] { return nullptr; });

void openOwnScreen()
{
    auto* own = instantiateScreen("DealScreen");
    own->setProperty("dealId", 1);
}
