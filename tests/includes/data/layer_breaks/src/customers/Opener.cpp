// Opens a deal by screen name and property, without DealScreen's header.
void openDealOf(int id)
{
    auto* screen = instantiateScreen("DealScreen");
    screen->setProperty("dealId", id);
}
